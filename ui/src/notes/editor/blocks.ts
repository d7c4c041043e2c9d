import { Extension } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import { type EditorState, Plugin, PluginKey, Selection, TextSelection, type Transaction } from '@tiptap/pm/state'
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view'

// The block model of moving: a block is a node whose parent is a container,
// so a top-level block, a block directly in a toggle's content, or one item
// of a list. Blocks are addressed by their start position.
export const blockContainers: readonly string[] = ['doc', 'detailsContent', 'bulletList', 'orderedList', 'taskList']
export const plainContainers: readonly string[] = ['doc', 'detailsContent']
export const listTypes: readonly string[] = ['bulletList', 'orderedList', 'taskList']

export type Block = { pos: number; node: PmNode }
export type PlacementKind = 'as is' | 'wrapped' | 'split'

const itemTypes = new Set(['listItem', 'taskItem'])

export function isContainer(node: PmNode): boolean {
  return blockContainers.includes(node.type.name)
}

function isPlain(node: PmNode): boolean {
  return plainContainers.includes(node.type.name)
}

export function isList(node: PmNode | null | undefined): boolean {
  return !!node && listTypes.includes(node.type.name)
}

export function isItem(node: PmNode): boolean {
  return itemTypes.has(node.type.name)
}

export function blockAt(doc: PmNode, pos: number): Block | null {
  const $pos = doc.resolve(Math.max(0, Math.min(pos, doc.content.size)))
  if (isContainer($pos.parent)) {
    if ($pos.nodeAfter) return { pos: $pos.pos, node: $pos.nodeAfter }
    if ($pos.nodeBefore) return { pos: $pos.pos - $pos.nodeBefore.nodeSize, node: $pos.nodeBefore }
    return null
  }
  for (let depth = $pos.depth; depth > 0; depth -= 1) {
    if (isContainer($pos.node(depth - 1))) return { pos: $pos.before(depth), node: $pos.node(depth) }
  }
  return null
}

export function enclosingBlock(doc: PmNode, block: Block): Block | null {
  const $pos = doc.resolve(block.pos)
  for (let depth = $pos.depth; depth > 0; depth -= 1) {
    if (isContainer($pos.node(depth - 1))) return { pos: $pos.before(depth), node: $pos.node(depth) }
  }
  return null
}

export function itemList(doc: PmNode, block: Block): Block | null {
  if (!isItem(block.node)) return null
  const $pos = doc.resolve(block.pos)
  if ($pos.depth === 0 || !isList($pos.parent)) return null
  return { pos: $pos.before(), node: $pos.parent }
}

function wrappedForm(doc: PmNode, block: Block): PmNode | null {
  const list = itemList(doc, block)
  return list ? list.node.type.create(list.node.attrs, block.node) : null
}

export function placementKind(doc: PmNode, block: Block, target: number): PlacementKind | null {
  if (target >= block.pos && target <= block.pos + block.node.nodeSize) return null
  if (target < 0 || target > doc.content.size) return null
  const $target = doc.resolve(target)
  const container = $target.parent
  if (!isContainer(container)) return null
  const index = $target.index()
  if (container.canReplaceWith(index, index, block.node.type)) return 'as is'
  const wrapped = wrappedForm(doc, block)
  if (!wrapped) return null
  if (isPlain(container)) return container.canReplaceWith(index, index, wrapped.type) ? 'wrapped' : null
  if ($target.depth > 0 && isPlain($target.node(-1))) {
    const listIndex = $target.index(-1)
    return $target.node(-1).canReplaceWith(listIndex, listIndex, wrapped.type) ? 'split' : null
  }
  return null
}

export function canPlace(doc: PmNode, block: Block, target: number): boolean {
  return placementKind(doc, block, target) !== null
}

// Joins the two lists of one kind that meet at pos, if they do.
export function joinListsAt(tr: Transaction, pos: number): boolean {
  const $pos = tr.doc.resolve(pos)
  const before = $pos.nodeBefore
  const after = $pos.nodeAfter
  if (!before || !after || !isList(before) || before.type !== after.type) return false
  tr.join(pos)
  return true
}

function textSelectionNear(doc: PmNode, pos: number): Selection {
  const $pos = doc.resolve(Math.max(0, Math.min(pos, doc.content.size)))
  return Selection.findFrom($pos, 1, true) ?? Selection.findFrom($pos, -1, true) ?? Selection.atStart(doc)
}

function shiftedSelection(tr: Transaction, from: Selection, distance: number): Selection {
  const size = tr.doc.content.size
  const anchor = Math.max(0, Math.min(from.anchor + distance, size))
  const head = Math.max(0, Math.min(from.head + distance, size))
  const $anchor = tr.doc.resolve(anchor)
  const $head = tr.doc.resolve(head)
  if ($anchor.parent.isTextblock && $head.parent.isTextblock) return TextSelection.create(tr.doc, anchor, head)
  return textSelectionNear(tr.doc, head)
}

export function moveBlock(state: EditorState, block: Block, target: number, keepSelection = false): Transaction | null {
  try {
    const { doc } = state
    const kind = placementKind(doc, block, target)
    if (!kind) return null
    const list = itemList(doc, block)
    const removed = list && list.node.childCount === 1 ? list : block
    const removeFrom = removed.pos
    const tr = state.tr.delete(removeFrom, removeFrom + removed.node.nodeSize)
    const afterDelete = tr.steps.length
    const at = tr.mapping.map(target)
    let start: number
    let startStep: number
    if (kind === 'as is') {
      tr.insert(at, block.node)
      start = at
      startStep = tr.steps.length
    } else {
      const wrapped = wrappedForm(doc, block)!
      let insertAt = at
      if (kind === 'split') {
        const $at = tr.doc.resolve(at)
        if ($at.index() === 0) insertAt = $at.before()
        else if ($at.index() === $at.parent.childCount) insertAt = $at.after()
        else {
          tr.split(at)
          insertAt = at + 1
        }
      }
      tr.insert(insertAt, wrapped)
      start = insertAt + 1
      startStep = tr.steps.length
      joinListsAt(tr, insertAt + wrapped.nodeSize)
      joinListsAt(tr, insertAt)
    }
    joinListsAt(tr, tr.mapping.slice(afterDelete).map(removeFrom, -1))
    start = tr.mapping.slice(startStep).map(start)
    if (keepSelection) tr.setSelection(shiftedSelection(tr, state.selection, start - block.pos))
    else tr.setSelection(textSelectionNear(tr.doc, start + 1))
    return tr.scrollIntoView()
  } catch {
    return null
  }
}

// The place a block goes to by the keys: past its neighbour, or for an item
// at the end of its list, past the next item of the list beside, or past the
// node beside its list. Null when it stays.
function keyTarget(doc: PmNode, block: Block, direction: -1 | 1): number | null {
  const $block = doc.resolve(block.pos)
  const container = $block.parent
  const index = $block.index()
  const end = block.pos + block.node.nodeSize
  if (direction < 0 && index > 0) return block.pos - container.child(index - 1).nodeSize
  if (direction > 0 && index + 1 < container.childCount) return end + container.child(index + 1).nodeSize
  const list = itemList(doc, block)
  if (!list) return null
  const $list = doc.resolve(list.pos)
  if (!isPlain($list.parent)) return null
  const listEnd = list.pos + list.node.nodeSize
  const beside = direction < 0 ? $list.nodeBefore : doc.resolve(listEnd).nodeAfter
  if (!beside) return null
  if (isList(beside) && beside.childCount > 1) {
    return direction < 0 ? list.pos - 1 - beside.lastChild!.nodeSize : listEnd + 1 + beside.firstChild!.nodeSize
  }
  return direction < 0 ? list.pos - beside.nodeSize : listEnd + beside.nodeSize
}

function moveByKey(view: EditorView, direction: -1 | 1): boolean {
  const { state } = view
  const block = blockAt(state.doc, state.selection.from)
  if (!block) return false
  const target = keyTarget(state.doc, block, direction)
  if (target === null) return true
  const tr = moveBlock(state, block, target, true)
  if (tr) view.dispatch(tr)
  return true
}

export const movingBlockKey = new PluginKey<number | null>('movingBlock')

// Marks the block being dragged, or clears the mark with null. The marking
// stays out of the undo history.
export function setMovingBlock(view: EditorView, pos: number | null): void {
  view.dispatch(view.state.tr.setMeta(movingBlockKey, pos).setMeta('addToHistory', false))
}

export const movingBlock = new Plugin<number | null>({
  key: movingBlockKey,
  state: {
    init: () => null,
    apply: (tr, value) => {
      const meta = tr.getMeta(movingBlockKey) as number | null | undefined
      if (meta !== undefined) return meta
      return value === null || !tr.docChanged ? value : tr.mapping.map(value)
    },
  },
  props: {
    decorations: (state) => {
      const pos = movingBlockKey.getState(state)
      if (pos == null || pos < 0 || pos >= state.doc.content.size) return null
      const node = state.doc.nodeAt(pos)
      if (!node) return null
      return DecorationSet.create(state.doc, [Decoration.node(pos, pos + node.nodeSize, { class: 'is-moving' })])
    },
  },
})

export const moveBlockKeys = Extension.create({
  name: 'moveBlockKeys',

  addKeyboardShortcuts() {
    return {
      'Alt-Shift-ArrowUp': ({ editor }) => moveByKey(editor.view, -1),
      'Alt-Shift-ArrowDown': ({ editor }) => moveByKey(editor.view, 1),
    }
  },

  addProseMirrorPlugins() {
    return [movingBlock]
  },
})
