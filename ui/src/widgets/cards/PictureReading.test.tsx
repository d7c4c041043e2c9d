// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { type MoodPicture, newBook } from '../../book/model'
import { Board } from '../../screens/board/Board'
import { PictureGrid } from '../../screens/mood/PictureGrid'
import { NotePhoto } from '../../screens/notes/NotePhoto'
import { DetailPhoto } from './cardDetail'

// The import answers only when the test says so: each batch waits with its
// files and the progress callback it was given.
type Batch = { files: File[]; progress?: (done: number, total: number) => void; answer: (urls: string[]) => void }
const reads = vi.hoisted(() => ({ batches: [] as Batch[] }))
vi.mock('../../book/pictures', async (original) => ({
  ...(await original<typeof import('../../book/pictures')>()),
  importImages: (files: File[], progress?: (done: number, total: number) => void) =>
    new Promise<string[]>((answer) => reads.batches.push({ files, progress, answer })),
}))

// The batch read through: each file counted, then the data URLs given.
async function finish(batch: Batch) {
  await act(async () => {
    batch.files.forEach((_, index) => batch.progress?.(index + 1, batch.files.length))
    batch.answer(batch.files.map((file) => `data:${file.name}`))
  })
}

const scrolled: Element[] = []
beforeEach(() => {
  reads.batches = []
  scrolled.length = 0
  Element.prototype.scrollIntoView = function (this: Element) {
    scrolled.push(this)
  }
})
afterEach(cleanup)

const png = (name: string) => new File(['x'], name, { type: 'image/png' })
const dropTransfer = (files: File[]) => ({ types: ['Files'], files, dropEffect: 'none', effectAllowed: 'all', getData: () => '', setData: () => {} })
const pictures = (count: number): MoodPicture[] =>
  Array.from({ length: count }, (_, index) => ({ id: `m${index}`, createdAt: '', updatedAt: '', image: `i${index}`, caption: '', position: index }))
const progressOf = (container: HTMLElement) => {
  const bar = container.querySelector('[role=progressbar]')
  return bar && [bar.textContent, bar.getAttribute('aria-valuenow'), bar.getAttribute('aria-valuemax'), bar.getAttribute('aria-valuetext')]
}

describe('pictures being read on the mood board', () => {
  function grid(count: number) {
    const onAdd = vi.fn()
    const props = { images: {}, onMove: vi.fn(), onDelete: vi.fn(), onAdd }
    const view = render(<PictureGrid mood={pictures(count)} {...props} />)
    const board = view.container.querySelector<HTMLElement>('.mood-board')!
    const input = view.container.querySelector<HTMLInputElement>('input[type=file]')!
    const drop = (files: File[]) => fireEvent.drop(board, { dataTransfer: dropTransfer(files) })
    const showMood = (next: number) => view.rerender(<PictureGrid mood={pictures(next)} {...props} />)
    return { ...view, board, input, drop, onAdd, showMood }
  }

  it('count where they will stand, busy the board, refuse a second add, and give each batch in its order', async () => {
    const view = grid(2)
    view.drop([png('a.png'), png('b.png'), png('c.png')])
    expect(view.board.getAttribute('aria-busy')).toBe('true')
    expect(progressOf(view.container)).toEqual(['Reading 0 of 3 pictures…', '0', '3', 'Reading 0 of 3 pictures…'])
    // The count stands after the pictures, before the add tile, and is brought into view.
    expect([...view.container.querySelector('.mood-grid')!.children].map((child) => child.classList[0])).toEqual([
      'mood-tile',
      'mood-tile',
      'picture-progress',
      'card-add',
    ])
    expect(scrolled.map((element) => element.classList[0])).toEqual(['picture-progress'])

    // The add tile says it waits and opens no chooser.
    const add = screen.getByRole('button', { name: 'Add pictures' })
    expect(add.getAttribute('aria-disabled')).toBe('true')
    const chooser = vi.spyOn(view.input, 'click')
    fireEvent.click(add)
    expect(chooser).not.toHaveBeenCalled()

    // A paste meanwhile is a second batch, counted with the first.
    const clipboardData = { files: [png('d.png'), png('e.png')] }
    fireEvent.paste(document.body, { clipboardData })
    expect(progressOf(view.container)?.slice(1, 3)).toEqual(['0', '5'])
    await act(async () => reads.batches[0].progress?.(2, 3))
    expect(progressOf(view.container)?.[0]).toBe('Reading 2 of 5 pictures…')

    // The second batch read first still comes in second.
    await finish(reads.batches[1])
    expect(view.onAdd).not.toHaveBeenCalled()
    await finish(reads.batches[0])
    expect(view.onAdd.mock.calls).toEqual([[['data:a.png', 'data:b.png', 'data:c.png']], [['data:d.png', 'data:e.png']]])
    expect(view.board.hasAttribute('aria-busy')).toBe(false)
    expect(progressOf(view.container)).toBeNull()
    expect(add.hasAttribute('aria-disabled')).toBe(false)

    // Once shown, the first of the new pictures is brought into view.
    scrolled.length = 0
    view.showMood(7)
    expect(scrolled).toEqual([view.container.querySelectorAll('.mood-tile')[2]])
  })

  it('say "Reading the picture…" for one file, and end the busy state when none could be read', async () => {
    const view = grid(0)
    view.drop([png('bad.png')])
    expect(progressOf(view.container)?.[0]).toBe('Reading the picture…')
    await act(async () => reads.batches[0].answer([]))
    expect([view.onAdd.mock.calls, view.board.hasAttribute('aria-busy'), progressOf(view.container)]).toEqual([[], false, null])
  })
})

describe('a card photo being read', () => {
  const photos = [
    {
      where: 'on the cast or world page',
      draw: (onPick: (file: File) => Promise<unknown>) => (
        <DetailPhoto className="cast-photo" addText="Add a photo" changeText="Change photo" onPickImage={onPick} />
      ),
      name: 'Add a photo',
    },
    {
      where: 'in the notes',
      draw: (onPick: (file: File) => Promise<unknown>) => <NotePhoto name="Mara" onPick={onPick} />,
      name: 'Add a photo: Mara',
    },
  ]

  it.each(photos)('busies the photo $where until the file is in, takes no other meanwhile, then shows it', async ({ draw, name }) => {
    let done: () => void = () => {}
    const onPick = vi.fn(() => new Promise<void>((resolve) => (done = resolve)))
    const { container } = render(draw(onPick))
    const button = screen.getByRole('button', { name })
    const input = container.querySelector<HTMLInputElement>('input[type=file]')!
    fireEvent.change(input, { target: { files: [png('a.png')] } })
    expect([button.getAttribute('aria-busy'), button.getAttribute('aria-disabled')]).toEqual(['true', 'true'])
    const note = container.querySelector('.picture-reading-note')!
    expect(note.textContent).toBe('Reading the picture…')
    expect(button.getAttribute('aria-describedby')).toBe(note.id)

    const chooser = vi.spyOn(input, 'click')
    fireEvent.click(button)
    fireEvent.change(input, { target: { files: [png('b.png')] } })
    expect([chooser.mock.calls.length, onPick.mock.calls]).toEqual([0, [[expect.objectContaining({ name: 'a.png' })]]])

    await act(async () => done())
    expect([button.hasAttribute('aria-busy'), container.querySelector('.picture-reading-note')]).toEqual([false, null])
    expect(scrolled).toEqual([button])
    fireEvent.click(button)
    expect(chooser).toHaveBeenCalledOnce()
  })
})

describe('pictures being read on the Board', () => {
  it('busy the mosaic with their count, and its empty slots open no chooser meanwhile', async () => {
    const onAddPictures = vi.fn()
    const noop = vi.fn()
    const { container } = render(
      <Board
        draft={{ ...newBook(1), mood: pictures(1), images: { i0: 'blob:0' } }}
        onEditOstrel={noop}
        onRename={noop}
        onAuthor={noop}
        onStory={noop}
        onCast={noop}
        onWorld={noop}
        onMood={noop}
        onMoveMood={noop}
        onMoveCast={noop}
        onMoveWorld={noop}
        onAddPictures={onAddPictures}
      />,
    )
    const wrap = container.querySelector<HTMLElement>('.board-mosaic-wrap')!
    fireEvent.dragOver(wrap, { dataTransfer: dropTransfer([png('a.png'), png('b.png')]) })
    fireEvent.drop(wrap, { dataTransfer: dropTransfer([png('a.png'), png('b.png')]) })
    expect(wrap.getAttribute('aria-busy')).toBe('true')
    expect(progressOf(wrap)?.slice(0, 3)).toEqual(['Reading 0 of 2 pictures…', '0', '2'])
    const input = wrap.querySelector<HTMLInputElement>('input[type=file]')!
    const chooser = vi.spyOn(input, 'click')
    const [empty] = screen.getAllByRole('button', { name: 'Add a picture' })
    expect(empty.getAttribute('aria-disabled')).toBe('true')
    fireEvent.click(empty)
    expect(chooser).not.toHaveBeenCalled()

    await finish(reads.batches[0])
    expect(onAddPictures.mock.calls).toEqual([[['data:a.png', 'data:b.png']]])
    expect([wrap.hasAttribute('aria-busy'), progressOf(wrap)]).toEqual([false, null])
    expect(scrolled).toEqual([wrap])
  })
})
