import type { Editor } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import type { EditorState } from '@tiptap/pm/state'
import { type PointerEvent as ReactPointerEvent, useEffect, useLayoutEffect, useRef, useState } from 'react'

import { uiStrings } from '../../strings'
import { followGripDrag, GripDots, scrollerOf } from '../../widgets/dragGrip'
import { type Block, blockAt, canPlace, enclosingBlock, isContainer, moveBlock, setMovingBlock } from './blocks'

// A rectangle relative to the wrapper's content (its scroll included).
export type Box = { left: number; top: number; width: number; height: number }
export type Drop = { pos: number; y: number; left: number; width: number }

// How far right of the pointer the document is probed: the grip sits in the
// gutter, the blocks it serves to the right of it.
const hoverProbe = 40
const dragProbe = 44
const gripWidth = 24
const gripHeight = 28

export function gutterOf(block: Block): number {
  return block.node.type.name === 'listItem' ? 52 : 30
}

export function gripPlace(box: Box, gutter: number): { left: number; top: number } {
  return { left: box.left - gutter, top: box.top + Math.min(box.height, 40) / 2 - gripHeight / 2 }
}

function relativeTo(wrap: HTMLElement, clientX: number, clientY: number): { x: number; y: number } {
  const rect = wrap.getBoundingClientRect()
  return { x: clientX - rect.left + wrap.scrollLeft, y: clientY - rect.top + wrap.scrollTop }
}

function boxOf(editor: Editor, wrap: HTMLElement, pos: number): Box | null {
  const dom = editor.view.nodeDOM(pos)
  if (!(dom instanceof HTMLElement)) return null
  const rect = dom.getBoundingClientRect()
  const corner = relativeTo(wrap, rect.left, rect.top)
  return { left: corner.x, top: corner.y, width: rect.width, height: rect.height }
}

// Every block of the document with its drawn box, by start position.
export function measureBlocks(editor: Editor, wrap: HTMLElement): Map<number, Box> {
  const boxes = new Map<number, Box>()
  editor.state.doc.descendants((node, pos, parent) => {
    if (parent && isContainer(parent)) {
      const box = boxOf(editor, wrap, pos)
      if (box) boxes.set(pos, box)
    }
    return !node.isTextblock
  })
  return boxes
}

function contains(box: Box | undefined, x: number, y: number): box is Box {
  return !!box && y >= box.top && y < box.top + box.height && box.left <= x
}

// The block under (x, y) with the greatest left edge, the innermost on ties,
// found by descending only into blocks that hold the point.
function blockUnder(doc: PmNode, boxes: Map<number, Box>, x: number, y: number): Block | null {
  let best: { block: Block; left: number; depth: number } | null = null
  const visit = (node: PmNode, contentStart: number, depth: number) => {
    node.forEach((child, offset) => {
      const pos = contentStart + offset
      if (isContainer(node)) {
        const box = boxes.get(pos)
        if (!contains(box, x, y)) return
        if (!best || box.left > best.left || (box.left === best.left && depth > best.depth)) {
          best = { block: { pos, node: child }, left: box.left, depth }
        }
      }
      if (!child.isTextblock && !child.isLeaf) visit(child, pos + 1, depth + 1)
    })
  }
  visit(doc, 0, 0)
  return (best as { block: Block } | null)?.block ?? null
}

// Where the dragged block would go for the pointer at (x, y), or the current
// drop when the point says nothing new, or null over the block itself.
export function dropCandidate(
  doc: PmNode,
  dragged: Block,
  boxes: Map<number, Box>,
  x: number,
  y: number,
  current: Drop | null,
): Drop | null {
  let block = blockUnder(doc, boxes, x, y)
  if (!block) return current
  while (block) {
    const box = boxes.get(block.pos)
    if (box) {
      const head = Math.min(box.height, 40)
      const isToggle = block.node.type.name === 'details'
      const upper = y < box.top + (isToggle ? head : box.height) / 2
      if (!upper && isToggle && block.node.attrs.open && y < box.top + head) {
        const place = block.pos + 2 + block.node.child(0).nodeSize
        const first = boxes.get(place)
        if (first && first.left <= x && canPlace(doc, dragged, place)) {
          return { pos: place, y: first.top, left: first.left, width: first.width }
        }
      }
      const place = upper ? block.pos : block.pos + block.node.nodeSize
      if (canPlace(doc, dragged, place)) {
        return { pos: place, y: upper ? box.top : box.top + box.height, left: box.left, width: box.width }
      }
    }
    if (block.pos === dragged.pos) return null
    block = enclosingBlock(doc, block)
  }
  return current
}

// Two places that move the block to the same result are one place: the line
// stays where it is rather than jumping between them.
export function nextDrop(state: EditorState, dragged: Block, current: Drop | null, candidate: Drop | null): Drop | null {
  if (!current || !candidate || current.pos === candidate.pos) return candidate
  const here = moveBlock(state, dragged, current.pos)
  const there = moveBlock(state, dragged, candidate.pos)
  return here && there && here.doc.eq(there.doc) ? current : candidate
}

type Hover = { block: Block; box: Box }

type Drag = {
  block: Block
  box: Box
  grab: number
  clientX: number
  clientY: number
  boxes: Map<number, Box>
  drop: Drop | null
  state: EditorState
  ghost: Node | null
}

type DragView = { block: Block; box: Box; top: number; drop: Drop | null }

const draggingClass = 'is-dragging-block'

// The grip in the left gutter of a notes editor: it shows beside the block
// under the pointer and drags that block to another place.
export function BlockGrip({ editor, wrap }: { editor: Editor; wrap: HTMLElement }) {
  const [hover, setHover] = useState<Hover | null>(null)
  const [view, setView] = useState<DragView | null>(null)
  const drag = useRef<Drag | null>(null)
  const grip = useRef<HTMLButtonElement>(null)
  const ghost = useRef<HTMLDivElement>(null)
  const stop = useRef<(() => void) | null>(null)

  useEffect(() => {
    const onMove = (event: PointerEvent) => {
      if (drag.current || editor.isDestroyed) return
      if (event.target instanceof Node && grip.current?.contains(event.target)) return
      setHover(hovered(event))
    }
    const hovered = (event: PointerEvent): Hover | null => {
      let found: { pos: number; inside: number } | null
      try {
        found = editor.view.posAtCoords({ left: event.clientX + hoverProbe, top: event.clientY })
      } catch {
        return null
      }
      if (!found) return null
      const block = blockAt(editor.state.doc, found.inside >= 0 ? found.inside + 1 : found.pos)
      const box = block && boxOf(editor, wrap, block.pos)
      if (!block || !box) return null
      const { x } = relativeTo(wrap, event.clientX, event.clientY)
      const gutter = gutterOf(block)
      return x >= box.left - gutter - 8 && x <= box.left + 4 ? { block, box } : null
    }
    const onLeave = () => {
      if (!drag.current) setHover(null)
    }
    const onChange = () => {
      if (!drag.current) setHover(null)
    }
    wrap.addEventListener('pointermove', onMove)
    wrap.addEventListener('pointerleave', onLeave)
    editor.on('update', onChange)
    return () => {
      wrap.removeEventListener('pointermove', onMove)
      wrap.removeEventListener('pointerleave', onLeave)
      editor.off('update', onChange)
    }
  }, [editor, wrap])

  useEffect(() => () => stop.current?.(), [])

  useLayoutEffect(() => {
    if (view && ghost.current && drag.current?.ghost && !ghost.current.firstChild) {
      ghost.current.append(drag.current.ghost)
    }
  }, [view])

  const startDrag = (event: ReactPointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0 || !hover || drag.current || editor.isDestroyed) return
    event.preventDefault()
    const { block, box } = hover
    const pointer = relativeTo(wrap, event.clientX, event.clientY)
    const dom = editor.view.nodeDOM(block.pos)
    // First, so that the blocks are measured with every one laid out.
    document.documentElement.classList.add(draggingClass)
    const current: Drag = {
      block,
      box,
      grab: pointer.y - box.top,
      clientX: event.clientX,
      clientY: event.clientY,
      boxes: measureBlocks(editor, wrap),
      drop: null,
      state: editor.state,
      ghost: dom ? dom.cloneNode(true) : null,
    }
    drag.current = current
    setMovingBlock(editor.view, block.pos)

    const redraw = () => {
      const { y } = relativeTo(wrap, current.clientX, current.clientY)
      setView({ block, box: current.box, top: y - current.grab, drop: current.drop })
    }
    const recompute = () => {
      const { x, y } = relativeTo(wrap, current.clientX, current.clientY)
      const candidate = dropCandidate(current.state.doc, block, current.boxes, x + dragProbe, y, current.drop)
      current.drop = nextDrop(current.state, block, current.drop, candidate)
      redraw()
    }
    const finish = (apply: boolean) => {
      stopFollowing()
      document.documentElement.classList.remove(draggingClass)
      drag.current = null
      stop.current = null
      setView(null)
      setHover(null)
      if (editor.isDestroyed) return
      setMovingBlock(editor.view, null)
      if (!apply || !current.drop || !editor.state.doc.eq(current.state.doc)) return
      const tr = moveBlock(editor.state, block, current.drop.pos)
      if (tr) editor.view.dispatch(tr)
      editor.view.focus()
    }
    const stopFollowing = followGripDrag(scrollerOf(wrap), {
      moved: (clientX, clientY) => {
        current.clientX = clientX
        current.clientY = clientY
        recompute()
      },
      end: finish,
    })
    stop.current = () => finish(false)
    redraw()
  }

  const shown = view ?? (hover ? { ...hover, top: hover.box.top } : null)
  if (!shown) return null
  const place = gripPlace({ ...shown.box, top: shown.top }, gutterOf(shown.block))
  const label = uiStrings.ui.notes.dragBlock
  return (
    <>
      <button
        ref={grip}
        type="button"
        className={view ? 'block-grip is-dragging' : 'block-grip'}
        tabIndex={-1}
        aria-label={label}
        title={label}
        style={{ left: place.left, top: place.top, width: gripWidth, height: gripHeight }}
        onPointerDown={startDrag}
      >
        <GripDots radius={1.6} />
      </button>
      {view ? (
        <div
          ref={ghost}
          className="block-ghost note-text"
          style={{ left: view.box.left, top: view.top, width: view.box.width }}
        />
      ) : null}
      {view?.drop ? (
        <div
          className="block-drop-line"
          style={{ left: view.drop.left, top: view.drop.y - 1, width: view.drop.width }}
        />
      ) : null}
    </>
  )
}
