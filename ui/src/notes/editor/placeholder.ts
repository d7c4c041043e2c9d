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

// Whether a block holds any text but white space, kept with the block:
// blocks are shared from one state to the next.
const blockHasText = new WeakMap<PmNode, boolean>()

function hasText(doc: PmNode): boolean {
  for (let i = 0; i < doc.childCount; i++) {
    const block = doc.child(i)
    let found = blockHasText.get(block)
    if (found === undefined) {
      found = block.textContent.trim() !== ''
      blockHasText.set(block, found)
    }
    if (found) return true
  }
  return false
}

// The empty text blocks of a block that show a text wherever the caret is
// (a toggle's title, a line with a hint): where each is, from the block's
// start, its size and its text. Kept with the block, so that a change looks
// again only at the blocks it made.
type ShownAlways = { at: number; size: number; text: string }[]
const shownAlways = new WeakMap<PmNode, ShownAlways>()
const noCaret = { docHasText: false, focused: false, placeholder: '' }

function shownAlwaysIn(block: PmNode): ShownAlways {
  const kept = shownAlways.get(block)
  if (kept) return kept
  const made: ShownAlways = []
  const look = (node: PmNode, at: number) => {
    if (node.content.size !== 0) return
    const text = placeholderFor(node, false, noCaret)
    if (text) made.push({ at, size: node.nodeSize, text })
  }
  if (block.isTextblock) look(block, 0)
  else {
    block.descendants((node, pos) => {
      if (!node.isTextblock) return true
      look(node, pos + 1)
      return false
    })
  }
  shownAlways.set(block, made)
  return made
}

const emptyLine = (from: number, to: number, text: string) =>
  Decoration.node(from, to, { class: 'is-empty', 'data-placeholder': text })

function decorations(editor: Editor, state: EditorState, placeholder: string, focused: boolean): DecorationSet {
  if (!editor.isEditable) return DecorationSet.empty
  const { doc, selection } = state
  const found: Decoration[] = []
  let start = 0
  doc.forEach((block) => {
    for (const line of shownAlwaysIn(block)) found.push(emptyLine(start + line.at, start + line.at + line.size, line.text))
    start += block.nodeSize
  })
  // The caret's empty line, when it has something to say of its own.
  const { $anchor } = selection
  const line = $anchor.parent
  if ($anchor.depth > 0 && line.isTextblock && line.content.size === 0 && !placeholderFor(line, false, noCaret)) {
    const text = placeholderFor(line, true, { docHasText: hasText(doc), focused, placeholder })
    if (text) found.push(emptyLine($anchor.before(), $anchor.after(), text))
  }
  return DecorationSet.create(doc, found)
}

// The empty-node texts. Every empty text block is looked at, nested ones too;
// the set is made anew with each state, since whether the page holds text or
// has the focus changes what the caret's line shows, from the texts each
// block keeps for itself.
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
