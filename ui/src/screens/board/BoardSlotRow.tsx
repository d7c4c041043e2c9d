import type { ReactNode } from 'react'

import type { BoardPick } from '../../book/model'
import { itemId } from '../../book/values'
import { uiStrings } from '../../strings'
import { reorderMarkClass, reorderProps, useReorderDrag } from '../../widgets/useReorderDrag'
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
  const reorder = useReorderDrag((from, slot) => {
    const move = dropMove(slots, from, slot)
    if (move) onMove(...move)
  })
  const movable = slots.length > 1

  const filled = slots.map((pick, slot) => {
    const classes = ['board-slot']
    const mark = reorder.mark(slot)
    if (mark) classes.push(reorderMarkClass[mark])
    const { onDragStart, ...drag } = reorderProps(reorder.handlers, slot)
    return (
      <div
        key={itemId(pick.item) ?? `#${pick.index}`}
        className={classes.join(' ')}
        draggable={movable}
        title={movable ? uiStrings.ui.board.dragHint : undefined}
        onDragStart={movable ? onDragStart : undefined}
        {...drag}
      >
        {render(pick)}
      </div>
    )
  })
  // Empty slots take drops too.
  const blanks = Array.from({ length: Math.max(0, total - slots.length) }, (_, n) => {
    const slot = slots.length + n
    const { onDragOver, onDragLeave, onDrop } = reorderProps(reorder.handlers, slot)
    return (
      <div
        key={`empty-${n}`}
        className={`board-slot${reorder.mark(slot) === 'target' ? ` ${reorderMarkClass.target}` : ''}`}
        onDragOver={onDragOver}
        onDragLeave={onDragLeave}
        onDrop={onDrop}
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
