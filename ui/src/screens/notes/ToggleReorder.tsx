import { type KeyboardEvent, type PointerEvent, type ReactNode, useEffect, useLayoutEffect, useRef, useState } from 'react'

import { uiStrings } from '../../strings'
import { followGripDrag, GripDots, scrollerOf } from '../../widgets/dragGrip'
import { MovingNote } from './NoteToggle'

export type ToggleReorderProps = {
  // The note ids that can be moved, in their order.
  ids: readonly string[]
  onMove: (from: number, to: number) => void
  children: ReactNode
}

type Box = { top: number; bottom: number; height: number }
type Place = { left: number; top: number }
type Line = { top: number; left: number; width: number }

type Drag = {
  id: string
  from: number
  boxes: Box[]
  grab: number
  clientY: number
  drop: number | null
  left: number
  width: number
  row: HTMLElement
}

type Shown = { id: string; ghost: { top: number; left: number; width: number }; grip: Place; line: Line | null }

const gutter = 30
const reach = 38

export function noteElement(within: HTMLElement, id: string): HTMLElement | null {
  for (const element of within.querySelectorAll<HTMLElement>('[data-note]')) if (element.dataset.note === id) return element
  return null
}

const toggleOf = noteElement

function partsOf(toggle: HTMLElement | null) {
  const row = toggle?.querySelector<HTMLElement>(':scope > .notes-toggle-row') ?? null
  const head = row?.querySelector<HTMLElement>('.notes-toggle-head') ?? null
  return row && head ? { row, head } : null
}

// Where the grip stands beside a head: left of it by the gutter, centred on
// its first line.
function gripPlace(head: DOMRect, origin: DOMRect): Place {
  return { left: head.left - origin.left - gutter, top: head.top - origin.top + Math.min(head.height, 40) / 2 - 14 }
}

// Card toggles reordered by a grip in their left margin, or by
// Alt+Shift+Up/Down on a toggle's head.
export function ToggleReorder({ ids, onMove, children }: ToggleReorderProps) {
  const wrap = useRef<HTMLDivElement>(null)
  const ghost = useRef<HTMLDivElement>(null)
  const [hovered, setHovered] = useState<{ id: string; place: Place } | null>(null)
  const [shown, setShown] = useState<Shown | null>(null)
  const drag = useRef<Drag | null>(null)
  const latest = useRef({ ids, onMove })
  latest.current = { ids, onMove }

  const hover = (event: PointerEvent<HTMLDivElement>) => {
    const box = wrap.current
    if (!box || drag.current) return
    if ((event.target as Element).closest?.('.block-grip')) return
    const origin = box.getBoundingClientRect()
    for (const id of ids) {
      const parts = partsOf(toggleOf(box, id))
      if (!parts) continue
      const row = parts.row.getBoundingClientRect()
      const head = parts.head.getBoundingClientRect()
      if (event.clientY >= row.top && event.clientY < row.bottom && event.clientX >= head.left - reach && event.clientX <= head.left + 4) {
        return setHovered({ id, place: gripPlace(head, origin) })
      }
    }
    setHovered(null)
  }

  // The drop at the pointer: before or after the listed toggle under it;
  // none next to the dragged toggle's own place; unchanged between toggles.
  const recompute = () => {
    const d = drag.current
    const box = wrap.current
    if (!d || !box) return
    const y = d.clientY - box.getBoundingClientRect().top
    const index = d.boxes.findIndex((b) => y >= b.top && y < b.bottom)
    let line: Line | null | undefined
    if (index >= 0) {
      const target = d.boxes[index]
      const above = y < target.top + Math.min(target.height, 40) / 2
      const place = above ? index : index + 1
      if (place === d.from || place === d.from + 1) {
        d.drop = null
        line = null
      } else {
        d.drop = place
        line = { top: (above ? target.top : target.bottom) - 1, left: d.left, width: d.width }
      }
    }
    const top = y - d.grab
    setShown((current) =>
      current && {
        ...current,
        ghost: { ...current.ghost, top },
        grip: { ...current.grip, top: top + Math.min(d.boxes[d.from].height, 40) / 2 - 14 },
        line: line === undefined ? current.line : line,
      },
    )
  }

  const end = (move: boolean) => {
    const d = drag.current
    if (!d) return
    drag.current = null
    setShown(null)
    setHovered(null)
    document.body.classList.remove('is-toggle-dragging')
    if (move && d.drop !== null) latest.current.onMove(d.from, d.drop > d.from ? d.drop - 1 : d.drop)
  }

  const start = (event: PointerEvent<HTMLButtonElement>) => {
    const box = wrap.current
    if (event.button !== 0 || !box || !hovered) return
    event.preventDefault()
    const from = ids.indexOf(hovered.id)
    const parts = partsOf(toggleOf(box, hovered.id))
    if (from < 0 || !parts) return
    const origin = box.getBoundingClientRect()
    const boxes = ids.map((id) => {
      const rect = toggleOf(box, id)?.getBoundingClientRect()
      return rect ? { top: rect.top - origin.top, bottom: rect.bottom - origin.top, height: rect.height } : { top: 0, bottom: 0, height: 0 }
    })
    const head = parts.head.getBoundingClientRect()
    const y = event.clientY - origin.top
    const left = head.left - origin.left
    drag.current = {
      id: hovered.id,
      from,
      boxes,
      grab: y - boxes[from].top,
      clientY: event.clientY,
      drop: null,
      left,
      width: head.width,
      row: parts.row,
    }
    document.body.classList.add('is-toggle-dragging')
    setShown({ id: hovered.id, ghost: { top: boxes[from].top, left, width: head.width }, grip: hovered.place, line: null })
  }

  // The ghost is a copy of the dragged head's row.
  const dragging = shown?.id ?? null
  useLayoutEffect(() => {
    const d = drag.current
    if (dragging && d && ghost.current) ghost.current.replaceChildren(d.row.cloneNode(true))
  }, [dragging])

  // While a drag runs, it is followed through the window.
  useEffect(() => {
    if (!dragging) return
    return followGripDrag(wrap.current && scrollerOf(wrap.current), {
      moved: (_clientX, clientY) => {
        const d = drag.current
        if (!d) return
        d.clientY = clientY
        recompute()
      },
      end,
    })
    // recompute and end read only refs and state setters.
  }, [dragging])

  useEffect(() => () => document.body.classList.remove('is-toggle-dragging'), [])

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!event.altKey || !event.shiftKey || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return
    const head = (event.target as Element).closest?.('.notes-toggle-head')
    const id = head?.closest('[data-note]')?.getAttribute('data-note')
    const from = id ? ids.indexOf(id) : -1
    if (from < 0) return
    event.preventDefault()
    const to = event.key === 'ArrowUp' ? from - 1 : from + 1
    if (to < 0 || to >= ids.length) return
    onMove(from, to)
    requestAnimationFrame(() => {
      const box = wrap.current
      if (box && id) partsOf(toggleOf(box, id))?.head.focus()
    })
  }

  const grip = shown?.grip ?? hovered?.place
  const label = uiStrings.ui.notes.dragToggle
  return (
    <div
      ref={wrap}
      className="toggle-reorder"
      onPointerMove={hover}
      onPointerLeave={() => {
        if (!drag.current) setHovered(null)
      }}
      onKeyDown={onKeyDown}
    >
      <MovingNote.Provider value={dragging}>{children}</MovingNote.Provider>
      {grip && (
        <button
          type="button"
          className={`block-grip${shown ? ' is-dragging' : ''}`}
          tabIndex={-1}
          aria-label={label}
          title={label}
          style={{ left: grip.left, top: grip.top }}
          onPointerDown={start}
        >
          <GripDots radius={1.5} />
        </button>
      )}
      {shown && (
        <div
          ref={ghost}
          className="block-ghost toggle-ghost"
          aria-hidden="true"
          style={{ top: shown.ghost.top, left: shown.ghost.left, width: shown.ghost.width }}
        />
      )}
      {shown?.line && (
        <div className="block-drop-line" style={{ top: shown.line.top, left: shown.line.left, width: shown.line.width }} />
      )}
    </div>
  )
}
