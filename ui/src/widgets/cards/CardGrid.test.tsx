// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { isFileDrop, reorderMime } from '../../book/pictures'
import { transfer } from '../../fakeDrag'
import { uiStrings } from '../../strings'
import { CardGrid, type CardLabels } from './CardGrid'

afterEach(cleanup)

type Card = { id: string; name: string; image: string | null; role: string }

// "#pic" stands for a card with a picture and no name.
const cards = (names: string[]): Card[] =>
  names.map((name, index) =>
    name === '#pic' ? { id: `c${index}`, name: '', image: 'p', role: '' } : { id: `c${index}`, name, image: null, role: '' },
  )

function grid(items: Card[], labels: CardLabels = uiStrings.ui.cast) {
  const calls = { onSelect: vi.fn(), onAdd: vi.fn(), onMove: vi.fn(), onDelete: vi.fn() }
  const { container } = render(
    <CardGrid items={items} labels={labels} subline={(card) => card.role} selectedId={null} images={{ p: 'blob:p' }} {...calls} />,
  )
  const tiles = () => Array.from(container.querySelectorAll<HTMLElement>('.card-tile'))
  return { ...calls, container, tiles }
}

describe('the delete menu of a card', () => {
  it.each([
    { page: 'cast', labels: uiStrings.ui.cast, nobody: 'Deleting this person here also removes them from Notes. Continue?' },
    { page: 'world', labels: uiStrings.ui.world, nobody: 'Deleting this place here also removes it from Notes. Continue?' },
  ])('calls a blank $page card Unnamed, but asks about "$nobody"', ({ labels, nobody }) => {
    const { tiles, onDelete } = grid([{ id: 'x', name: '   ', image: null, role: '' }], labels)
    const name = tiles()[0].querySelector('.card-tile-name')!
    expect(name.textContent).toBe('Unnamed')
    expect(name.classList.contains('is-placeholder')).toBe(true)

    const ask = () => {
      fireEvent.click(screen.getByRole('button', { name: 'More options for Unnamed' }))
      fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
      return screen.getByRole('alertdialog', { name: nobody })
    }
    ask()
    fireEvent.click(screen.getByRole('button', { name: 'No' }))
    expect(onDelete).not.toHaveBeenCalled()
    ask()
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
    expect(onDelete).toHaveBeenCalledWith('x')
  })

  it('speaks of a named card by its trimmed name', () => {
    const { tiles } = grid([{ id: 'm', name: '  Mara Quell ', image: null, role: 'the lighthouse keeper' }])
    const name = tiles()[0].querySelector('.card-tile-name')!
    expect(name.textContent).toBe('Mara Quell')
    expect(name.classList.contains('is-placeholder')).toBe(false)
    fireEvent.click(screen.getByRole('button', { name: 'More options for Mara Quell' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    screen.getByRole('alertdialog', { name: 'Deleting Mara Quell here also removes them from Notes. Continue?' })
  })
})

describe('the Board marker', () => {
  it.each([
    { cards: ['A', 'B', 'C', 'D'], after: null, why: 'four cards, the fourth the last tile' },
    { cards: ['A', 'B', '', 'C', 'D'], after: null, why: 'the fourth qualifying card is the last tile' },
    { cards: ['A', 'B', 'C', '', ' '], after: null, why: 'only three cards qualify' },
    { cards: ['A', 'B', 'C', 'D', 'E'], after: 'c3', why: 'a fifth card follows the fourth' },
    { cards: ['A', '', 'B', 'C', ' ', 'D', ''], after: 'c5', why: 'blank cards do not count' },
    { cards: ['#pic', 'A', ' ', 'B', 'C', 'D'], after: 'c4', why: 'a picture counts without a name' },
  ])('$why', ({ cards: names, after }) => {
    const { container } = grid(cards(names))
    const notes = container.querySelectorAll('.card-board-note')
    if (after === null) return expect(notes).toHaveLength(0)
    expect(notes).toHaveLength(1)
    expect(notes[0].textContent).toBe('the first four appear on your Board')
    const before = notes[0].previousElementSibling as HTMLElement
    expect(before.querySelector('.card-tile-name')!.textContent).toBe(names[Number(after.slice(1))].trim() || 'Unnamed')
    expect(Array.from(container.querySelectorAll('.card-tile')).indexOf(before)).toBe(Number(after.slice(1)))
  })
})

describe('reordering by drag', () => {
  it.each([
    { from: 0, to: 2, moved: [0, 2] },
    { from: 2, to: 0, moved: [2, 0] },
    { from: 1, to: 1, moved: null },
  ])('a tile dragged from $from and dropped on $to', ({ from, to, moved }) => {
    const { tiles, onMove } = grid(cards(['A', 'B', 'C']))
    const drag = transfer()
    fireEvent.dragStart(tiles()[from], { dataTransfer: drag })
    expect(tiles()[from].classList.contains('is-dragging')).toBe(true)
    expect(drag.getData(reorderMime)).toBe('1')
    expect(fireEvent.dragOver(tiles()[to], { dataTransfer: drag })).toBe(false)
    expect(tiles()[to].classList.contains('is-drop-target')).toBe(from !== to)
    fireEvent.drop(tiles()[to], { dataTransfer: drag })
    fireEvent.dragEnd(tiles()[from], { dataTransfer: drag })
    if (moved) expect(onMove).toHaveBeenCalledExactlyOnceWith(...moved)
    else expect(onMove).not.toHaveBeenCalled()
    expect(tiles().some((tile) => /is-(dragging|drop-target)/.test(tile.className))).toBe(false)
  })

  it('is an internal drag until it ends, dropped or not, so file drop targets ignore it', () => {
    const { tiles } = grid(cards(['A', 'B']))
    const files = { dataTransfer: transfer(['Files']) } as unknown as DragEvent
    fireEvent.dragStart(tiles()[0], { dataTransfer: transfer() })
    expect(isFileDrop(files)).toBe(false)
    fireEvent.dragLeave(tiles()[0])
    fireEvent.dragEnd(tiles()[0])
    expect(isFileDrop(files)).toBe(true)
  })

  it('leaves the order alone when files from outside pass over and drop on the tiles', () => {
    const { tiles, onMove } = grid(cards(['A', 'B']))
    const drag = transfer(['Files'])
    expect(fireEvent.dragOver(tiles()[1], { dataTransfer: drag })).toBe(true)
    expect(tiles()[1].classList.contains('is-drop-target')).toBe(false)
    fireEvent.drop(tiles()[1], { dataTransfer: drag })
    expect(onMove).not.toHaveBeenCalled()
    expect(isFileDrop({ dataTransfer: drag } as unknown as DragEvent)).toBe(true)
  })

  it('clears the drop target only when the pointer leaves that same tile', () => {
    const { tiles } = grid(cards(['A', 'B', 'C']))
    const drag = transfer()
    fireEvent.dragStart(tiles()[0], { dataTransfer: drag })
    fireEvent.dragOver(tiles()[1], { dataTransfer: drag })
    fireEvent.dragOver(tiles()[2], { dataTransfer: drag })
    fireEvent.dragLeave(tiles()[1])
    expect(tiles()[2].classList.contains('is-drop-target')).toBe(true)
    fireEvent.dragLeave(tiles()[2])
    expect(tiles()[2].classList.contains('is-drop-target')).toBe(false)
    fireEvent.dragEnd(tiles()[0])
  })
})

it('shows the empty text only without cards, and the footer always', () => {
  const { container, onAdd } = grid([], uiStrings.ui.world)
  expect(container.querySelector('.card-empty')!.textContent).toBe('No places yet. Add the first one.')
  fireEvent.click(screen.getByRole('button', { name: 'add a place' }))
  expect(onAdd).toHaveBeenCalledOnce()
  cleanup()
  const filled = grid(cards(['A']))
  expect(filled.container.querySelector('.card-empty')).toBeNull()
  expect(filled.container.querySelector('.card-footer-note')!.textContent).toBe(uiStrings.ui.cast.footer)
})
