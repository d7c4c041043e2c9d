import { type DragEvent, useRef, useState } from 'react'

import { endReorderDrag, startReorderDrag } from '../book/pictures'

// What a place of a reordered list shows: the one being dragged, the one it
// would be dropped on.
export type ReorderMark = 'dragging' | 'target' | null

export const reorderMarkClass = { dragging: 'is-dragging', target: 'is-drop-target' } as const

// What the places of a list do with a drag, by their index in the list.
export type ReorderHandlers = {
  dragStart: (event: DragEvent, index: number) => void
  dragOver: (event: DragEvent, index: number) => void
  dragLeave: (index: number) => void
  drop: (event: DragEvent, index: number) => void
  dragEnd: () => void
}

// Items of one list reordered by dragging them onto one another. Only a drag
// that began in this list is taken: files and other lists' items pass over
// untouched. A drop hands `onDrop` the index dragged from and the one dropped
// on, which may be the same. The handlers are one object for the list's
// life, reading the latest drag and `onDrop`, so that places given them as
// props (memo'd tiles) redraw only when their mark changes.
export function useReorderDrag(onDrop: (from: number, to: number) => void): {
  handlers: ReorderHandlers
  mark: (index: number) => ReorderMark
} {
  const [dragging, setDragging] = useState<number | null>(null)
  const [target, setTarget] = useState<number | null>(null)
  // The drag as the handlers see it, set at once: the next event may come
  // before the redraw that the state asks for.
  const latest = useRef({ dragging: null as number | null, target: null as number | null, onDrop })
  latest.current.onDrop = onDrop

  const [handlers] = useState<ReorderHandlers>(() => {
    const end = () => {
      endReorderDrag()
      latest.current.dragging = null
      latest.current.target = null
      setDragging(null)
      setTarget(null)
    }
    return {
      dragStart: (event, index) => {
        startReorderDrag(event)
        latest.current.dragging = index
        setDragging(index)
      },
      dragOver: (event, index) => {
        if (latest.current.dragging === null) return
        event.preventDefault()
        event.dataTransfer.dropEffect = 'move'
        if (latest.current.target !== index) {
          latest.current.target = index
          setTarget(index)
        }
      },
      dragLeave: (index) => {
        if (latest.current.target === index) latest.current.target = null
        setTarget((current) => (current === index ? null : current))
      },
      drop: (event, index) => {
        const from = latest.current.dragging
        if (from === null) return
        event.preventDefault()
        // Never on to a file drop around the list (the mood board's, the
        // Board's mosaic).
        event.stopPropagation()
        latest.current.onDrop(from, index)
        end()
      },
      dragEnd: end,
    }
  })

  const mark = (index: number): ReorderMark =>
    index === dragging ? 'dragging' : index === target && dragging !== null ? 'target' : null
  return { handlers, mark }
}

// The drag events of the place at `index`, as element props.
export function reorderProps(handlers: ReorderHandlers, index: number) {
  return {
    onDragStart: (event: DragEvent) => handlers.dragStart(event, index),
    onDragOver: (event: DragEvent) => handlers.dragOver(event, index),
    onDragLeave: () => handlers.dragLeave(index),
    onDrop: (event: DragEvent) => handlers.drop(event, index),
    onDragEnd: () => handlers.dragEnd(),
  }
}
