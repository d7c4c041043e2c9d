// The markup of outline templates: a template is a run of toggles, each
// opening on an empty line that shows its guiding question.

import { escapeHtml, toggleHtml } from '../model'
import { type OutlinePart, uiStrings } from '../../strings'

// A built-in template as the menu offers it: its name, the short text shown
// beside the name, and the note markup it adds.
export type BuiltInTemplate = { name: string; count: string; html: string }

// One toggle per part, in order, with nothing between them. Each toggle
// holds an empty paragraph carrying the hint, then its children's toggles,
// folded; so the top level comes unfolded and everything under it folded.
export function partsHtml(parts: readonly OutlinePart[], open = true): string {
  return parts
    .map(([title, hint, children]) => {
      const content = `<p data-hint="${escapeHtml(hint)}"></p>` + (children ? partsHtml(children, false) : '')
      return toggleHtml(title, content, open)
    })
    .join('')
}

export const builtInTemplates: readonly BuiltInTemplate[] = uiStrings.ui.notes.outline.builtIn.map(
  ({ name, count, parts }) => ({ name, count, html: partsHtml(parts) }),
)

// True when a note body holds no text: nothing left once every tag is
// removed and the rest trimmed. Empty toggles and checklists count as blank.
export function isBlankHtml(html: string): boolean {
  return html.replace(/<[^>]*>/g, '').trim() === ''
}
