// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { type CastMember, newCastMember, newPlace, type Place } from '../../book/model'
import * as pictures from '../../book/pictures'
import { uiStrings } from '../../strings'
import { CastPage } from '../../screens/cast/CastPage'
import { WorldPage } from '../../screens/world/WorldPage'

vi.mock('../../book/pictures', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../book/pictures')>()
  return { ...actual, importImages: vi.fn(actual.importImages) }
})

afterEach(cleanup)

type Card = CastMember | Place

function callbacks() {
  let pictureNumber = 0
  return {
    onSelect: vi.fn(),
    onAdd: vi.fn(),
    onChange: vi.fn(),
    onAddImage: vi.fn(() => `picture-${++pictureNumber}`),
    onMove: vi.fn(),
    onDelete: vi.fn(),
    onTab: vi.fn(),
    onDone: vi.fn(),
  }
}

const pages = [
  {
    page: 'cast',
    card: (name: string): Card => ({ ...newCastMember(), name }),
    show: (card: Card, selectedId: string | null, calls: ReturnType<typeof callbacks>) => (
      <CastPage cast={[card as CastMember]} selectedId={selectedId} images={{}} builtPages={[1, 2, 3, 4, 5]} {...calls} />
    ),
    prompt: uiStrings.cast.prompt,
  },
  {
    page: 'world',
    card: (name: string): Card => ({ ...newPlace(), name }),
    show: (card: Card, selectedId: string | null, calls: ReturnType<typeof callbacks>) => (
      <WorldPage world={[card as Place]} selectedId={selectedId} images={{}} builtPages={[1, 2, 3, 4, 5]} {...calls} />
    ),
    prompt: uiStrings.world.prompt,
  },
]

// The file chooser as the web engine runs it: choosing the file that the
// input already holds is no change, so no change event fires.
function fileChooser(input: HTMLInputElement) {
  let chosen: File[] = []
  Object.defineProperty(input, 'files', { configurable: true, get: () => chosen })
  Object.defineProperty(input, 'value', {
    configurable: true,
    get: () => (chosen.length ? `C:\\fakepath\\${chosen[0].name}` : ''),
    set: (value: string) => {
      if (value === '') chosen = []
    },
  })
  return (file: File) => {
    if (chosen[0] === file) return
    chosen = [file]
    fireEvent.change(input)
  }
}

const settle = () => act(() => new Promise((done) => setTimeout(done, 0)))

describe.each(pages)('the $page page', ({ card, show, prompt }) => {
  beforeEach(() => {
    vi.mocked(pictures.importImages).mockClear()
  })

  it('imports the same picture file chosen twice in a row twice', async () => {
    vi.mocked(pictures.importImages).mockImplementation(async (files) => files.map(() => 'data:image/webp;base64,UklGRg=='))
    const member = card('Mara')
    const calls = callbacks()
    const { container } = render(show(member, member.id, calls))
    const choose = fileChooser(container.querySelector('input[type=file]')!)
    const photo = new File([new Uint8Array([1, 2, 3])], 'mara.png', { type: 'image/png' })
    choose(photo)
    await settle()
    choose(photo)
    await settle()
    expect(vi.mocked(pictures.importImages).mock.calls).toEqual([[[photo]], [[photo]]])
    expect(calls.onAddImage).toHaveBeenCalledTimes(2)
    expect(calls.onChange.mock.calls).toEqual([
      [member.id, { image: 'picture-1' }],
      [member.id, { image: 'picture-2' }],
    ])
  })

  it('leaves the card unchanged when the picture cannot be read, and reports it', async () => {
    vi.mocked(pictures.importImages).mockImplementation((await vi.importActual<typeof pictures>('../../book/pictures')).importImages)
    const reports = vi.fn()
    const stop = pictures.onImportFailure(reports)
    const member = card('Mara')
    const calls = callbacks()
    const { container } = render(show(member, member.id, calls))
    const damaged = new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2])], 'broken.png', { type: 'image/png' })
    fireEvent.change(container.querySelector('input[type=file]')!, { target: { files: [damaged] } })
    await vi.waitFor(() => expect(reports).toHaveBeenCalledOnce())
    await settle()
    stop()
    expect(calls.onAddImage).not.toHaveBeenCalled()
    expect(calls.onChange).not.toHaveBeenCalled()
  })

  it('puts the caret in an empty name, and again whenever the name is emptied', () => {
    const calls = callbacks()
    const named = card('Mara')
    const { rerender } = render(show(named, named.id, calls))
    const name = () => screen.getByRole('textbox', { name: 'Name' })
    expect(document.activeElement).not.toBe(name())
    rerender(show({ ...named, name: '' }, named.id, calls))
    expect(document.activeElement).toBe(name())
    cleanup()
    const blank = card('')
    render(show(blank, blank.id, calls))
    expect(document.activeElement).toBe(name())
  })

  it('shows the invitation when the selection names no card', () => {
    render(show(card('Mara'), 'gone', callbacks()))
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(prompt)
    expect(screen.queryByRole('textbox', { name: 'Name' })).toBeNull()
  })
})

it.each([
  { page: 1, field: 'ROLE IN STORY', typed: 'where it\nall ends \r\n badly', patch: { role: 'where it all ends badly' } },
  { page: 1, field: 'DESCRIPTION', typed: 'Salt.\nGulls.', patch: { description: 'Salt.\nGulls.' } },
  { page: 0, field: 'WANTS MORE THAN ANYTHING', typed: 'to be\nforgiven', patch: { wantsMost: 'to be forgiven' } },
  { page: 0, field: 'EXTERNAL CONFLICT', typed: 'the\n\nsea', patch: { externalConflict: 'the sea' } },
])('a line break typed into $field gives $patch', ({ page, field, typed, patch }) => {
  const { card, show } = pages[page]
  const member = card('Mara')
  const calls = callbacks()
  render(show(member, member.id, calls))
  fireEvent.change(screen.getByLabelText(field), { target: { value: typed } })
  expect(calls.onChange).toHaveBeenCalledExactlyOnceWith(member.id, patch)
})
