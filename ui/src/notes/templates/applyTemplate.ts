import type { Editor } from '@tiptap/core'

import { noteParseOptions } from '../editor/extensions'
import { isBlankHtml } from './parts'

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
    editor.chain().setContent(html, { emitUpdate: true, parseOptions: noteParseOptions }).focus('start').run()
    return
  }
  editor.chain().insertContentAt(editor.state.doc.content.size, html).focus('end').scrollIntoView().run()
}
