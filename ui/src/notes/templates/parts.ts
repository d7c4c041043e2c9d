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
// The body is read up to its first text, not copied without its tags: the
// notes screen asks this of the outline each time it draws, however long.
export function isBlankHtml(html: string): boolean {
  let at = 0
  while (at < html.length) {
    if (html[at] === '<') {
      const end = html.indexOf('>', at + 1)
      // A "<" that no ">" closes is text.
      if (end < 0) return false
      at = end + 1
    } else {
      const next = html.indexOf('<', at)
      const to = next < 0 ? html.length : next
      if (html.slice(at, to).trim() !== '') return false
      at = to
    }
  }
  return true
}
