// Pastes into a note. The editor takes a paste in itself, from the paste's
// data: what it takes is counted as pasted, in the plain text of what lands
// (markup alone included).
//
// A middle click's paste (the primary selection, on X) comes with the
// clipboard's data, which is not what is pasted: the editor leaves that
// event to the web engine, which then offers to insert the selection's text
// in its input event, and the editor takes that in as its own paste, where
// the click put the caret.
import { Extension } from '@tiptap/core'
import type { Slice } from '@tiptap/pm/model'
import { Plugin, TextSelection } from '@tiptap/pm/state'
import type { EditorView } from '@tiptap/pm/view'

import { countPaste } from '../../book/pasteCounter'
import { isSelectionPaste } from '../../book/selectionPaste'

// A slice's plain text, its blocks apart.
export function sliceText(slice: Slice): string {
  return slice.content.textBetween(0, slice.content.size, ' ', ' ')
}

// The editor's selection set to the caret the page shows, which a click
// has just moved and the editor may not have read yet.
function takeShownCaret(view: EditorView): void {
  const shown = view.dom.ownerDocument.getSelection()
  if (!shown?.focusNode || !view.dom.contains(shown.focusNode)) return
  const at = view.posAtDOM(shown.focusNode, shown.focusOffset)
  const { selection } = view.state
  if (selection.empty && selection.head === at) return
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)))
}

export const pastedText = Extension.create({
  name: 'pastedText',
  addProseMirrorPlugins() {
    return [
      new Plugin({
        props: {
          handlePaste(view, _event, slice) {
            countPaste(view.dom, sliceText(slice))
            return false
          },
          handleDOMEvents: {
            paste: (_view, event) => isSelectionPaste(event),
            beforeinput(view, event) {
              if (!event.inputType.startsWith('insertFromPaste') || event.dataTransfer === null) return false
              event.preventDefault()
              takeShownCaret(view)
              const html = event.dataTransfer.getData('text/html')
              if (html !== '') view.pasteHTML(html)
              else view.pasteText(event.dataTransfer.getData('text/plain'))
              return true
            },
          },
        },
      }),
    ]
  },
})
