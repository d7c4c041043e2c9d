import { Extension } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import { type EditorState, Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'

// Top-level toggles, bullet lists and checklists off the screen are not
// laid out (see noteText.css), and the engine moves the caret only through
// laid-out lines: an arrow key from the block beside one, or a jump to either
// end of the note, would pass it by. So the blocks the caret can reach in one
// step stay laid out: the ones holding the selection's ends, the one before
// and after each, and the note's first and last.
export const nearCaretClass = 'is-near-caret'

// The kinds of top-level block that are laid out only near the screen.
const laidOutWhenShown = new Set(['details', 'bulletList', 'taskList'])

export function blocksNearCaret(state: EditorState): number[] {
  const { doc, selection } = state
  const last = doc.childCount - 1
  const near = new Set([0, last])
  for (const end of [selection.$anchor, selection.$head]) {
    const index = end.index(0)
    for (const at of [index - 1, index, index + 1]) if (at >= 0 && at <= last) near.add(at)
  }
  return [...near].sort((a, b) => a - b)
}

function decorations(doc: PmNode, indices: number[]): DecorationSet {
  const found: Decoration[] = []
  let start = 0
  let index = 0
  for (const wanted of indices) {
    for (; index < wanted; index++) start += doc.child(index).nodeSize
    const block = doc.child(wanted)
    if (laidOutWhenShown.has(block.type.name)) found.push(Decoration.node(start, start + block.nodeSize, { class: nearCaretClass }))
  }
  return DecorationSet.create(doc, found)
}

export const nearCaret = Extension.create({
  name: 'nearCaret',

  addProseMirrorPlugins() {
    // Made again only when the note or the blocks near the caret change.
    let last: { doc: PmNode; key: string; set: DecorationSet } | null = null
    return [
      new Plugin({
        key: new PluginKey('nearCaret'),
        props: {
          decorations: (state) => {
            const indices = blocksNearCaret(state)
            const key = indices.join()
            if (last && last.doc === state.doc && last.key === key) return last.set
            last = { doc: state.doc, key, set: decorations(state.doc, indices) }
            return last.set
          },
        },
      }),
    ]
  },
})
