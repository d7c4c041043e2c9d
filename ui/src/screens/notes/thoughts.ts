import type { Editor } from '@tiptap/core'

import { slashDate, toggleHtml } from '../../notes/model'
import { isBlankHtml } from '../../notes/templates/parts'

// The start of the first paragraph in the document's first toggle content,
// or null when the document holds no toggle.
function firstEntryCaret(editor: Editor): number | null {
  let content: number | null = null
  editor.state.doc.descendants((node, pos) => {
    if (content !== null) return false
    if (node.type.name === 'detailsContent') content = pos
    return content === null
  })
  if (content === null) return null
  const node = editor.state.doc.nodeAt(content)
  let caret: number | null = null
  node?.descendants((child, pos) => {
    if (caret !== null) return false
    if (child.type.name === 'paragraph') caret = content! + 1 + pos + 1
    return caret === null
  })
  return caret ?? content + 1
}

// A new dated entry in the thoughts note: an unfolded toggle titled with
// today's date, replacing an empty note or going above everything else,
// with the caret inside it. False when there is no editor to take it.
export function newThoughtsEntry(editor: Editor | null | undefined, today: Date = new Date()): boolean {
  if (!editor || editor.isDestroyed) return false
  const entry = toggleHtml(slashDate(today))
  if (isBlankHtml(editor.getHTML())) editor.commands.setContent(entry, { emitUpdate: true })
  else editor.commands.insertContentAt(0, entry)
  const caret = firstEntryCaret(editor)
  if (caret === null) editor.commands.focus('start')
  else editor.chain().setTextSelection(caret).focus().run()
  return true
}
