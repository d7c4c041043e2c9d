// @vitest-environment jsdom
import { act, cleanup, createEvent, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { moveInList } from '../../app/edits'
import { type BookDocument, type CastMember, type MoodPicture, newBook, newCastMember, newPlace, type Place } from '../../book/model'
import { endReorderDrag, importImages, reorderMime } from '../../book/pictures'
import { openLink } from '../../book/mix'
import { transfer } from '../../fakeDrag'
import { fontsStillLoading } from '../../fakeFonts'
import { fitBoardTitle } from './board'
import { Board } from './Board'

// The import itself (decoding, WebP) is the pictures module's and is tested
// there; here it answers one data URL per file whose name does not say
// "broken", as the import drops the pictures it cannot read.
vi.mock('../../book/pictures', async (original) => ({
  ...(await original<typeof import('../../book/pictures')>()),
  importImages: vi.fn(async (files: readonly File[]) =>
    files.filter((file) => !file.name.includes('broken')).map((file) => `data:image/webp;base64,${btoa(file.name)}`),
  ),
}))
// The fit itself measures the laid-out title and is tested in board.test.ts;
// here it notes the title it was run for.
vi.mock('./board', async (original) => ({
  ...(await original<typeof import('./board')>()),
  fitBoardTitle: vi.fn(),
}))
vi.mock('../../book/mix', async (original) => ({
  ...(await original<typeof import('../../book/mix')>()),
  openLink: vi.fn(async () => {}),
}))

beforeEach(() => {
  vi.mocked(fitBoardTitle).mockReset()
  vi.mocked(importImages).mockClear()
  vi.mocked(openLink).mockClear()
})
afterEach(() => {
  cleanup()
  endReorderDrag()
})

const member = (name: string, image: string | null = null, id = `c-${name || Math.random()}`): CastMember => ({
  ...newCastMember(),
  id,
  name,
  image,
})
const place = (name: string, image: string | null = null, id = `w-${name || Math.random()}`): Place => ({ ...newPlace(), id, name, image })
const pictures = (n: number): MoodPicture[] =>
  Array.from({ length: n }, (_, i) => ({ id: `m${i}`, createdAt: '', updatedAt: '', image: `img${i}`, caption: '', position: i }))
const urls = (n: number) => Object.fromEntries(Array.from({ length: n }, (_, i) => [`img${i}`, `blob:velloquine/${i}`]))

// The Board with the shell's part played by state: moves and edits come
// back as a new draft, as they do in the program.
function setup(fields: Partial<BookDocument> = {}) {
  const calls = {
    onEditOstrel: vi.fn(),
    onRename: vi.fn(),
    onAuthor: vi.fn(),
    onStory: vi.fn(),
    onCast: vi.fn(),
    onWorld: vi.fn(),
    onMood: vi.fn(),
    onMoveMood: vi.fn(),
    onMoveCast: vi.fn(),
    onMoveWorld: vi.fn(),
    onAddPictures: vi.fn(),
  }
  const start: BookDocument = { ...newBook(3), ...fields }
  let current = start
  function Shell() {
    const [draft, setDraft] = useState(start)
    current = draft
    const change = (next: BookDocument) => setDraft(next)
    return (
      <Board
        draft={draft}
        {...calls}
        onRename={(title) => (calls.onRename(title), change({ ...draft, workingTitle: title }))}
        onAuthor={(author) => (calls.onAuthor(author), change({ ...draft, author }))}
        onMoveMood={(from, to) => (calls.onMoveMood(from, to), change(moveInList(draft, 'mood', from, to)))}
        onMoveCast={(from, to) => (calls.onMoveCast(from, to), change(moveInList(draft, 'cast', from, to)))}
        onMoveWorld={(from, to) => (calls.onMoveWorld(from, to), change(moveInList(draft, 'world', from, to)))}
      />
    )
  }
  const view = render(<Shell />)
  const $ = (selector: string) => view.container.querySelector<HTMLElement>(selector)
  const $$ = (selector: string) => Array.from(view.container.querySelectorAll<HTMLElement>(selector))
  const slots = (row: 'mosaic' | 'cast' | 'world') => $$(`.board-${row} > .board-slot`)
  return { ...calls, view, $, $$, slots, draft: () => current }
}

const png = (name: string) => new File(['x'], name, { type: 'image/png' })

describe('an empty notebook on the Board', () => {
  it('shows every slot empty, the dashed ostrel, the sentence prompt and YOUR NAME, each leading to its page', () => {
    const board = setup({ author: '   ', playlist: { url: '', label: '' } })
    expect(board.slots('mosaic').map((slot) => slot.textContent)).toEqual(Array(5).fill('Add a picture'))
    expect(board.$$('.board-mosaic .board-empty.board-mood-empty')).toHaveLength(5)
    expect(board.slots('cast').map((slot) => slot.querySelector('.board-empty .sr-only')?.textContent)).toEqual(Array(4).fill('Add someone'))
    expect(board.slots('world').map((slot) => slot.querySelector('.board-empty .sr-only')?.textContent)).toEqual(Array(4).fill('Add a place'))
    expect(screen.getAllByRole('button', { name: 'Add someone' })).toHaveLength(4)

    const ostrel = screen.getByRole('button', { name: 'Add a ostrel' })
    expect([ostrel.className, ostrel.textContent]).toEqual(['board-ostrel is-empty', 'Add a ostrel'])
    const sentence = screen.getByRole('button', { name: 'Your story in a sentence goes here.' })
    expect(sentence.className).toBe('board-sentence is-empty')
    // An author of spaces is nobody yet.
    expect(board.$('p.board-author')!.textContent).toBe('BY YOUR NAME')
    expect(board.$('h1.board-title')!.textContent).toBe('WIP No. 03')

    fireEvent.click(ostrel)
    fireEvent.click(sentence)
    fireEvent.click(screen.getAllByRole('button', { name: 'Add someone' })[2])
    fireEvent.click(screen.getAllByRole('button', { name: 'Add a place' })[0])
    const mix = screen.getByRole('button', { name: 'Add a playlist link below' })
    expect([mix.title, mix.textContent]).toEqual(['Add a playlist link below', 'WIP No. 03 MIX'])
    fireEvent.click(mix)
    expect(board.onEditOstrel).toHaveBeenCalledOnce()
    expect(board.onStory.mock.calls).toEqual([[0]])
    expect(board.onCast.mock.calls).toEqual([[]])
    expect(board.onWorld.mock.calls).toEqual([[]])
    expect(board.onMood.mock.calls).toEqual([[true]])
  })
})

describe('a filled notebook on the Board', () => {
  it('shows the ostrel in capitals, the byline, the trimmed sentence and the first five of seven pictures', () => {
    const board = setup({
      ostrel: 'Keep going',
      author: ' Ann Lee ',
      story: { sentence: '  A keeper finds a letter.  ', twoSentences: '', paragraph: '', firstLine: '' },
      mood: pictures(7),
      images: urls(7),
    })
    const ostrel = screen.getByRole('button', { name: 'Change ostrel' })
    expect([ostrel.className, ostrel.textContent, !!ostrel.querySelector('svg[width="13"]')]).toEqual(['board-ostrel', 'KEEP GOING', true])
    expect(board.$('p.board-author')!.textContent).toBe('BY ANN LEE')
    expect(screen.getByRole('button', { name: 'A keeper finds a letter.' }).className).toBe('board-sentence')

    const shown = board.slots('mosaic').map((slot) => slot.querySelector('img.pic')?.getAttribute('src'))
    expect(shown).toEqual(['blob:velloquine/0', 'blob:velloquine/1', 'blob:velloquine/2', 'blob:velloquine/3', 'blob:velloquine/4'])
    const picture = board.slots('mosaic')[0].querySelector('img')!
    expect([picture.alt, picture.draggable]).toEqual(['', false])
    fireEvent.click(board.slots('mosaic')[3].querySelector('button.board-frame')!)
    expect(board.onMood.mock.calls).toEqual([[]])
  })

  it('shows only the people and places with a name or a photo, then empty slots, each leading to its card', () => {
    const cast = [member(''), member('Mara'), member(' '), member('', null), member('', 'p1', 'c-pictured'), member('')]
    const board = setup({ cast, world: [place('  The Harbour '), place('', 'p2', 'w-pictured')], images: { p1: 'blob:p1', p2: 'blob:p2' } })
    const cells = board.slots('cast')
    expect(cells.map((slot) => slot.firstElementChild!.className)).toEqual(['board-person', 'board-person', 'board-empty', 'board-empty'])
    expect(cells[0].querySelector('.board-question')!.textContent).toBe('?')
    expect(cells[0].querySelector('.board-name')!.textContent).toBe('Mara')
    expect(cells[1].querySelector('.board-small-frame img.pic')!.getAttribute('src')).toBe('blob:p1')
    expect(cells[1].querySelector('.board-name')).toBeNull()
    expect(cells[1].firstElementChild!.getAttribute('aria-label')).toBe('Unnamed')

    const places = board.slots('world')
    expect(places.map((slot) => slot.firstElementChild!.className)).toEqual(['board-person is-place', 'board-person is-place', 'board-empty', 'board-empty'])
    // The name as stored, the accessible name trimmed.
    expect(places[0].querySelector('.board-name')!.textContent).toBe('  The Harbour ')
    fireEvent.click(screen.getByRole('button', { name: 'The Harbour' }))
    fireEvent.click(screen.getByRole('button', { name: 'Mara' }))
    fireEvent.click(cells[1].firstElementChild!)
    expect(board.onWorld.mock.calls).toEqual([['w-  The Harbour ']])
    expect(board.onCast.mock.calls).toEqual([['c-Mara'], ['c-pictured']])
  })

  it.each([
    { title: 'A'.repeat(24), long: false },
    { title: 'A'.repeat(25), long: true },
    { title: ` ${'A'.repeat(23)} `, long: true },
  ])('sets a title of $title.length characters long: $long', ({ title, long }) => {
    const board = setup({ workingTitle: title })
    expect(board.$('h1.board-title')!.classList.contains('is-long')).toBe(long)
    fireEvent.doubleClick(board.$('h1.board-title')!)
    const input = screen.getByRole('textbox', { name: 'Rename Notebook' })
    expect([input.className, input.getAttribute('maxLength')]).toEqual([`board-title board-title-input${long ? ' is-long' : ''} editable-input`, '40'])
  })

  it('shows the title as the level-one heading and the byline as a paragraph, both edited from the keyboard', () => {
    const board = setup({ workingTitle: 'Salt Road', author: 'Nell Varga' })
    const title = screen.getByRole('heading', { level: 1, name: 'Rename Notebook: Salt Road', description: 'Double-click to edit' })
    const byline = screen.getByRole('paragraph', { name: 'Author: Nell Varga', description: 'Double-click to edit' })
    expect([title.textContent, byline.textContent, title.tabIndex, byline.tabIndex]).toEqual(['Salt Road', 'BY NELL VARGA', 0, 0])
    expect(screen.queryAllByRole('button', { name: /^(Rename Notebook|Author):/ })).toEqual([])
    for (const [shown, label, text] of [
      [title, 'Rename Notebook', 'Salt Roads'],
      [byline, 'Author', 'Nell Varga-Hale'],
    ] as const) {
      fireEvent.keyDown(shown, { key: 'Enter' })
      const input = screen.getByRole('textbox', { name: label })
      fireEvent.change(input, { target: { value: text } })
      fireEvent.keyDown(input, { key: 'Enter' })
    }
    expect([board.onRename.mock.calls, board.onAuthor.mock.calls]).toEqual([[['Salt Roads']], [['Nell Varga-Hale']]])
    expect(screen.getByRole('paragraph', { name: 'Author: Nell Varga-Hale' }).textContent).toBe('BY NELL VARGA-HALE')
  })

  it('renames the notebook and sets the author in place, the title never empty, the author may be', () => {
    const board = setup({ author: 'Ann Lee' })
    const edit = (shown: HTMLElement, label: string, text: string) => {
      fireEvent.doubleClick(shown)
      const input = screen.getByRole('textbox', { name: label })
      fireEvent.change(input, { target: { value: text } })
      fireEvent.keyDown(input, { key: 'Enter' })
    }
    edit(board.$('h1.board-title')!, 'Rename Notebook', '  The Salt Letters ')
    expect(board.$('h1.board-title')!.textContent).toBe('The Salt Letters')
    edit(board.$('h1.board-title')!, 'Rename Notebook', '   ')
    edit(board.$('p.board-author')!, 'Author', 'Tove Lind')
    expect(board.$('p.board-author')!.textContent).toBe('BY TOVE LIND')
    edit(board.$('p.board-author')!, 'Author', '')
    expect(board.onRename.mock.calls).toEqual([['The Salt Letters']])
    expect(board.onAuthor.mock.calls).toEqual([['Tove Lind'], ['']])
    expect(board.$('p.board-author')!.textContent).toBe('BY YOUR NAME')
  })
})

describe('the title’s fit', () => {
  const fontsLoaded = fontsStillLoading()
  const settle = () => act(() => Promise.resolve())

  it('runs when the Board shows, on a new title, once the fonts have loaded and when the heading comes back after an edit, and stops with the Board', async () => {
    const fitted: (string | null)[] = []
    vi.mocked(fitBoardTitle).mockImplementation((element) => void fitted.push(element?.textContent ?? null))
    const board = setup({ workingTitle: 'Salt Road' })
    expect(fitted).toEqual(['Salt Road'])

    const edit = (text: string | null) => {
      fireEvent.doubleClick(board.$('h1.board-title')!)
      const input = screen.getByRole('textbox', { name: 'Rename Notebook' })
      if (text === null) return fireEvent.keyDown(input, { key: 'Escape' })
      fireEvent.change(input, { target: { value: text } })
      fireEvent.keyDown(input, { key: 'Enter' })
    }
    edit('WHEN THE MOWERS CAME DOWN TO WYMOND MOOR')
    await settle()
    expect(fitted.at(-1)).toBe('WHEN THE MOWERS CAME DOWN TO WYMOND MOOR')
    fitted.length = 0
    // An edit that changes nothing: the heading gives way to the input and
    // comes back.
    edit(null)
    await settle()
    expect(fitted.at(-1)).toBe('WHEN THE MOWERS CAME DOWN TO WYMOND MOOR')

    fitted.length = 0
    await act(async () => fontsLoaded())
    expect(fitted).toEqual(['WHEN THE MOWERS CAME DOWN TO WYMOND MOOR'])

    fitted.length = 0
    board.view.unmount()
    await settle()
    expect(fitted).toEqual([])
  })
})

describe('the mix button', () => {
  it.each([
    { url: '  https://music.example/list/7  ', opened: 'https://music.example/list/7' },
    { url: 'music.example/list/7', opened: null },
    { url: 'https://x', opened: null },
  ])('with the link "$url"', ({ url, opened }) => {
    setup({ workingTitle: 'Salt', playlist: { url, label: '  Night drive ' } })
    const label = opened ? 'Open playlist: Night drive' : 'Add a playlist link below'
    const mix = screen.getByRole('button', { name: label })
    expect([mix.title, mix.textContent, !!mix.querySelector('svg[width="24"]')]).toEqual([label, 'Night drive', true])
    fireEvent.click(mix)
    expect(vi.mocked(openLink).mock.calls).toEqual(opened ? [[opened]] : [])
  })
})

describe('reordering on the Board', () => {
  // A drag from one slot to another, as the engine delivers it; gives the
  // marks seen while over the target.
  function drag(from: HTMLElement, to: HTMLElement, carry = transfer()) {
    fireEvent.dragStart(from, { dataTransfer: carry })
    const accepted = !fireEvent.dragOver(to, { dataTransfer: carry })
    const marks = { dragging: from.classList.contains('is-dragging'), target: to.classList.contains('is-drop-target') }
    fireEvent.drop(to, { dataTransfer: carry })
    fireEvent.dragEnd(from, { dataTransfer: carry })
    return { accepted, marks, carried: carry.getData(reorderMime) }
  }

  it('moves by indexes of the whole list, so the cards not on the Board move along', () => {
    // B has neither name nor photo: the Board shows A, C, D.
    const cast = [member('A'), member(''), member('C'), member('D')]
    const board = setup({ cast })
    const cells = board.slots('cast')
    expect(drag(cells[0], cells[2])).toEqual({ accepted: true, marks: { dragging: true, target: true }, carried: '1' })
    expect(board.onMoveCast.mock.calls).toEqual([[0, 3]])
    expect(board.draft().cast.map((card) => card.name)).toEqual(['', 'C', 'D', 'A'])
    expect(board.$$('.board-slot.is-dragging, .board-slot.is-drop-target')).toHaveLength(0)
    expect(board.slots('cast').map((slot) => slot.getAttribute('title'))).toEqual(['Drag to reorder', 'Drag to reorder', 'Drag to reorder', null])
  })

  it.each([
    { what: 'a picture onto an empty slot goes to the place of the last picture', from: 0, to: 4, moved: [0, 2] },
    { what: 'the last picture onto an empty slot stays', from: 2, to: 3, moved: null },
    { what: 'a picture dropped on itself stays', from: 1, to: 1, moved: null },
    { what: 'a later picture onto the large one takes its place', from: 2, to: 0, moved: [2, 0] },
  ])('$what', ({ from, to, moved }) => {
    const board = setup({ mood: pictures(3), images: urls(3) })
    const slots = board.slots('mosaic')
    const { accepted, marks } = drag(slots[from], slots[to])
    expect([accepted, marks]).toEqual([true, { dragging: true, target: from !== to }])
    expect(board.onMoveMood.mock.calls).toEqual(moved ? [moved] : [])
    expect(board.onAddPictures).not.toHaveBeenCalled()
    expect(importImages).not.toHaveBeenCalled()
  })

  it('keeps a lone item still: not draggable, no hint', () => {
    const board = setup({ world: [place('Harbour')], mood: pictures(1), images: urls(1) })
    for (const slot of [board.slots('world')[0], board.slots('mosaic')[0]]) {
      expect([slot.getAttribute('draggable'), slot.getAttribute('title')]).toEqual(['false', null])
    }
    expect(board.slots('cast')[0].hasAttribute('draggable')).toBe(false)
  })

  it('never moves an item into another row', () => {
    const board = setup({ cast: [member('A'), member('B')], world: [place('X'), place('Y')] })
    const person = board.slots('cast')[0]
    const spot = board.slots('world')[1]
    fireEvent.dragStart(person, { dataTransfer: transfer() })
    expect(fireEvent.dragOver(spot, { dataTransfer: transfer() })).toBe(true)
    expect(spot.classList.contains('is-drop-target')).toBe(false)
    fireEvent.drop(spot, { dataTransfer: transfer() })
    fireEvent.dragEnd(person)
    expect([board.onMoveCast.mock.calls, board.onMoveWorld.mock.calls]).toEqual([[], []])
  })

  it('adds nothing when files are dropped on the mosaic while a picture is being dragged', async () => {
    const board = setup({ mood: pictures(2), images: urls(2) })
    const [first, second] = board.slots('mosaic')
    fireEvent.dragStart(first, { dataTransfer: transfer() })
    const files = transfer(['Files'], [png('a.png')])
    fireEvent.dragOver(second, { dataTransfer: files })
    expect(board.$('.board-mosaic-wrap')!.classList.contains('is-files-over')).toBe(false)
    fireEvent.drop(board.$('.board-mosaic-wrap')!, { dataTransfer: files })
    fireEvent.dragEnd(first)
    await act(async () => {})
    expect([vi.mocked(importImages).mock.calls, board.onAddPictures.mock.calls]).toEqual([[], []])
  })
})

describe('adding pictures from the Board', () => {
  it('marks the mosaic while files pass over it, until the pointer leaves the whole of it or drops', () => {
    const board = setup({ mood: pictures(1), images: urls(1) })
    const wrap = board.$('.board-mosaic-wrap')!
    const files = transfer(['Files'])
    expect(fireEvent.dragOver(board.slots('mosaic')[2], { dataTransfer: files })).toBe(false)
    expect(wrap.className).toBe('board-mosaic-wrap is-files-over')
    expect(board.$('.board-drop-overlay')!.textContent).toBe('Drop to add')
    const leave = (into: Element | null) => {
      const event = createEvent.dragLeave(wrap, { dataTransfer: files })
      Object.defineProperty(event, 'relatedTarget', { value: into })
      fireEvent(wrap, event)
    }
    leave(board.slots('mosaic')[1])
    expect(wrap.classList.contains('is-files-over')).toBe(true)
    leave(board.$('.board-strip'))
    expect(wrap.classList.contains('is-files-over')).toBe(false)
    expect(board.$('.board-drop-overlay')).toBeNull()
    fireEvent.dragOver(wrap, { dataTransfer: files })
    fireEvent.drop(wrap, { dataTransfer: transfer(['Files'], []) })
    expect(wrap.classList.contains('is-files-over')).toBe(false)
  })

  it.each([
    { what: 'only the pictures of a mixed drop, in order', files: ['b.png', 'notes.txt', 'a.png'], added: ['b.png', 'a.png'] },
    { what: 'nothing for a drop of other files only', files: ['notes.txt', 'song.mp3'], added: null },
    { what: 'the pictures that could be read when some could not', files: ['broken.png', 'c.png'], added: ['c.png'] },
    { what: 'nothing when no picture could be read', files: ['broken.png'], added: null },
  ])('adds $what', async ({ files, added }) => {
    const board = setup()
    const dropped = files.map((name) => (name.endsWith('.png') ? png(name) : new File(['x'], name, { type: name.endsWith('.txt') ? 'text/plain' : 'audio/mpeg' })))
    fireEvent.drop(board.$('.board-mosaic-wrap')!, { dataTransfer: transfer(['Files'], dropped) })
    await act(async () => {})
    expect(board.onAddPictures.mock.calls).toEqual(added ? [[added.map((name) => `data:image/webp;base64,${btoa(name)}`)]] : [])
  })

  it('opens the file input from an empty picture slot and takes the same file again as a new choice', async () => {
    const board = setup({ mood: pictures(4), images: urls(4) })
    const input = board.$('.board-mosaic-wrap input[type=file]') as HTMLInputElement
    expect([input.accept, input.multiple]).toEqual(['image/*', true])
    const opened = vi.spyOn(input, 'click')
    fireEvent.click(screen.getByRole('button', { name: 'Add a picture' }))
    expect(opened).toHaveBeenCalledOnce()
    const choose = (files: File[]) => {
      Object.defineProperty(input, 'files', { value: files, configurable: true })
      fireEvent.change(input)
    }
    choose([png('d.png'), new File(['x'], 'd.txt', { type: 'text/plain' })])
    await waitFor(() => expect(board.onAddPictures).toHaveBeenCalledOnce())
    expect(input.value).toBe('')
    choose([png('d.png')])
    await waitFor(() => expect(board.onAddPictures).toHaveBeenCalledTimes(2))
    expect(board.onAddPictures.mock.calls).toEqual([[[`data:image/webp;base64,${btoa('d.png')}`]], [[`data:image/webp;base64,${btoa('d.png')}`]]])
  })
})
