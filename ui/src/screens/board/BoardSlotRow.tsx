import { type DragEvent, type ReactNode, useState } from 'react'

import type { BoardPick } from '../../book/model'
import { endReorderDrag, startReorderDrag } from '../../book/pictures'
import { itemId } from '../../book/values'
import { uiStrings } from '../../strings'
import { dropMove } from './board'

export type BoardSlotRowProps<T> = {
  className: string
  slots: readonly BoardPick<T>[]
  total: number
  onMove: (from: number, to: number) => void
  render: (pick: BoardPick<T>) => ReactNode
  empty: ReactNode
}

// One row of the Board: its picks, then empty slots up to its number, the
// picks reordered by dragging within the row only. Indexes given to `onMove`
// are those of the full list, so items not on the Board move along.
export function BoardSlotRow<T>({ className, slots, total, onMove, render, empty }: BoardSlotRowProps<T>) {
  const [dragging, setDragging] = useState<number | null>(null)
  const [target, setTarget] = useState<number | null>(null)
  const movable = slots.length > 1

  const clear = () => {
    setDragging(null)
    setTarget(null)
  }
  // Only a drag that began in this row is taken; files and the other rows'
  // items pass over untouched.
  const over = (slot: number) => (event: DragEvent) => {
    if (dragging === null) return
    event.preventDefault()
    event.dataTransfer.dropEffect = 'move'
    if (target !== slot) setTarget(slot)
  }
  const leave = (slot: number) => () => setTarget((current) => (current === slot ? null : current))
  const drop = (slot: number) => (event: DragEvent) => {
    if (dragging === null) return
    event.preventDefault()
    // Never on to the mosaic's file drop.
    event.stopPropagation()
    const move = dropMove(slots, dragging, slot)
    if (move) onMove(...move)
    clear()
  }

  const filled = slots.map((pick, slot) => {
    const classes = ['board-slot']
    if (slot === dragging) classes.push('is-dragging')
    if (slot === target && dragging !== null && slot !== dragging) classes.push('is-drop-target')
    return (
      <div
        key={itemId(pick.item) ?? `#${pick.index}`}
        className={classes.join(' ')}
        draggable={movable}
        title={movable ? uiStrings.ui.board.dragHint : undefined}
        onDragStart={
          movable
            ? (event) => {
                startReorderDrag(event)
                setDragging(slot)
              }
            : undefined
        }
        onDragOver={over(slot)}
        onDragLeave={leave(slot)}
        onDrop={drop(slot)}
        onDragEnd={() => {
          endReorderDrag()
          clear()
        }}
      >
        {render(pick)}
      </div>
    )
  })
  const blanks = Array.from({ length: Math.max(0, total - slots.length) }, (_, n) => {
    const slot = slots.length + n
    const marked = slot === target && dragging !== null
    return (
      <div
        key={`empty-${n}`}
        className={`board-slot${marked ? ' is-drop-target' : ''}`}
        onDragOver={over(slot)}
        onDragLeave={leave(slot)}
        onDrop={drop(slot)}
      >
        {empty}
      </div>
    )
  })

  return (
    <div className={`board-row ${className}`}>
      {filled}
      {blanks}
    </div>
  )
}
