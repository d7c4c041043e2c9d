import type { CommandProps, Editor } from '@tiptap/core'
import { Selection } from '@tiptap/pm/state'

import { noteParseOptions } from '../editor/extensions'
import { isBlankHtml } from './parts'

// The caret at the start or the end of the document the step has made. Set
// in the step itself: focusing alone keeps the editor's earlier selection
// when it happens to stand where the new one would, and that one then moves
// with the replaced text.
const caretAt =
  (where: 'start' | 'end') =>
  ({ tr }: CommandProps) => {
    tr.setSelection(where === 'start' ? Selection.atStart(tr.doc) : Selection.atEnd(tr.doc))
    return true
  }

// The end of a note is its last line, which is always a paragraph: a
// template ending in a toggle gets that line in the same step, so that the
// caret can go there and not into the toggle.
function endOnALine({ tr }: CommandProps): boolean {
  const { paragraph } = tr.doc.type.schema.nodes
  if (tr.doc.lastChild?.type !== paragraph) tr.insert(tr.doc.content.size, paragraph.create())
  return true
}

// Puts a chosen template into the outline note's editor. The outline
// section calls this with its outline editor when a template is picked in
// the menu; the editor's own change report then stores the new body.
//
// An outline without text (empty toggles and checklists included) is
// replaced by the template, caret at the start; one with text keeps it all
// and gets the template after it, caret at the end, scrolled into view.
export function applyTemplate(editor: Editor | null | undefined, html: string): void {
  if (!editor || editor.isDestroyed) return
  if (isBlankHtml(editor.getHTML())) {
    editor
      .chain()
      .setContent(html, { emitUpdate: true, parseOptions: noteParseOptions })
      .command(caretAt('start'))
      .focus('start')
      .run()
    return
  }
  editor
    .chain()
    .insertContentAt(editor.state.doc.content.size, html)
    .command(endOnALine)
    .command(caretAt('end'))
    .focus('end')
    .scrollIntoView()
    .run()
}
