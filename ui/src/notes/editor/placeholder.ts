import { Extension, type Editor } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import { type EditorState, Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'

import { uiStrings } from '../../strings'

export type PlaceholderOptions = { placeholder: string }

const texts = uiStrings.ui.notes

// The text an empty line or toggle title shows, or "" for none: a toggle's
// title names itself, a line with a hint asks its question, and the caret's
// line speaks only when it has something to say (the note's own prompt on an
// empty page, the "/" hint once the page holds text and has the focus).
export function placeholderFor(
  node: PmNode,
  hasCaret: boolean,
  context: { docHasText: boolean; focused: boolean; placeholder: string },
): string {
  if (node.type.name === 'detailsSummary') return texts.toggleTitle
  if (node.type.name === 'paragraph' && node.attrs.hint) return String(node.attrs.hint)
  if (!hasCaret) return ''
  if (context.docHasText) return context.focused && node.type.name === 'paragraph' ? texts.slashHint : ''
  return context.placeholder
}

function hasText(doc: PmNode): boolean {
  let found = false
  doc.descendants((node) => {
    if (found) return false
    if (node.isText && node.text!.trim() !== '') found = true
    return !found
  })
  return found
}

function decorations(editor: Editor, state: EditorState, placeholder: string, focused: boolean): DecorationSet {
  if (!editor.isEditable) return DecorationSet.empty
  const { doc, selection } = state
  const context = { docHasText: hasText(doc), focused, placeholder }
  const { $anchor } = selection
  const found: Decoration[] = []
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true
    if (node.content.size === 0) {
      const hasCaret = $anchor.pos > pos && $anchor.pos < pos + node.nodeSize
      const text = placeholderFor(node, hasCaret, context)
      if (text) found.push(Decoration.node(pos, pos + node.nodeSize, { class: 'is-empty', 'data-placeholder': text }))
    }
    return false
  })
  return DecorationSet.create(doc, found)
}

// The empty-node texts. Every empty text block is looked at, nested ones too;
// the whole set is drawn anew with each state, since whether the page holds
// text or has the focus changes what the caret's line shows.
export const notePlaceholder = Extension.create<PlaceholderOptions>({
  name: 'placeholder',

  addOptions() {
    return { placeholder: '' }
  },

  addProseMirrorPlugins() {
    const { editor } = this
    const { placeholder } = this.options
    // The set depends only on the document, the caret's place, the focus and
    // whether the editor is editable: a state that changes none of them (the
    // editor's own set-up, a stored mark) gets the set already made, without
    // a walk over the whole note.
    let last: { doc: PmNode; anchor: number; focused: boolean; editable: boolean; set: DecorationSet } | null = null
    return [
      new Plugin({
        key: new PluginKey('placeholder'),
        props: {
          decorations: (state) => {
            const anchor = state.selection.anchor
            const editable = editor.isEditable
            const focused = editable && editor.view.hasFocus()
            if (last && last.doc === state.doc && last.anchor === anchor && last.focused === focused && last.editable === editable) {
              return last.set
            }
            const set = decorations(editor, state, placeholder, focused)
            last = { doc: state.doc, anchor, focused, editable, set }
            return set
          },
        },
      }),
    ]
  },
})
