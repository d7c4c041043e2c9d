// @vitest-environment jsdom
// Books made by another program, or by hand with sqlite3, in the whole page:
// a book is opened from the start desk through a stand-in for the native
// side, and the screens that show a value are visited. Whatever a field or
// a list holds, every screen shows, nothing is written back for being
// shown, and an edit makes the field the typed text.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { type ReactNode, useEffect } from 'react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'

import { type BookDocument, newBook, newCastMember, newMoodPicture, newPlace } from '../book/model'
import { transfer } from '../fakeDrag'
import { fakeNativeSide } from '../fakeNativeSide'
import { loadNoteEditing } from '../notes/loadNoteEditing'
import { ensureNotes } from '../notes/model'
import { AppShell } from './AppShell'

// The notes editor as a plain text field. Like the editor, it takes its
// content as HTML text and shows nothing for anything else.
vi.mock('../notes/editor/NotesEditor', () => ({
  NotesEditor: ({ html, label, onChange, onReady }: {
    html: unknown
    label: unknown
    onChange: (html: string) => void
    onReady?: (editor: unknown) => void
  }) => {
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a stand-in editor is ready once, as it mounts
    useEffect(() => onReady?.({ isDestroyed: false }), [])
    return (
      <textarea
        className="note-stand-in"
        data-label={typeof label === 'string' ? label : ''}
        defaultValue={typeof html === 'string' ? html : ''}
        onChange={(event) => onChange(event.target.value)}
      />
    )
  },
}))
vi.mock('../notes/editor/NotesToolbar', () => ({ NotesToolbar: () => null }))

// Screens that fail whatever they are given, while their name is in
// `failing`; the real screens otherwise.
const failing = vi.hoisted(() => new Set<string>())
function failingWhileNamed<P extends object>(name: string, Real: (props: P) => ReactNode) {
  return (props: P) => {
    if (failing.has(name)) throw new Error(`the ${name} fails`)
    return <Real {...props} />
  }
}
vi.mock('../screens/board/Board', async (original) => {
  const real = await original<typeof import('../screens/board/Board')>()
  return { ...real, Board: failingWhileNamed('board', real.Board) }
})
vi.mock('../screens/cast/CastPage', async (original) => {
  const real = await original<typeof import('../screens/cast/CastPage')>()
  return { ...real, CastPage: failingWhileNamed('cast', real.CastPage) }
})
vi.mock('../screens/cover/Cover', async (original) => {
  const real = await original<typeof import('../screens/cover/Cover')>()
  return { ...real, Cover: failingWhileNamed('cover', real.Cover) }
})
vi.mock('../screens/focus/FocusWindow', async (original) => {
  const real = await original<typeof import('../screens/focus/FocusWindow')>()
  return { ...real, FocusWindow: failingWhileNamed('focus', real.FocusWindow) }
})

const MARA = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b01'
const IVO = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b02'
const HARBOUR = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b03'
const LIGHTHOUSE = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b04'
const PORTRAIT = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b05'
const SEA = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b06'
const ROPE = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b07'
const SEA_PICTURE = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b08'
const ROPE_PICTURE = '2b8f3f61-0c1e-4d6e-9a41-5f0e7c2a1b09'
const bookPath = '/home/ann/Books/Salt Roads.velloquine'
// Display URLs are the stored pictures themselves when they are not data URLs.
const images = { [PORTRAIT]: 'blob:portrait', [SEA]: 'blob:sea', [ROPE]: 'blob:rope' }

type Stored = Record<string, unknown>

// A book as the program would have saved it: two of each kind of card,
// two pictures, a mix, a story in three steps and its notes complete, the
// card notes unfolded.
function savedBook(): Stored {
  const card = { ...newCastMember(), createdAt: '2026-03-01T09:00:00.000Z', updatedAt: '2026-03-01T09:00:00.000Z' }
  const place = { ...newPlace(), createdAt: '2026-03-01T09:00:00.000Z', updatedAt: '2026-03-01T09:00:00.000Z' }
  const book: BookDocument = ensureNotes({
    ...newBook(4),
    workingTitle: 'Salt Roads',
    author: 'Ann Lee',
    ostrel: 'Simplify.',
    ostrelScreenSeen: true,
    story: {
      sentence: 'A keeper counts ships.',
      twoSentences: 'A keeper counts ships. One is missing.',
      paragraph: 'A keeper counts ships. One is missing. She rows out.',
      firstLine: '',
    },
    cast: [
      { ...card, id: MARA, name: 'Mara Quell', role: 'the keeper', image: PORTRAIT, wantsMost: 'quiet', internalConflict: 'fear', externalConflict: 'the storm' },
      { ...card, id: IVO, name: 'Ivo Brandt', role: 'her brother', position: 1 },
    ],
    selectedCastId: MARA,
    world: [
      { ...place, id: HARBOUR, name: 'The Harbour', role: 'where it starts', description: 'Cold and loud.' },
      { ...place, id: LIGHTHOUSE, name: 'The Lighthouse', role: 'where it ends', description: 'Tall.', position: 1 },
    ],
    selectedPlaceId: HARBOUR,
    mood: [
      { ...newMoodPicture(SEA), id: SEA_PICTURE },
      { ...newMoodPicture(ROPE), id: ROPE_PICTURE, position: 1 },
    ],
    playlist: { url: 'https://example.com/mix', label: 'Sea Mix' },
  })
  const notes = book.notes.map((note) => (note.linkedCardId ? { ...note, open: true } : note))
  const { images: _pictures, ...state } = { ...book, notes }
  return JSON.parse(JSON.stringify(state))
}

const missing = Symbol('missing')
type Path = readonly (string | number)[]

function put(state: Stored, path: Path, value: unknown): Stored {
  let at = state as Record<string | number, unknown>
  for (const key of path.slice(0, -1)) at = at[key] as Record<string | number, unknown>
  const last = path[path.length - 1]
  if (value === missing) delete at[last]
  else at[last] = value
  return state
}

function read(book: unknown, path: Path): unknown {
  return path.reduce<unknown>((at, key) => (at as Record<string | number, unknown>)[key], book)
}

function deep(levels: number): unknown {
  let value: unknown = ['the bottom']
  for (let i = 0; i < levels; i++) value = [value]
  return value
}

// The native side as far as opening books goes: the book on the recent
// list, and others that the open dialog may be made to choose.
function nativeSide(state: Stored, others: Record<string, Stored> = {}) {
  const books: Record<string, Stored> = { ...others, [bookPath]: state }
  const native = fakeNativeSide({
    recent_books: () => [{ path: bookPath, title: 'Salt Roads', author: '', openedAt: '' }],
    next_wip_number: () => 2,
    book_open: (args) => ({ state: JSON.stringify(books[args.path as string]), images }),
    'plugin:dialog|open': () => null,
    book_save: () => null,
    set_notebook_menu: () => null,
  })
  return {
    ...native,
    menu: (id: string) => native.send('menu', id),
    chooseInOpenDialog: (path: string) => native.answer('plugin:dialog|open', () => path),
  }
}

const current = () => (window.__velloquineTest as { book: BookDocument }).book
const one = (selector: string) => document.querySelector<HTMLElement>(selector)
const all = (selector: string) => Array.from(document.querySelectorAll<HTMLElement>(selector))
const text = (selector: string) => one(selector)?.textContent ?? ''
const value = (selector: string, at = 0) => (all(selector)[at] as HTMLInputElement | undefined)?.value ?? null

type ScreenName = 'fresh' | 'story' | 'cast' | 'world' | 'mood' | 'notes' | 'board' | 'focus' | 'ostrel'
const order: readonly ScreenName[] = ['fresh', 'story', 'cast', 'world', 'mood', 'notes', 'board', 'focus', 'ostrel']
const tabs: Partial<Record<ScreenName, number>> = { story: 1, cast: 2, world: 3, mood: 4, notes: 5 }
const landmarks: Record<ScreenName, string> = {
  fresh: '.fresh-desk',
  story: '.inside-tab.is-tab-1.is-current',
  cast: '.inside-tab.is-tab-2.is-current',
  world: '.inside-tab.is-tab-3.is-current',
  mood: '.inside-tab.is-tab-4.is-current',
  notes: '.notes-sheet',
  board: '.board',
  focus: '.focus-window',
  ostrel: '.ostrel-card',
}
const fallback = '.screen-trouble'

// Opens the book from the start desk; the page then stands on its cover.
// `go` walks the screens in the order above (the focus card entered from
// the Board and left back to it, the ostrel screen last: leaving it
// changes the book).
async function openBook(state: Stored, others: Record<string, Stored> = {}) {
  const native = nativeSide(state, others)
  window.__VELLOQUINE_E2E__ = true
  render(<AppShell />)
  fireEvent.click(await screen.findByRole('button', { name: 'Salt Roads' }))
  await waitFor(() => expect((window.__velloquineTest as { screen: string }).screen).toBe('fresh'))
  const opened = current()
  let here: ScreenName = 'fresh'

  const arrive = async (to: ScreenName) => {
    await waitFor(() => expect(one(landmarks[to]) ?? one(fallback)).not.toBeNull())
    here = to
  }
  const go = async (to: ScreenName) => {
    if (to === here) return
    const tab = tabs[to]
    if (tab !== undefined) {
      if (here === 'fresh') fireEvent.click(screen.getByRole('button', { name: 'Open Notebook' }))
      else if (tabs[here] === undefined) fireEvent.click(screen.getByRole('button', { name: 'Notebook' }))
      await waitFor(() => expect(one('.inside-tabs')).not.toBeNull())
      const button = one(`.inside-tab.is-tab-${tab}`)!
      if (!button.classList.contains('is-current')) fireEvent.click(button)
    } else if (to === 'board') {
      if (here === 'focus') fireEvent.click(screen.getByRole('button', { name: 'Back to the full Notebook' }))
      else fireEvent.click(screen.getByRole('button', { name: 'Board' }))
    } else if (to === 'focus') {
      await go('board')
      fireEvent.click(screen.getByRole('button', { name: 'Focus' }))
    } else if (to === 'ostrel') {
      await go('board')
      fireEvent.click(one('.board-ostrel')!)
    }
    await arrive(to)
  }
  return { native, opened, go }
}

// The notes screen on one of its sections.
function section(name: string) {
  fireEvent.click(screen.getByRole('button', { name }))
}

// Double-click, type, Enter: an in-place edit.
function editInPlace(selector: string, typed: string) {
  fireEvent.doubleClick(one(selector)!)
  const input = one('.editable-input') as HTMLInputElement
  fireEvent.change(input, { target: { value: typed } })
  fireEvent.keyDown(input, { key: 'Enter' })
}

function type(selector: string, typed: string, at = 0) {
  fireEvent.change(all(selector)[at], { target: { value: typed } })
}

beforeEach(() => {
  localStorage.clear()
  document.documentElement.removeAttribute('data-notebook')
})
afterEach(async () => {
  // A save still waiting for its delay goes to this test's native side, not
  // to the next test's.
  const file = (window.__velloquineTest as { file?: { flush?: () => Promise<void> } } | undefined)?.file
  await Promise.race([file?.flush?.().catch(() => {}), new Promise((done) => setTimeout(done, 1000))])
  cleanup()
  failing.clear()
  delete window.__VELLOQUINE__
  delete window.__VELLOQUINE_E2E__
  delete window.__velloquineTest
})

// Where a value shows: the screen, and the text seen there for the value's
// text `s` (a text as stored, a number or boolean as written, else empty).
type View = { on: ScreenName; before?: () => void; seen: () => string | null; expect: (s: string) => string | null }
type Field = {
  name: string
  path: Path
  // What the field shows when the key is missing from the stored book.
  whenMissing?: string
  // Values this field may hold besides the odd values of every field.
  extra?: [string, unknown, string][]
  // What the program keeps in step with the field: a card note's title is
  // its card's name.
  inStep?: (state: Stored, s: string) => void
  views: View[]
  edit?: { on: ScreenName; before?: () => void; run: () => void; typed: unknown }
}

const upper = (s: string) => s.trim().toUpperCase()
const orUnnamed = (s: string) => s.trim() || 'Unnamed'
const inCast = () => section('Your Cast')
const inWorld = () => section('Your World')
const noteLines = (at: number) => () => value('.notes-toggle .notes-line-input', at)

const fields: Field[] = [
  {
    name: 'the working title',
    path: ['workingTitle'],
    whenMissing: 'WIP No. 04',
    views: [
      { on: 'fresh', seen: () => text('h1.fresh-title'), expect: (s) => s },
      { on: 'mood', seen: () => one('.mood-mix-name-input')!.getAttribute('placeholder'), expect: (s) => (s.trim() === '' ? ' MIX' : `${s} MIX`) },
      { on: 'board', seen: () => text('h1.board-title'), expect: (s) => s },
      { on: 'focus', seen: () => text('.focus-window-title'), expect: (s) => s },
    ],
    edit: { on: 'fresh', run: () => editInPlace('h1.fresh-title', 'Harbour Lights'), typed: 'Harbour Lights' },
  },
  {
    name: 'the author',
    path: ['author'],
    views: [
      { on: 'fresh', seen: () => text('.fresh-author'), expect: (s) => upper(s) || 'YOUR NAME' },
      { on: 'board', seen: () => text('.board-author'), expect: (s) => `BY ${upper(s) || 'YOUR NAME'}` },
    ],
    edit: { on: 'fresh', run: () => editInPlace('.fresh-author', 'Ivo Brandt'), typed: 'Ivo Brandt' },
  },
  {
    name: 'the WIP number',
    path: ['wipNumber'],
    whenMissing: '1',
    extra: [['a text', '7', '7']],
    views: [{ on: 'fresh', seen: () => text('.fresh-wip'), expect: (s) => (s === '' ? '' : `WIP · NO. ${s.padStart(2, '0')}`) }],
    edit: { on: 'fresh', run: () => editInPlace('.fresh-wip', '9'), typed: 9 },
  },
  {
    name: 'the ostrel',
    path: ['ostrel'],
    views: [
      { on: 'board', seen: () => text('.board-ostrel'), expect: (s) => (s === '' ? 'Add a ostrel' : s.toUpperCase()) },
      { on: 'focus', seen: () => text('.focus-window-ostrel'), expect: (s) => s.toUpperCase() },
      { on: 'ostrel', seen: () => value('#ostrel-own'), expect: (s) => s },
    ],
    edit: {
      on: 'ostrel',
      run: () => {
        type('#ostrel-own', 'Keep the light')
        fireEvent.click(screen.getByRole('button', { name: 'Set my ostrel' }))
      },
      typed: 'Keep the light',
    },
  },
  {
    name: 'the story in a sentence',
    path: ['story', 'sentence'],
    views: [
      { on: 'story', seen: () => value('.story-step[data-step="0"] textarea'), expect: (s) => s },
      { on: 'board', seen: () => text('.board-sentence'), expect: (s) => s.trim() || 'Your story in a sentence goes here.' },
    ],
    edit: { on: 'story', run: () => type('.story-step[data-step="0"] textarea', 'The sea keeps time.'), typed: 'The sea keeps time.' },
  },
  {
    name: 'the story in two sentences',
    path: ['story', 'twoSentences'],
    views: [{ on: 'story', seen: () => value('.story-step[data-step="1"] textarea'), expect: (s) => s }],
    edit: {
      on: 'story',
      run: () => {
        fireEvent.click(one('.story-step[data-step="1"] .story-step-label')!)
        type('.story-step[data-step="1"] textarea', 'Two ships. One sinks.')
      },
      typed: 'Two ships. One sinks.',
    },
  },
  {
    name: 'the story in a paragraph',
    path: ['story', 'paragraph'],
    views: [
      { on: 'story', seen: () => value('.story-step[data-step="2"] textarea'), expect: (s) => s },
      { on: 'notes', before: () => section('Synopsis'), seen: () => value('.notes-paragraph textarea'), expect: (s) => s },
    ],
    edit: { on: 'notes', before: () => section('Synopsis'), run: () => type('.notes-paragraph textarea', 'All of it.'), typed: 'All of it.' },
  },
  {
    name: 'a cast member’s name',
    path: ['cast', 0, 'name'],
    inStep: (state, s) => put(state, ['notes', 6, 'title'], s.trim()),
    views: [
      { on: 'cast', seen: () => value('.cast-name'), expect: (s) => s },
      { on: 'cast', seen: () => text('.card-tile-name'), expect: orUnnamed },
      { on: 'notes', before: inCast, seen: () => text('.notes-toggle-title'), expect: orUnnamed },
      { on: 'notes', before: inCast, seen: noteLines(0), expect: (s) => s },
      { on: 'board', seen: () => one('.board-cast .board-person')!.getAttribute('aria-label'), expect: orUnnamed },
      { on: 'focus', seen: () => one('.focus-window-chip')!.getAttribute('aria-label'), expect: orUnnamed },
    ],
    edit: { on: 'cast', run: () => type('.cast-name', 'Mara Lind'), typed: 'Mara Lind' },
  },
  {
    name: 'a cast member’s role',
    path: ['cast', 0, 'role'],
    views: [
      { on: 'cast', seen: () => value('.cast-role'), expect: (s) => s },
      { on: 'cast', seen: () => one('.card-tile')!.querySelector('.card-tile-role')?.textContent ?? '', expect: (s) => s.trim() },
      { on: 'notes', before: inCast, seen: noteLines(1), expect: (s) => s },
    ],
    edit: { on: 'cast', run: () => type('.cast-role', 'the new keeper'), typed: 'the new keeper' },
  },
  ...(['wantsMost', 'internalConflict', 'externalConflict'] as const).map<Field>((key, at) => ({
    name: `a cast member’s ${key}`,
    path: ['cast', 0, key],
    views: [
      { on: 'cast', seen: () => value('.cast-question-input', at), expect: (s) => s },
      { on: 'notes', before: inCast, seen: noteLines(2 + at), expect: (s) => s },
    ],
    edit: { on: 'cast', run: () => type('.cast-question-input', 'to be heard', at), typed: 'to be heard' },
  })),
  {
    name: 'a place’s name',
    path: ['world', 0, 'name'],
    inStep: (state, s) => put(state, ['notes', 8, 'title'], s.trim()),
    views: [
      { on: 'world', seen: () => value('.cast-name'), expect: (s) => s },
      { on: 'world', seen: () => text('.card-tile-name'), expect: orUnnamed },
      { on: 'notes', before: inWorld, seen: noteLines(0), expect: (s) => s },
      { on: 'board', seen: () => one('.board-world .board-person')?.getAttribute('aria-label') ?? null, expect: (s) => (s.trim() === '' ? 'The Lighthouse' : s.trim()) },
    ],
    edit: { on: 'world', run: () => type('.cast-name', 'The Quay'), typed: 'The Quay' },
  },
  {
    name: 'a place’s role',
    path: ['world', 0, 'role'],
    views: [
      { on: 'world', seen: () => value('.cast-question-input'), expect: (s) => s },
      { on: 'notes', before: inWorld, seen: noteLines(1), expect: (s) => s },
    ],
    edit: { on: 'world', run: () => type('.cast-question-input', 'where they meet'), typed: 'where they meet' },
  },
  {
    name: 'a place’s description',
    path: ['world', 0, 'description'],
    views: [
      { on: 'world', seen: () => value('.world-description-input'), expect: (s) => s },
      { on: 'notes', before: inWorld, seen: noteLines(2), expect: (s) => s },
    ],
    edit: { on: 'world', run: () => type('.world-description-input', 'Salt on everything.'), typed: 'Salt on everything.' },
  },
  {
    name: 'the mix link',
    path: ['playlist', 'url'],
    views: [
      { on: 'mood', seen: () => value('#playlist-link'), expect: (s) => s },
      {
        on: 'board',
        seen: () => one('.board-mix')!.getAttribute('aria-label'),
        expect: (s) => (s.startsWith('https://') ? 'Open playlist: Sea Mix' : 'Add a playlist link below'),
      },
    ],
    edit: { on: 'mood', run: () => type('#playlist-link', 'https://example.com/night'), typed: 'https://example.com/night' },
  },
  {
    name: 'the mix name',
    path: ['playlist', 'label'],
    views: [
      { on: 'mood', seen: () => value('.mood-mix-name-input'), expect: (s) => s },
      { on: 'board', seen: () => text('.board-mix span'), expect: (s) => s.trim() || 'Salt Roads MIX' },
      { on: 'focus', seen: () => text('.focus-window-mix-name'), expect: (s) => s.trim() || 'Salt Roads MIX' },
    ],
    edit: { on: 'mood', run: () => type('.mood-mix-name-input', 'Night Mix'), typed: 'Night Mix' },
  },
  {
    name: 'a section note’s title',
    path: ['notes', 0, 'title'],
    views: [{ on: 'notes', before: () => section('Synopsis'), seen: () => one('.notes-scroll .note-stand-in')!.dataset.label!, expect: (s) => s }],
  },
  {
    name: 'a section note’s body',
    path: ['notes', 0, 'body'],
    views: [{ on: 'notes', before: () => section('Synopsis'), seen: () => value('.notes-scroll .note-stand-in'), expect: (s) => s }],
    edit: { on: 'notes', before: () => section('Synopsis'), run: () => type('.notes-scroll .note-stand-in', '<p>Typed</p>'), typed: '<p>Typed</p>' },
  },
  {
    name: 'a card note’s body',
    path: ['notes', 6, 'body'],
    views: [{ on: 'notes', before: inCast, seen: () => value('.notes-toggle .note-stand-in'), expect: (s) => s }],
    edit: { on: 'notes', before: inCast, run: () => type('.notes-toggle .note-stand-in', '<p>More</p>'), typed: '<p>More</p>' },
  },
]

const oddValues: [string, unknown, string][] = [
  ['null', null, ''],
  ['a number', 42, '42'],
  ['a boolean', true, 'true'],
  ['a record', { text: 'not shown' }, ''],
  ['a list', ['not', 'shown'], ''],
  ['missing', missing, ''],
  ['nested deep', deep(2000), ''],
]

const byScreen = <T extends View>(views: T[]) => [...views].sort((a, b) => order.indexOf(a.on) - order.indexOf(b.on))

// The notes editor's chunk is in before the notes show, as the shell's
// fetch ahead has it in the program.
beforeAll(() => loadNoteEditing())

describe('a value that is not text', () => {
  it('is looked for where the book shows its own values', async () => {
    const stored = savedBook()
    expect(read(stored, ['notes', 0, 'kind'])).toBe('synopsis')
    expect([6, 8].map((at) => read(stored, ['notes', at, 'linkedCardId']))).toEqual([MARA, HARBOUR])
    const { go } = await openBook(stored)
    const views = byScreen(fields.flatMap((field) => field.views.map((view) => ({ ...view, field }))))
    for (const { field, ...view } of views) {
      // The base book's ostrel is a preset: its own words are empty.
      if (view.on === 'ostrel') continue
      await go(view.on)
      view.before?.()
      expect([field.name, view.on, view.seen()]).toEqual([field.name, view.on, view.expect(String(read(stored, field.path)))])
    }
  })

  describe.each(fields)('in $name', (field) => {
    it.each([...oddValues, ...(field.extra ?? [])])('shows %s as its text, writes nothing back, and takes an edit', async (_name, odd, shown) => {
      const s = odd === missing && field.whenMissing !== undefined ? field.whenMissing : shown
      const stored = put(savedBook(), field.path, odd)
      field.inStep?.(stored, s)
      const { go, opened } = await openBook(stored)
      for (const view of byScreen(field.views)) {
        await go(view.on)
        view.before?.()
        expect(one(fallback), `${view.on} failed`).toBeNull()
        expect([view.on, view.seen()]).toEqual([view.on, view.expect(s)])
      }
      // Shown, not changed: the document is still the one opened.
      expect(current()).toEqual(opened)

      if (!field.edit) return
      cleanup()
      const again = await openBook(stored)
      await again.go(field.edit.on)
      field.edit.before?.()
      field.edit.run()
      await waitFor(() => expect(read(current(), field.path)).toEqual(field.edit!.typed))
    })
  })
})

// Values that stand for something else: a picture, a step, a style, a
// selected card. Whatever they hold, the screens show, and nothing of the
// book's is found by a name that every object has.
type Reference = { name: string; path: Path; values: [string, unknown][]; checks: [ScreenName, () => void][] }

const pictureIds: [string, unknown][] = [
  ['a number', 42],
  ['a record', { id: PORTRAIT }],
  ['"constructor"', 'constructor'],
  ['"__proto__"', '__proto__'],
  ['"toString"', 'toString'],
  ['missing', missing],
  ['the id of no picture', '7d0d7a57-2f9e-4a5b-8c1e-000000000000'],
]
const noPicture = (element: Element | null | undefined) => {
  expect(element).toBeTruthy()
  expect(element!.querySelector('img')?.getAttribute('src') ?? null).toBeNull()
}

const references: Reference[] = [
  {
    name: 'a cast member’s picture',
    path: ['cast', 0, 'image'],
    values: pictureIds,
    checks: [
      ['cast', () => noPicture(one('.card-tile .card-tile-main'))],
      ['cast', () => expect(one('.cast-photo')!.classList.contains('is-empty')).toBe(true)],
      ['notes', () => (section('Your Cast'), expect(one('.notes-photo')!.classList.contains('is-empty')).toBe(true))],
      ['board', () => noPicture(one('.board-cast .board-person'))],
      ['focus', () => noPicture(one('.focus-window-chip'))],
    ],
  },
  {
    name: 'a mood picture’s picture',
    path: ['mood', 0, 'image'],
    values: pictureIds,
    checks: [
      ['mood', () => noPicture(one('.mood-tile'))],
      ['board', () => noPicture(one('.board-frame'))],
      ['focus', () => noPicture(one('.focus-window-frame'))],
    ],
  },
  {
    name: 'the open story step',
    path: ['storyStep'],
    values: [['past the last', 7], ['below the first', -1], ['a text', '1'], ['null', null], ['a fraction', 1.5], ['a record', { step: 1 }]],
    checks: [['story', () => expect(one('.story-step.is-open')!.dataset.step).toBe('0')]],
  },
  {
    name: 'the binder style',
    path: ['binderStyle'],
    values: [['unknown', 'sepia'], ['a number', 42], ['null', null], ['a record', { id: 'forest' }], ['"constructor"', 'constructor']],
    checks: [['fresh', () => expect(document.documentElement.hasAttribute('data-notebook')).toBe(false)]],
  },
  ...(
    [
      ['the selected cast member', 'selectedCastId', 'cast'],
      ['the selected place', 'selectedPlaceId', 'world'],
    ] as const
  ).map<Reference>(([name, key, on]) => ({
    name,
    path: [key],
    values: [['naming no card', 'c0ffee00-0000-4000-8000-000000000000'], ['a number', 42], ['a record', { id: MARA }], ['"constructor"', 'constructor']],
    checks: [
      [on, () => expect(one('h2.cast-prompt')).not.toBeNull()],
      [on, () => expect(one('.card-tile.is-selected')).toBeNull()],
    ],
  })),
]

describe('a value that names something', () => {
  describe.each(references)('in $name', ({ path, values, checks }) => {
    it.each(values)('holding %s, shows nothing of its own and changes nothing', async (_name, odd) => {
      const { go, opened } = await openBook(put(savedBook(), path, odd))
      for (const [on, check] of [...checks].sort(([a], [b]) => order.indexOf(a) - order.indexOf(b))) {
        await go(on)
        expect(one(fallback), `${on} failed`).toBeNull()
        check()
      }
      expect(current()).toEqual(opened)
    })
  })
})

// What a list may hold besides records, and a record that is no whole card.
const oddItems: [string, unknown][] = [
  ['null', null],
  ['a text', 'a loose line'],
  ['a number', 42],
  ['a list', ['x', 'y']],
  ['nested deep', deep(2000)],
]
const nameless = { role: 'nobody yet' }

// How many of each the screens show: the cast and world tiles, the mood
// tiles, the cards on the Board, the Board's pictures, the cast on the focus
// card and its picture count, and the card notes.
type Counts = Record<string, number | string>
const shownCounts = async (go: (to: ScreenName) => Promise<void>): Promise<Counts> => {
  const counts: Counts = {}
  await go('cast')
  counts.castTiles = all('.card-grid .card-tile').length
  await go('world')
  counts.worldTiles = all('.card-grid .card-tile').length
  await go('mood')
  counts.moodTiles = all('.mood-tile').length
  await go('notes')
  section('Your Cast')
  counts.castNotes = all('.notes-toggle').length
  section('Your World')
  counts.worldNotes = all('.notes-toggle').length
  await go('board')
  counts.boardCast = all('.board-cast .board-person').length
  counts.boardWorld = all('.board-world .board-person').length
  counts.boardPictures = all('.board-frame').length
  await go('focus')
  counts.focusCast = all('.focus-window-chip').length
  counts.focusCount = text('.focus-window-note')
  return counts
}
const countsOfTheBook: Counts = {
  castTiles: 2,
  worldTiles: 2,
  moodTiles: 2,
  castNotes: 2,
  worldNotes: 2,
  boardCast: 2,
  boardWorld: 2,
  boardPictures: 2,
  focusCast: 2,
  focusCount: '1 of 2',
}

describe('a list item that is not a record', () => {
  it.each([
    ['the cast', 'cast', { castTiles: 3 }],
    ['the world', 'world', { worldTiles: 3 }],
    ['the mood board', 'mood', { moodTiles: 3, boardPictures: 3, focusCount: '1 of 3' }],
    ['the notes', 'notes', {}],
  ] as const)('in %s is no card, picture or note on any screen, and is kept as stored', async (_name, list, withNameless) => {
    for (const [name, item] of [...oddItems, ['a record without id or name', nameless] as [string, unknown]]) {
      const stored = savedBook()
      ;(stored[list] as unknown[]).splice(1, 0, item)
      const { go, opened } = await openBook(stored)
      const expected = item === nameless ? { ...countsOfTheBook, ...withNameless } : countsOfTheBook
      expect([name, await shownCounts(go)]).toEqual([name, expected])
      expect(one(fallback)).toBeNull()
      expect(current()).toEqual(opened)
      cleanup()
    }
  })
})

// What a tile's drag hands the page: one transfer for the whole drag.
function drag(from: Element, to: Element) {
  const dataTransfer = transfer()
  fireEvent.dragStart(from, { dataTransfer })
  fireEvent.dragOver(to, { dataTransfer })
  fireEvent.drop(to, { dataTransfer })
  fireEvent.dragEnd(from, { dataTransfer })
}

const oddOf = (list: unknown[]) => list.filter((item) => typeof item !== 'object' || item === null || Array.isArray(item))
const idsOf = (list: unknown[]) => list.map((item) => (item as { id?: unknown } | null)?.id ?? null)
const positionsOf = (list: unknown[]) =>
  list.flatMap((item, index) => (item !== null && typeof item === 'object' && !Array.isArray(item) ? [[(item as { position: number }).position, index]] : []))

describe('cards and pictures among items that are not', () => {
  it('selects, marks, moves and deletes cast cards by their places in the whole list, the other items kept as stored', async () => {
    const stored = savedBook()
    const [mara, ivo] = stored.cast as Stored[]
    const more = ['Tess Arden', 'Jonas Weir', 'Old Rook'].map((name, at) => ({ ...ivo, id: `${IVO.slice(0, -2)}1${at}`, name }))
    const odd = [null, 'a loose line', 42, ['x', 'y'], deep(2000)]
    stored.cast = [mara, odd[0], odd[1], ivo, odd[2], more[0], odd[3], more[1], nameless, more[2], odd[4]]
    const { go } = await openBook(stored)
    await go('cast')
    const tiles = () => all('.card-grid .card-tile')
    const names = () => tiles().map((tile) => tile.querySelector('.card-tile-name')!.textContent)
    expect(names()).toEqual(['Mara Quell', 'Ivo Brandt', 'Tess Arden', 'Jonas Weir', 'Unnamed', 'Old Rook'])
    // The Board marker follows the fourth card with something to show.
    expect(one('.card-board-note')!.previousElementSibling).toBe(tiles()[3])

    // Selecting goes by id; a card without one cannot be selected or deleted.
    fireEvent.click(tiles()[1].querySelector('.card-tile-main')!)
    expect(current().selectedCastId).toBe(IVO)
    fireEvent.click(tiles()[4].querySelector('.card-tile-main')!)
    expect(current().selectedCastId).toBe(IVO)
    expect(tiles()[4].querySelector('.card-menu')).toBeNull()

    // Mara dropped on Ivo takes his place in the whole list.
    drag(tiles()[0], tiles()[1])
    expect(names().slice(0, 2)).toEqual(['Ivo Brandt', 'Mara Quell'])
    expect(oddOf(current().cast)).toEqual(odd)
    expect(idsOf(current().cast).slice(0, 5)).toEqual([null, null, IVO, MARA, null])
    for (const [position, index] of positionsOf(current().cast)) expect(position).toBe(index)

    // Deleting the selected Ivo selects the first card that can be.
    fireEvent.click(screen.getByRole('button', { name: 'More options for Ivo Brandt' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
    expect(names()).toEqual(['Mara Quell', 'Tess Arden', 'Jonas Weir', 'Unnamed', 'Old Rook'])
    expect(oddOf(current().cast)).toEqual(odd)
    expect(current().selectedCastId).toBe(MARA)
    for (const [position, index] of positionsOf(current().cast)) expect(position).toBe(index)
  })

  it('moves and deletes mood pictures by their places in the whole list, the other items kept as stored', async () => {
    const stored = savedBook()
    const [sea, rope] = stored.mood as Stored[]
    const odd = [null, 'a loose line', 42]
    stored.mood = [sea, odd[0], odd[1], rope, odd[2]]
    const { go } = await openBook(stored)
    await go('mood')
    const tiles = () => all('.mood-tile')
    expect(tiles().map((tile) => tile.getAttribute('aria-label'))).toEqual(['See picture 1 whole', 'See picture 2 whole'])

    drag(tiles()[0], tiles()[1])
    expect(idsOf(current().mood)).toEqual([null, null, ROPE_PICTURE, SEA_PICTURE, null])
    expect(oddOf(current().mood)).toEqual(odd)

    fireEvent.click(screen.getByRole('button', { name: 'More options for picture 1' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete picture' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete it for good' }))
    expect(idsOf(current().mood)).toEqual([null, null, SEA_PICTURE, null])
    expect(oddOf(current().mood)).toEqual(odd)
    for (const [position, index] of positionsOf(current().mood)) expect(position).toBe(index)
  })

  it('deletes a place from its note, the other items of the world and of the notes kept as stored', async () => {
    const stored = savedBook()
    const odd = [null, 'a loose line', ['x']]
    ;(stored.world as unknown[]).splice(1, 0, ...odd)
    ;(stored.notes as unknown[]).push(...odd)
    const { go } = await openBook(stored)
    await go('notes')
    section('Your World')
    fireEvent.click(screen.getByRole('button', { name: 'More options for The Harbour' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
    expect(idsOf(current().world)).toEqual([null, null, null, LIGHTHOUSE])
    expect(oddOf(current().world)).toEqual(odd)
    expect(oddOf(current().notes)).toEqual(odd)
    expect(current().notes.some((note) => (note as { linkedCardId?: unknown } | null)?.linkedCardId === HARBOUR)).toBe(false)
    expect(current().selectedPlaceId).toBe(LIGHTHOUSE)
  })
})

describe('a screen that fails', () => {
  beforeEach(() => void vi.spyOn(console, 'error').mockImplementation(() => {}))

  it('gives way to a notice in the binder, and the places switch, the tabs and the menu lead on; nothing is proposed', async () => {
    failing.add('board')
    const { go, opened, native } = await openBook(savedBook())
    await go('story')
    fireEvent.click(screen.getByRole('button', { name: 'Board' }))
    expect((await screen.findByRole('alert')).textContent).toBe('This page couldn’t be shown.')
    expect(one('.board')).toBeNull()
    expect(one('.places-item.is-current')!.textContent).toBe('Board')
    expect(all('.inside-tab').length).toBe(5)
    expect(one('.inside-tab.is-current')).toBeNull()

    // The switch leads to the notebook, a tab to another page.
    fireEvent.click(screen.getByRole('button', { name: 'Notebook' }))
    await waitFor(() => expect(one('.notes-sheet')).not.toBeNull())
    fireEvent.click(screen.getByRole('button', { name: 'Board' }))
    await screen.findByRole('alert')
    fireEvent.click(one('.inside-tab.is-tab-2')!)
    await waitFor(() => expect(one('.card-grid')).not.toBeNull())

    // Going there again tries again.
    failing.delete('board')
    fireEvent.click(screen.getByRole('button', { name: 'Board' }))
    await waitFor(() => expect(one('.board')).not.toBeNull())
    failing.add('board')
    fireEvent.click(one('.board-ostrel')!)
    await waitFor(() => expect(one('.ostrel-card')).not.toBeNull())
    fireEvent.click(screen.getByRole('button', { name: 'Skip for now' }))
    await screen.findByRole('alert')
    expect(current()).toEqual(opened)

    // The menu: back to the notebooks, nothing to save.
    native.menu('your-notebooks')
    await screen.findByPlaceholderText('WIP No. 02')
    expect(native.sent('book_save')).toEqual([])
  })

  it('on a page of the notebook, keeps that page’s tab marked and the others working', async () => {
    failing.add('cast')
    const { go, opened } = await openBook(savedBook())
    await go('story')
    fireEvent.click(one('.inside-tab.is-tab-2')!)
    await screen.findByRole('alert')
    expect(one('.inside-tab.is-current')!.classList.contains('is-tab-2')).toBe(true)
    fireEvent.click(one('.inside-tab.is-tab-3')!)
    await waitFor(() => expect(one('.world-description-input')).not.toBeNull())
    expect(current()).toEqual(opened)
  })

  it('on the cover, is tried again for the next book opened, and from the focus card leads back', async () => {
    failing.add('cover')
    const other = put(savedBook(), ['workingTitle'], 'Tide Tables')
    const { native } = await openBook(savedBook(), { '/home/ann/Books/Tide Tables.velloquine': other })
    expect(one('.fresh-desk')).toBeNull()
    await screen.findByRole('alert')

    failing.delete('cover')
    native.chooseInOpenDialog('/home/ann/Books/Tide Tables.velloquine')
    native.menu('open-notebook')
    await waitFor(() => expect(text('h1.fresh-title')).toBe('Tide Tables'))

    failing.add('focus')
    fireEvent.click(screen.getByRole('button', { name: 'Open Notebook' }))
    await waitFor(() => expect(one('.inside-tabs')).not.toBeNull())
    fireEvent.click(screen.getByRole('button', { name: 'Focus' }))
    await screen.findByRole('alert')
    fireEvent.click(screen.getByRole('button', { name: 'Back to the full Notebook' }))
    await waitFor(() => expect(one('.story-steps')).not.toBeNull())
  })
})
