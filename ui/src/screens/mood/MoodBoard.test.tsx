// @vitest-environment jsdom
import { act, cleanup, createEvent, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import type { MoodPicture, Playlist } from '../../book/model'
import { transfer } from '../../fakeDrag'
import { fakeNativeSide } from '../../fakeNativeSide'
import { MoodBoard } from './MoodBoard'

// The import stands in for the WebP encoder: a file named "bad…" cannot be
// read, every other one becomes "data:<name>".
const imported = vi.hoisted(() => ({ batches: [] as string[][] }))
vi.mock('../../book/pictures', async (original) => ({
  ...(await original<typeof import('../../book/pictures')>()),
  importImages: async (files: File[]) => {
    imported.batches.push(files.map((file) => file.name))
    return files.filter((file) => !file.name.startsWith('bad')).map((file) => `data:${file.name}`)
  },
}))

beforeEach(() => {
  imported.batches = []
})
afterEach(cleanup)

const pictures = (count: number): MoodPicture[] =>
  Array.from({ length: count }, (_, index) => ({ id: `m${index}`, createdAt: '', updatedAt: '', image: `i${index}`, caption: '', position: index }))
const urls = (count: number) => Object.fromEntries(Array.from({ length: count }, (_, index) => [`i${index}`, `blob:${index}`]))

function board({ count = 3, playlist = { url: '', label: '' }, focusLink = false }: { count?: number; playlist?: Playlist; focusLink?: boolean } = {}) {
  const calls = {
    onAddPictures: vi.fn(),
    onMove: vi.fn(),
    onDelete: vi.fn(),
    onPlaylist: vi.fn(),
    onTab: vi.fn(),
    onDone: vi.fn(),
  }
  const props = { title: 'Harbour Lights', mood: pictures(count), playlist, images: urls(count), builtPages: [1, 2, 3, 4, 5], focusLink }
  const view = render(<MoodBoard {...props} {...calls} />)
  const rerender = (changes: Partial<typeof props>) => view.rerender(<MoodBoard {...props} {...changes} {...calls} />)
  const tiles = () => Array.from(view.container.querySelectorAll<HTMLElement>('.mood-tile'))
  const boardBlock = view.container.querySelector<HTMLElement>('.mood-board')!
  return { ...calls, ...view, rerender, tiles, boardBlock }
}

const file = (name: string, type: string) => new File(['x'], name, { type })

describe('the mood page', () => {
  it('is page 4 of the binder: the invitation, back to the world, on to the notes', () => {
    const { onTab, onDone, container } = board()
    expect(container.querySelector('.inside-tab.is-tab-4')!.getAttribute('aria-current')).toBe('page')
    expect(container.querySelector('.inside-page-left .eyebrow')!.textContent).toBe('MOOD BOARD')
    expect(container.querySelector('h2.cast-prompt')!.textContent).toBe(
      'Add images that capture the feel of your story: places, faces, colors, art.',
    )
    fireEvent.click(screen.getByRole('button', { name: 'World' }))
    expect(onTab).toHaveBeenCalledWith(3)
    fireEvent.click(screen.getByRole('button', { name: 'On to your notes' }))
    expect(onDone).toHaveBeenCalled()
  })

  it.each([
    { count: 0, after: null },
    { count: 5, after: null },
    { count: 6, after: 5 },
    { count: 8, after: 5 },
  ])('with $count pictures puts the Board marker after picture $after', ({ count, after }) => {
    const { container } = board({ count })
    const kinds = Array.from(container.querySelector('.mood-grid')!.children).map((child) => child.className.split(' ')[0])
    const expected = Array<string>(count).fill('mood-tile')
    if (after !== null) expected.splice(after, 0, 'card-board-note')
    expect(kinds).toEqual([...expected, 'card-add'])
    if (after !== null) expect(container.querySelector('.card-board-note')!.textContent).toBe('the first five appear on your Board')
  })

  it('names each tile and its picture by its place', () => {
    const { tiles } = board({ count: 2 })
    expect(tiles().map((tile) => [tile.getAttribute('aria-label'), tile.tabIndex, tile.querySelector('img')!.alt])).toEqual([
      ['See picture 1 whole', 0, 'Picture 1'],
      ['See picture 2 whole', 0, 'Picture 2'],
    ])
    expect(tiles()[1].querySelector('img')!.getAttribute('src')).toBe('blob:1')
    expect(tiles()[1].querySelector('img')!.draggable).toBe(false)
  })
})

describe('deleting a picture', () => {
  it('takes a second press on the changed item', () => {
    const { onDelete } = board()
    fireEvent.click(screen.getByRole('button', { name: 'More options for picture 2' }))
    expect(screen.queryByRole('dialog')).toBeNull()
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete picture' }))
    expect(onDelete).not.toHaveBeenCalled()
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete it for good' }))
    expect(onDelete).toHaveBeenCalledWith('m1')
    expect(screen.queryByRole('dialog')).toBeNull()
  })

  it('starts again at the first step after Escape', () => {
    board()
    fireEvent.click(screen.getByRole('button', { name: 'More options for picture 1' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete picture' }))
    fireEvent.keyDown(document, { key: 'Escape' })
    fireEvent.click(screen.getByRole('button', { name: 'More options for picture 1' }))
    screen.getByRole('menuitem', { name: 'Delete picture' })
  })
})

describe('the viewer', () => {
  it('opens on a click, focuses Close, and closes on Escape with the focus back on the tile', () => {
    const { tiles } = board()
    tiles()[1].focus()
    fireEvent.click(tiles()[1])
    const viewer = screen.getByRole('dialog')
    expect(viewer.parentElement).toBe(document.body)
    expect(viewer.querySelector('.mood-viewer-frame')!.getAttribute('src')).toBe('blob:1')
    expect(viewer.querySelector('.mood-viewer-frame')!.getAttribute('alt')).toBe('')
    const close = screen.getByRole('button', { name: 'Close' })
    expect(close.title).toBe('Close')
    expect(document.activeElement).toBe(close)
    fireEvent.keyDown(document.body, { key: 'Escape' })
    expect(screen.queryByRole('dialog')).toBeNull()
    expect(document.activeElement).toBe(tiles()[1])
  })

  it.each(['the picture', 'the close button', 'the scrim'])('closes on a click on %s', (what) => {
    const { tiles } = board()
    fireEvent.click(tiles()[0])
    const viewer = screen.getByRole('dialog')
    const target = { 'the picture': viewer.querySelector('img')!, 'the close button': viewer.querySelector('button')!, 'the scrim': viewer }[what]!
    fireEvent.click(target)
    expect(screen.queryByRole('dialog')).toBeNull()
  })

  it('opens on Enter or Space on the tile itself, not on its menu button', () => {
    const { tiles } = board()
    for (const key of ['Enter', ' ']) {
      const pressed = fireEvent.keyDown(tiles()[2], { key })
      expect(pressed).toBe(false)
      screen.getByRole('dialog')
      fireEvent.keyDown(document, { key: 'Escape' })
    }
    fireEvent.keyDown(screen.getByRole('button', { name: 'More options for picture 3' }), { key: 'Enter' })
    expect(screen.queryByRole('dialog')).toBeNull()
  })

  it('goes when its picture leaves the list', () => {
    const { tiles, rerender } = board()
    fireEvent.click(tiles()[1])
    screen.getByRole('dialog')
    rerender({ mood: pictures(3).filter((picture) => picture.id !== 'm0') })
    screen.getByRole('dialog')
    rerender({ mood: pictures(3).filter((picture) => picture.id !== 'm1') })
    expect(screen.queryByRole('dialog')).toBeNull()
  })
})

describe('reordering by drag', () => {
  it('marks the dragged tile and the one under it, moves on the drop, and clears the marks', () => {
    const { tiles, onMove, onAddPictures, boardBlock } = board()
    const data = transfer()
    fireEvent.dragStart(tiles()[0], { dataTransfer: data })
    expect(data.types).toEqual(['application/x-velloquine-reorder'])
    expect(data.effectAllowed).toBe('move')
    const over = fireEvent.dragOver(tiles()[2], { dataTransfer: data })
    expect(over).toBe(false)
    expect(tiles()[0].classList.contains('is-dragging')).toBe(true)
    expect(tiles()[2].classList.contains('is-drop-target')).toBe(true)
    expect(boardBlock.classList.contains('is-files-over')).toBe(false)
    fireEvent.drop(tiles()[2], { dataTransfer: data })
    fireEvent.dragEnd(tiles()[0], { dataTransfer: data })
    expect(onMove).toHaveBeenCalledWith(0, 2)
    expect(onAddPictures).not.toHaveBeenCalled()
    expect(imported.batches).toEqual([])
    expect(tiles().filter((tile) => /is-(dragging|drop-target)/.test(tile.className))).toEqual([])
  })

  it('does not move a tile dropped on itself', () => {
    const { tiles, onMove } = board()
    const data = transfer()
    fireEvent.dragStart(tiles()[1], { dataTransfer: data })
    fireEvent.dragOver(tiles()[1], { dataTransfer: data })
    expect(tiles()[1].classList.contains('is-drop-target')).toBe(false)
    fireEvent.drop(tiles()[1], { dataTransfer: data })
    fireEvent.dragEnd(tiles()[1], { dataTransfer: data })
    expect(onMove).not.toHaveBeenCalled()
  })
})

describe('pictures coming in', () => {
  it('from a file drop anywhere on the board: the overlay while over, only the pictures, in order', async () => {
    const { tiles, boardBlock, onAddPictures, container } = board()
    const files = [file('a.png', 'image/png'), file('notes.txt', 'text/plain'), file('b.jpg', 'image/jpeg')]
    const data = transfer(['Files'], files)
    // Passing over a tile is no reorder.
    expect(fireEvent.dragOver(tiles()[1], { dataTransfer: data })).toBe(false)
    expect(tiles()[1].classList.contains('is-drop-target')).toBe(false)
    expect(boardBlock.classList.contains('is-files-over')).toBe(true)
    expect(container.querySelector('.mood-drop-overlay')!.textContent).toBe('Drop to add')
    // Moving within the board keeps the mark; leaving it clears it.
    const leave = (from: Element, to: Element) => {
      const event = createEvent.dragLeave(from, { dataTransfer: data })
      Object.defineProperty(event, 'relatedTarget', { value: to })
      fireEvent(from, event)
    }
    leave(tiles()[1], tiles()[2])
    expect(boardBlock.classList.contains('is-files-over')).toBe(true)
    leave(boardBlock, document.body)
    expect(boardBlock.classList.contains('is-files-over')).toBe(false)
    fireEvent.dragOver(boardBlock, { dataTransfer: data })
    fireEvent.drop(tiles()[0], { dataTransfer: data })
    expect(container.querySelector('.mood-drop-overlay')).toBeNull()
    await waitFor(() => expect(onAddPictures).toHaveBeenCalledWith(['data:a.png', 'data:b.jpg']))
    expect(imported.batches).toEqual([['a.png', 'b.jpg']])
  })

  it('takes no drag that is not of files', () => {
    const { boardBlock } = board()
    expect(fireEvent.dragOver(boardBlock, { dataTransfer: transfer(['text/plain']) })).toBe(true)
    expect(boardBlock.classList.contains('is-files-over')).toBe(false)
  })

  it('from the add tile: the chosen pictures, the input cleared; a damaged one is left out', async () => {
    const { container, onAddPictures } = board()
    const input = container.querySelector<HTMLInputElement>('input[type=file]')!
    expect([input.accept, input.multiple, input.hidden]).toEqual(['image/*', true, true])
    const opened = vi.spyOn(input, 'click').mockImplementation(() => {})
    fireEvent.click(screen.getByRole('button', { name: 'Add pictures' }))
    expect(opened).toHaveBeenCalled()
    fireEvent.change(input, { target: { files: [file('c.webp', 'image/webp'), file('bad.png', 'image/png'), file('d.gif', 'image/gif')] } })
    expect(input.value).toBe('')
    await waitFor(() => expect(onAddPictures).toHaveBeenCalledWith(['data:c.webp', 'data:d.gif']))
  })

  it('adds nothing when no chosen picture can be read', async () => {
    const { container, onAddPictures } = board()
    const input = container.querySelector<HTMLInputElement>('input[type=file]')!
    fireEvent.change(input, { target: { files: [file('bad.png', 'image/png')] } })
    await waitFor(() => expect(imported.batches).toEqual([['bad.png']]))
    await act(async () => {})
    expect(onAddPictures).not.toHaveBeenCalled()
  })

  const paste = (target: EventTarget, files: File[]) => {
    const event = new Event('paste', { bubbles: true, cancelable: true })
    Object.defineProperty(event, 'clipboardData', { value: { files, types: files.length ? ['Files'] : ['text/plain'] } })
    target.dispatchEvent(event)
    return event
  }

  it('from a paste outside the fields, with its default suppressed; a paste of text is left alone', async () => {
    const { onAddPictures, unmount } = board()
    const pasted = paste(document.body, [file('shot.png', 'image/png'), file('notes.txt', 'text/plain')])
    expect(pasted.defaultPrevented).toBe(true)
    await waitFor(() => expect(onAddPictures).toHaveBeenCalledWith(['data:shot.png']))
    expect(paste(document.body, []).defaultPrevented).toBe(false)
    unmount()
    // The listener goes with the board.
    paste(document.body, [file('late.png', 'image/png')])
    expect(imported.batches).toEqual([['shot.png']])
  })

  it('not from a paste into the mix fields', () => {
    const { container } = board()
    for (const field of container.querySelectorAll('.mood-mix input')) {
      expect(paste(field, [file('shot.png', 'image/png')]).defaultPrevented).toBe(false)
    }
    expect(imported.batches).toEqual([])
  })
})

describe('the mix', () => {
  const open = () => screen.getByRole('button', { name: 'Open' }) as HTMLButtonElement

  it('names the mix, with the default name of the title standing in', () => {
    const { onPlaylist, rerender } = board({ playlist: { url: '', label: 'Late Drive' } })
    const name = screen.getByRole('textbox', { name: 'MIX NAME' }) as HTMLInputElement
    expect([name.value, name.maxLength, name.placeholder]).toEqual(['Late Drive', 20, 'Harbour Lights MIX'])
    fireEvent.change(name, { target: { value: '' } })
    expect(onPlaylist).toHaveBeenCalledWith({ label: '' })
    rerender({ playlist: { url: '', label: '' }, title: 'The Unbearable Harbour Lights' })
    expect(name.placeholder).toBe('MIX')
  })

  it.each([
    { url: '', enabled: false, error: false },
    { url: '   ', enabled: false, error: false },
    { url: 'https://x', enabled: false, error: true },
    { url: 'ftp://files.example.com', enabled: false, error: true },
    { url: '  https://open.example.com/list ', enabled: true, error: false },
  ])('with the link $url: Open enabled $enabled, the error line $error', ({ url, enabled, error }) => {
    const { container } = board({ playlist: { url, label: '' } })
    expect(open().disabled).toBe(!enabled)
    const line = container.querySelector('.mood-mix-error')
    expect(line?.textContent ?? null).toBe(error ? "That doesn't look like a link yet. It should start with https://" : null)
  })

  it('takes a typed link, and opens the trimmed one', async () => {
    const native = fakeNativeSide({ 'plugin:opener|open_url': () => null })
    try {
      const { onPlaylist } = board({ playlist: { url: '  https://open.example.com/list ', label: '' } })
      const link = screen.getByRole('textbox', { name: 'PLAYLIST LINK · ANY SERVICE' }) as HTMLInputElement
      expect([link.id, link.placeholder, link.hasAttribute('data-paste-ignore')]).toEqual([
        'playlist-link',
        'paste a Spotify, Apple Music or YouTube link',
        true,
      ])
      fireEvent.change(link, { target: { value: 'https://a.b' } })
      expect(onPlaylist).toHaveBeenCalledWith({ url: 'https://a.b' })
      fireEvent.click(open())
      await waitFor(() => expect(native.calls).toContainEqual(['plugin:opener|open_url', { url: 'https://open.example.com/list' }]))
    } finally {
      delete window.__VELLOQUINE__
    }
  })

  it('puts the focus on the link when asked, also when asked later', () => {
    board({ focusLink: true })
    expect(document.activeElement?.id).toBe('playlist-link')
    cleanup()
    const { rerender } = board()
    expect(document.activeElement?.id).not.toBe('playlist-link')
    rerender({ focusLink: true })
    expect(document.activeElement?.id).toBe('playlist-link')
  })
})
