// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'

import { newNote } from '../../notes/model'
import { uiStrings } from '../../strings'
import { NoteToggle } from './NoteToggle'
import { ToggleReorder } from './ToggleReorder'

// The engine's pointer events carry the pointer's place, as jsdom's plain
// events do not.
beforeAll(() => {
  if (typeof window.PointerEvent === 'undefined') {
    class PointerEvent extends MouseEvent {}
    Object.assign(window, { PointerEvent })
  }
})

afterEach(() => {
  cleanup()
  vi.restoreAllMocks()
})

const notes = ['Mara', 'Ivo', 'Tess'].map((name) => ({ ...newNote('character', name), linkedCardId: `card-${name}` }))
const unlinked = newNote('character', 'Old note')

// Toggles 60 px apart with 40 px heads whose left edge is 44 px into the
// wrapper; the wrapper at the window's top left.
function lay() {
  const box = (left: number, top: number, width: number, height: number) =>
    ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top }) as DOMRect
  const order = [...notes, unlinked].map((note) => note.id)
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    if (this.classList.contains('toggle-reorder')) return box(0, 0, 500, 400)
    const toggle = this.closest<HTMLElement>('[data-note]')
    const row = toggle ? order.indexOf(toggle.dataset.note!) * 60 : 0
    if (this.matches('[data-note]')) return box(44, row, 400, 60)
    if (this.matches('.notes-toggle-row')) return box(44, row, 400, 40)
    if (this.matches('.notes-toggle-head')) return box(44, row, 360, 40)
    return box(0, 0, 0, 0)
  })
}

function reorder() {
  const onMove = vi.fn()
  const { container } = render(
    <ToggleReorder ids={notes.map((note) => note.id)} onMove={onMove}>
      <div className="notes-children">
        {[...notes, unlinked].map((note) => (
          <NoteToggle key={note.id} note={note} title={note.title} onToggle={() => {}} onDelete={() => {}} confirmQuestion="?" />
        ))}
      </div>
    </ToggleReorder>,
  )
  lay()
  const wrap = container.querySelector<HTMLElement>('.toggle-reorder')!
  const grip = () => container.querySelector<HTMLElement>('.block-grip')
  const line = () => container.querySelector<HTMLElement>('.block-drop-line')
  const heads = () => Array.from(container.querySelectorAll<HTMLElement>('.notes-toggle-head'))
  const hover = (x: number, y: number) => fireEvent.pointerMove(wrap, { clientX: x, clientY: y })
  // Grabs the grip beside toggle `index` and moves the pointer to y.
  const drag = (index: number, y: number) => {
    hover(20, index * 60 + 10)
    fireEvent.pointerDown(grip()!, { button: 0, clientX: 20, clientY: index * 60 + 10 })
    fireEvent.pointerMove(window, { clientX: 20, clientY: y })
  }
  return { onMove, container, wrap, grip, line, heads, hover, drag }
}

describe('the grip beside a toggle head', () => {
  it.each([
    { x: 5, y: 10, grip: null, why: 'more than 38 px left of the head' },
    { x: 6, y: 10, grip: { left: 14, top: 6 }, why: 'at the left end of its reach' },
    { x: 48, y: 70, grip: { left: 14, top: 66 }, why: '4 px into the second head' },
    { x: 49, y: 70, grip: null, why: 'further into the head' },
    { x: 20, y: 50, grip: null, why: 'beside a toggle body, below the head row' },
    { x: 20, y: 190, grip: null, why: 'beside a note without a card' },
  ])('$why', ({ x, y, grip: place }) => {
    const { hover, grip } = reorder()
    hover(x, y)
    if (place === null) return expect(grip()).toBeNull()
    expect([grip()!.style.left, grip()!.style.top]).toEqual([`${place.left}px`, `${place.top}px`])
    expect(grip()!.getAttribute('aria-label')).toBe(uiStrings.ui.notes.dragToggle)
    expect(grip()!.title).toBe(uiStrings.ui.notes.dragToggle)
    expect(grip()!.tabIndex).toBe(-1)
  })

  it('hides when the pointer leaves the wrapper', () => {
    const { hover, grip, wrap } = reorder()
    hover(20, 10)
    fireEvent.pointerLeave(wrap)
    expect(grip()).toBeNull()
  })
})

describe('dragging a toggle by its grip', () => {
  it.each([
    { from: 0, y: 170, line: 179, move: [0, 2], why: 'the first below the lower half of the last' },
    { from: 2, y: 10, line: -1, move: [2, 0], why: 'the last above the upper half of the first' },
    { from: 0, y: 100, line: 119, move: [0, 1], why: 'the first below the second' },
    { from: 1, y: 50, line: null, move: null, why: 'onto its own place just below the previous one' },
    { from: 0, y: 70, line: null, move: null, why: 'to just above the next one' },
    { from: 0, y: 30, line: null, move: null, why: 'onto itself' },
  ])('$why', ({ from, y, line: top, move }) => {
    const { drag, line, onMove, container, grip } = reorder()
    drag(from, y)
    expect(container.querySelector('.notes-toggle.is-moving')?.getAttribute('data-note')).toBe(notes[from].id)
    expect(container.querySelector('.toggle-ghost .notes-toggle-title')?.textContent).toBe(notes[from].title)
    expect(grip()!.classList.contains('is-dragging')).toBe(true)
    if (top === null) expect(line()).toBeNull()
    else expect([line()!.style.top, line()!.style.left, line()!.style.width]).toEqual([`${top}px`, '44px', '360px'])
    fireEvent.pointerUp(window)
    if (move) expect(onMove).toHaveBeenCalledExactlyOnceWith(...move)
    else expect(onMove).not.toHaveBeenCalled()
    expect(container.querySelector('.notes-toggle.is-moving, .toggle-ghost, .block-drop-line, .block-grip')).toBeNull()
  })

  it('keeps the last drop while the pointer is between boxes, below the last toggle', () => {
    const { drag, line, onMove } = reorder()
    drag(0, 170)
    fireEvent.pointerMove(window, { clientX: 20, clientY: 395 })
    expect(line()!.style.top).toBe('179px')
    fireEvent.pointerUp(window)
    expect(onMove).toHaveBeenCalledExactlyOnceWith(0, 2)
  })

  it.each([
    { end: 'Escape', how: (fire: () => void) => fire() },
    { end: 'a cancelled pointer', how: () => fireEvent.pointerCancel(window) },
  ])('ends with $end and moves nothing', ({ end, how }) => {
    const { drag, onMove, container } = reorder()
    const later = vi.fn()
    document.addEventListener('keydown', later)
    drag(0, 170)
    let prevented = false
    how(() => (prevented = !fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' })))
    document.removeEventListener('keydown', later)
    if (end === 'Escape') {
      expect(prevented).toBe(true)
      expect(later).not.toHaveBeenCalled()
    }
    fireEvent.pointerUp(window)
    expect(onMove).not.toHaveBeenCalled()
    expect(container.querySelector('.toggle-ghost, .block-drop-line')).toBeNull()
  })
})

describe('moving a toggle with Alt+Shift and the arrows on its head', () => {
  const frames: FrameRequestCallback[] = []
  beforeEach(() => {
    frames.length = 0
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((run) => frames.push(run))
  })

  it.each([
    { head: 0, key: 'ArrowDown', move: [0, 1], handled: true },
    { head: 1, key: 'ArrowUp', move: [1, 0], handled: true },
    { head: 2, key: 'ArrowDown', move: null, handled: true },
    { head: 0, key: 'ArrowUp', move: null, handled: true },
    { head: 3, key: 'ArrowUp', move: null, handled: false },
  ])('$key on head $head', ({ head, key, move, handled }) => {
    const { heads, onMove } = reorder()
    heads()[head].focus()
    const fired = fireEvent.keyDown(heads()[head], { key, altKey: true, shiftKey: true })
    expect(!fired).toBe(handled)
    if (move) expect(onMove).toHaveBeenCalledExactlyOnceWith(...move)
    else expect(onMove).not.toHaveBeenCalled()
  })

  it('puts the focus back on the moved head on the next frame', () => {
    // The list as its owner keeps it: moved toggles are moved in the page,
    // which takes the focus from them.
    function Owner() {
      const [order, setOrder] = useState(notes)
      return (
        <ToggleReorder
          ids={order.map((note) => note.id)}
          onMove={(from, to) => {
            const next = [...order]
            next.splice(to, 0, ...next.splice(from, 1))
            setOrder(next)
          }}
        >
          {order.map((note) => (
            <NoteToggle key={note.id} note={note} title={note.title} onToggle={() => {}} onDelete={() => {}} confirmQuestion="?" />
          ))}
        </ToggleReorder>
      )
    }
    const { container } = render(<Owner />)
    const head = (title: string) =>
      Array.from(container.querySelectorAll<HTMLElement>('.notes-toggle-head')).find((element) => element.textContent === title)!
    head('Mara').focus()
    fireEvent.keyDown(head('Mara'), { key: 'ArrowDown', altKey: true, shiftKey: true })
    expect(Array.from(container.querySelectorAll('.notes-toggle-title'), (title) => title.textContent)).toEqual(['Ivo', 'Mara', 'Tess'])
    head('Ivo').focus()
    expect(frames).toHaveLength(1)
    frames[0](0)
    expect(document.activeElement).toBe(head('Mara'))
  })

  it('leaves the keys alone without both modifiers', () => {
    const { heads, onMove } = reorder()
    expect(fireEvent.keyDown(heads()[0], { key: 'ArrowDown', altKey: true })).toBe(true)
    expect(fireEvent.keyDown(heads()[0], { key: 'ArrowDown', shiftKey: true })).toBe(true)
    expect(onMove).not.toHaveBeenCalled()
  })
})
