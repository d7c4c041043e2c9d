import { Extension } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import { Selection, TextSelection, type Transaction } from '@tiptap/pm/state'

const itemTypes = new Set(['listItem', 'taskItem'])

function isItem(node: PmNode): boolean {
  return itemTypes.has(node.type.name)
}

function firstTextblockEnd(tr: Transaction): number | null {
  let end: number | null = null
  tr.doc.descendants((node, pos) => {
    if (end !== null) return false
    if (node.isTextblock) {
      end = pos + node.nodeSize - 1
      return false
    }
    return true
  })
  return end
}

function caretToFirstLine(tr: Transaction): Transaction {
  const end = firstTextblockEnd(tr)
  return tr.setSelection(end === null ? Selection.atStart(tr.doc) : TextSelection.create(tr.doc, end))
}

// The end of the last text block inside the node starting at pos, or null.
function lastTextblockEnd(pos: number, node: PmNode): number | null {
  let end: number | null = null
  node.descendants((child, offset) => {
    if (child.isTextblock) end = pos + 1 + offset + child.nodeSize - 1
    return !child.isTextblock
  })
  return end
}

// Backspace at the start of a line, for the places where the standard
// handling would lift a list item out of its list or leave an empty line
// standing: the document's empty first line goes, and the second and later
// items of a list join the item above them.
export const listBackspace = Extension.create({
  name: 'listBackspace',
  priority: 1100,

  addKeyboardShortcuts() {
    return {
      Backspace: ({ editor }) => {
        const { state, view } = editor
        const { selection, doc } = state
        if (!selection.empty) return false
        const { $from } = selection
        const block = $from.parent
        if (!block.isTextblock || $from.parentOffset !== 0) return false

        if (Selection.atStart(doc).from === $from.pos && block.content.size === 0) {
          if ($from.depth === 1 && doc.childCount > 1) {
            view.dispatch(caretToFirstLine(state.tr.delete($from.before(), $from.after())))
            return true
          }
          if ($from.depth >= 3 && isItem($from.node(-1)) && $from.node(-1).childCount === 1 && $from.node(-2).childCount > 1) {
            view.dispatch(caretToFirstLine(state.tr.delete($from.before(-1), $from.after(-1))))
            return true
          }
          return false
        }

        if ($from.depth < 3 || !isItem($from.node(-1)) || $from.index(-1) !== 0) return false
        const itemIndex = $from.index(-2)
        if (itemIndex === 0) return false
        const list = $from.node(-2)
        const item = $from.node(-1)
        const itemStart = $from.before(-1)
        const previous = list.child(itemIndex - 1)
        const previousStart = itemStart - previous.nodeSize

        if (previous.childCount === 1 && previous.child(0).isTextblock && previous.child(0).content.size === 0) {
          view.dispatch(state.tr.delete(previousStart, itemStart).scrollIntoView())
          return true
        }

        const target = lastTextblockEnd(previousStart, previous)
        if (target === null) return true
        const $target = doc.resolve(target)
        const shared = $target.sharedDepth($from.pos)
        for (let depth = $target.depth; depth > shared; depth -= 1) {
          if ($target.node(depth).type.name === 'details') return true
        }
        const rest = item.content.cut(block.nodeSize)
        const tr = state.tr.delete(itemStart, itemStart + item.nodeSize)
        if (rest.size > 0) tr.insert(itemStart - 1, rest)
        tr.insert(target, block.content)
        tr.setSelection(TextSelection.create(tr.doc, target)).scrollIntoView()
        view.dispatch(tr)
        return true
      },
    }
  },
})
