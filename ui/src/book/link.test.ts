// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { fakeNativeSide } from '../fakeNativeSide'
import { createBookStore } from './bookStore'
import { type BookFileLink, createBookFileLink, type NoticeState } from './link'
import { type BookDocument, newBook, newCastMember } from './model'
import { countPaste, pasteCounter } from './pasteCounter'

// What the native side was asked to save, decoded.
type SaveCall = { path: string; state: Record<string, unknown>; add: Record<string, string>; remove: string[]; changes: string[]; pasted: number }
type SaveRequest = { state: string; add_images: Record<string, string>; remove_images: string[]; changes: string[]; pasted: number }

type StoredBook = { state: string; images: Record<string, string> }

const oldBook: StoredBook = {
  state: JSON.stringify({ workingTitle: 'Opened', senses: 'old', cast: [{ id: 'c', image: 'p1', pinnedToCompanion: true }] }),
  images: { p1: 'data:image/webp;base64,AAAA' },
}

// The native book commands, over the stand-in for the native side: `stored`
// is the book that opens; saves can be held open, or fail with given texts.
function nativeBooks(stored = oldBook) {
  let hold: Promise<void> | null = null
  let failures: string[] = []
  const native = fakeNativeSide({
    book_create: (args) => `${args.path}.velloquine`,
    book_open: () => stored,
    book_save: async () => {
      if (hold) await hold
      const failure = failures.shift()
      if (failure !== undefined) throw failure
      return null
    },
  })
  return {
    native,
    get saves(): SaveCall[] {
      return native.sent('book_save').map((args) => {
        const request = args.request as SaveRequest
        const { add_images: add, remove_images: remove, changes, pasted } = request
        return { path: args.path as string, state: JSON.parse(request.state), add, remove, changes, pasted }
      })
    },
    holdSaves() {
      let release!: () => void
      hold = new Promise((done) => (release = done))
      return () => {
        hold = null
        release()
      }
    },
    failSaves(...texts: string[]) {
      failures = texts
    },
  }
}

const paste = (text: string, into: Element) => countPaste(into, text)

// A link over a store of `initial`: `book()` is the store's book, `notices`
// each notice the link put up or took down.
function linkedBook(initial: BookDocument) {
  const store = createBookStore(initial)
  const link = createBookFileLink(store)
  const notices: (NoticeState | null)[] = []
  let shown: NoticeState | null = null
  link.subscribe(() => {
    if (link.notice() !== shown) notices.push((shown = link.notice()))
  })
  return { store, link, notices }
}

describe('book file link', () => {
  let book: BookDocument
  let link: BookFileLink
  let fake: ReturnType<typeof nativeBooks>
  let notices: (NoticeState | null)[]

  let store: ReturnType<typeof linkedBook>['store']
  const change = (next: BookDocument) => store.set(next)
  const settle = async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve()
  }

  beforeEach(() => {
    vi.useFakeTimers()
    fake = nativeBooks()
    ;({ store, link, notices } = linkedBook(newBook(1)))
    store.watch(() => (book = store.get()))
    book = store.get()
    pasteCounter.reset()
  })
  afterEach(() => {
    vi.useRealTimers()
    delete window.__VELLOQUINE__
  })

  it('saves once, 800 ms after the last change of a burst', async () => {
    await link.create('/books/Novel', book)
    expect(link.path()).toBe('/books/Novel.velloquine')
    for (const title of ['S', 'Sa', 'Sal', 'Salt']) {
      change({ ...book, workingTitle: title })
      await vi.advanceTimersByTimeAsync(500)
    }
    expect(fake.saves).toHaveLength(0)
    await vi.advanceTimersByTimeAsync(300)
    expect(fake.saves).toHaveLength(1)
    expect(fake.saves[0].changes).toEqual(['workingTitle'])
    expect(fake.saves[0].state.workingTitle).toBe('Salt')
    expect(fake.saves[0].state).not.toHaveProperty('images')
  })

  it('sends nothing after opening, and only the playlist for a mix-name edit', async () => {
    const opened = await link.openPath('/books/Old.velloquine')
    expect(opened).not.toBeNull()
    expect(opened).not.toHaveProperty('senses')
    change({ ...book })
    await vi.advanceTimersByTimeAsync(1000)
    expect(fake.saves).toHaveLength(0)
    change({ ...book, playlist: { url: '', label: 'Night MIX' } })
    await vi.advanceTimersByTimeAsync(800)
    expect(fake.saves).toHaveLength(1)
    expect(fake.saves[0]).toMatchObject({ changes: ['playlist'], add: {}, remove: [] })
  })

  it('sends a picture once and removes it once; one added and dropped in between is never sent', async () => {
    await link.create('/books/Novel', book)
    const card = { ...newCastMember(), image: 'p1' }
    change({ ...book, cast: [card], images: { p1: 'data:image/webp;base64,AAAA', loose: 'data:image/webp;base64,BBBB' } })
    await link.flush()
    expect(fake.saves.at(-1)!.add).toEqual({ p1: 'data:image/webp;base64,AAAA' })
    change({ ...book, workingTitle: 'Again' })
    await link.flush()
    expect(fake.saves.at(-1)!.add).toEqual({})
    change({ ...book, cast: [{ ...card, image: 'p2' }], images: { ...book.images, p2: 'data:,' } })
    change({ ...book, cast: [{ ...card, image: null }] })
    await link.flush()
    expect(fake.saves.at(-1)).toMatchObject({ add: {}, remove: ['p1'] })
    change({ ...book, workingTitle: 'Third' })
    await link.flush()
    expect(fake.saves.at(-1)!.remove).toEqual([])
  })

  it('retries a failed save with both edits and the same paste count', async () => {
    await link.create('/books/Novel', book)
    const field = document.createElement('textarea')
    document.body.append(field)
    paste('ab cd', field)
    fake.failSaves('disk full')
    change({ ...book, author: 'Ann' })
    await link.flush()
    expect(notices.at(-1)).toEqual({ text: "Couldn't save: disk full", kind: 'error' })
    change({ ...book, ostrel: 'what the sea keeps' })
    await link.flush()
    expect(fake.saves.at(-1)).toMatchObject({ changes: ['author', 'ostrel'], pasted: 5 })
    expect(pasteCounter.pending()).toBe(0)
  })

  it('keeps pastes made during a save for the next one', async () => {
    await link.create('/books/Novel', book)
    const field = document.createElement('input')
    document.body.append(field)
    paste('12345', field)
    change({ ...book, author: 'A' })
    const release = fake.holdSaves()
    const running = link.flush()
    await settle()
    paste('abcdefghij', field)
    release()
    await running
    expect(fake.saves.at(-1)!.pasted).toBe(5)
    expect(pasteCounter.pending()).toBe(10)
  })

  it('counts pastes into fields only, folding white space', () => {
    const field = document.createElement('div')
    field.setAttribute('contenteditable', 'true')
    const ignored = document.createElement('input')
    ignored.setAttribute('data-paste-ignore', '')
    document.body.append(field, ignored)
    paste('  a  b ', field)
    expect(pasteCounter.pending()).toBe(3)
    paste('https://example.com/mix', ignored)
    paste('outside', document.body)
    expect(pasteCounter.pending()).toBe(3)
    paste('😀é', field)
    expect(pasteCounter.pending()).toBe(5)
  })

  it('on close waits for the save in flight, saves once more and lets go', async () => {
    await link.create('/books/Novel', book)
    change({ ...book, author: 'First' })
    const release = fake.holdSaves()
    const first = link.flush()
    await settle()
    change({ ...book, author: 'Second' })
    fake.failSaves('gone')
    const closing = link.close()
    await settle()
    expect(fake.saves).toHaveLength(1)
    release()
    await first
    await closing
    expect(fake.saves.map((save) => save.state.author)).toEqual(['First', 'Second'])
    expect(link.path()).toBeNull()
  })

  it('confirms Save with an info notice that leaves after 1,600 ms, unless a save failed', async () => {
    await link.saveNow()
    expect(notices).toEqual([])
    await link.create('/books/Novel', book)
    await link.saveNow()
    expect(notices.at(-1)).toEqual({ text: 'Saved', kind: 'info' })
    await vi.advanceTimersByTimeAsync(1599)
    expect(notices.at(-1)).not.toBeNull()
    await vi.advanceTimersByTimeAsync(1)
    expect(notices.at(-1)).toBeNull()
    fake.failSaves('no space')
    change({ ...book, author: 'X' })
    await link.saveNow()
    expect(notices.at(-1)).toEqual({ text: "Couldn't save: no space", kind: 'error' })
    await vi.advanceTimersByTimeAsync(5000)
    expect(notices.at(-1)).toEqual({ text: "Couldn't save: no space", kind: 'error' })
  })

  it('reports failed creates and opens with their lead texts', async () => {
    fake.native.answer('book_create', () => {
      throw 'Permission denied (os error 13)'
    })
    expect(await link.create('/books/N', book)).toBe(false)
    expect(notices.at(-1)).toEqual({ text: "Couldn't make the book's file: Permission denied (os error 13)", kind: 'error' })
    fake.native.answer('book_open', () => {
      throw "this isn't a VELLOQUINE book"
    })
    expect(await link.openPath('/x')).toBeNull()
    expect(notices.at(-1)!.text).toBe("Couldn't open that book: this isn't a VELLOQUINE book")
    expect(link.path()).toBeNull()
  })
})

const nested = (depth: number) => '{"a":'.repeat(depth) + '{}' + '}'.repeat(depth)

describe('saving books with odd stored values', () => {
  let book: BookDocument
  let link: BookFileLink
  let notices: (NoticeState | null)[]
  let fake: ReturnType<typeof nativeBooks>

  let store: ReturnType<typeof linkedBook>['store']
  const change = (next: BookDocument) => store.set(next)
  async function open(state: string, images: Record<string, string> = {}) {
    fake = nativeBooks({ state, images })
    ;({ store, link, notices } = linkedBook(newBook(1)))
    store.watch(() => (book = store.get()))
    book = store.get()
    expect(await link.openPath('/books/Odd.velloquine')).not.toBeNull()
    await vi.advanceTimersByTimeAsync(2000)
    await link.flush()
  }

  beforeEach(() => {
    vi.useFakeTimers()
    pasteCounter.reset()
  })
  afterEach(() => {
    vi.useRealTimers()
    delete window.__VELLOQUINE__
  })

  const picture = 'data:image/webp;base64,AAAA'
  it.each([
    ['a null among the cards', { cast: [null, { id: 'c1', name: 'Ann', image: 'p1' }] }],
    ['a text among the places', { world: ['the harbour', { id: 'w1', name: 'Quay', image: 'p1' }] }],
    ['a number among the mood pictures', { mood: [7, { id: 'm1', image: 'p1' }] }],
    ['an array among the mood pictures', { mood: [[1, 2], { id: 'm1', image: 'p1' }] }],
    ['a mood picture without image', { mood: [{ id: 'm0' }, { id: 'm1', image: 'p1' }] }],
    ['a card whose image is a number', { cast: [{ id: 'c0', name: 'Bo', image: 12 }, { id: 'c1', name: 'Ann', image: 'p1' }] }],
    ['a place whose image is a record', { world: [{ id: 'w0', image: { id: 'p1' } }, { id: 'w1', name: 'Quay', image: 'p1' }] }],
  ])('keeps %s as stored and saves the edits around it', async (_case, odd) => {
    await open(JSON.stringify({ workingTitle: 'Salt', ...odd }), { p1: picture, p9: picture })
    expect(fake.saves).toEqual([])
    change({ ...book, workingTitle: 'Salt and Tar' })
    await vi.advanceTimersByTimeAsync(800)
    expect(fake.saves).toHaveLength(1)
    expect(fake.saves[0]).toMatchObject({ changes: ['workingTitle'], add: {}, remove: ['p9'] })
    expect(fake.saves[0].state).toMatchObject({ workingTitle: 'Salt and Tar', ...odd })
    expect(notices).toEqual([])
    // A picture given to a card later is sent once.
    const cast = [...book.cast, { id: 'c2', name: 'Cy', image: 'p2' }]
    change({ ...book, cast: cast as BookDocument['cast'], images: { ...book.images, p2: picture } })
    await link.flush()
    change({ ...book, author: 'Ann Lee' })
    await link.flush()
    expect(fake.saves.map((save) => [save.changes, Object.keys(save.add)])).toEqual([
      [['workingTitle'], []],
      [['cast'], ['p2']],
      [['author'], []],
    ])
  })

  it('shows a state that cannot be encoded as a failed save and keeps the edits for the next one', async () => {
    const depth = 100_000
    await open(`{"workingTitle":"Salt","deep":${nested(depth)}}`)
    let encodingError = ''
    try {
      JSON.stringify(book.deep)
    } catch (error) {
      encodingError = (error as Error).message
    }
    expect(encodingError).not.toBe('')
    change({ ...book, workingTitle: 'Salt and Tar' })
    await vi.advanceTimersByTimeAsync(800)
    expect(fake.saves).toEqual([])
    expect(notices.at(-1)).toEqual({ text: `Couldn't save: ${encodingError}`, kind: 'error' })
    // Save keeps the failure in view rather than confirming it.
    await link.saveNow()
    expect(notices.at(-1)!.kind).toBe('error')
    // Once the state can be written, the next save carries both edits.
    const { deep: _deep, ...rest } = book
    change({ ...(rest as BookDocument), author: 'Ann Lee' })
    await link.flush()
    expect(fake.saves).toHaveLength(1)
    expect(fake.saves[0].changes).toEqual(['workingTitle', 'author'])
  })

  it('opens books whose picture ids are named like members of every object without saving, then sends each picture once', async () => {
    const images = JSON.parse(`{"constructor":"${picture}","__proto__":"${picture}"}`)
    const state = JSON.stringify({
      cast: [{ id: 'c1', name: 'Ann', image: 'constructor' }],
      world: [{ id: 'w1', name: 'Quay', image: 'toString' }],
      mood: [{ id: 'm1', image: '__proto__' }, { id: 'm2', image: 'hasOwnProperty' }],
    })
    await open(state, images)
    expect(fake.saves).toEqual([])
    change({ ...book, workingTitle: 'Salt' })
    await link.flush()
    expect(fake.saves.at(-1)).toMatchObject({ changes: ['workingTitle'], add: {}, remove: [] })
    for (const id of ['toString', 'valueOf']) {
      const mood = [...book.mood, { id: `m-${id}`, image: id }]
      change({ ...book, mood: mood as BookDocument['mood'], images: { ...book.images, [id]: `${picture}${id}` } })
      await link.flush()
    }
    change({ ...book, author: 'Ann Lee' })
    await link.flush()
    expect(fake.saves.map((save) => [save.changes, save.add])).toEqual([
      [['workingTitle'], {}],
      [['mood'], { toString: `${picture}toString` }],
      [['mood'], { valueOf: `${picture}valueOf` }],
      [['author'], {}],
    ])
  })

  it('keeps a stored top-level key named __proto__ as a key of the book and saves it again', async () => {
    await open('{"workingTitle":"Salt","__proto__":{"kept":true},"constructor":"c"}')
    expect(Object.hasOwn(book, '__proto__')).toBe(true)
    expect(Object.getPrototypeOf(book)).toBe(Object.prototype)
    expect(fake.saves).toEqual([])
    change({ ...book, workingTitle: 'Salt and Tar' })
    await link.flush()
    expect(fake.saves).toHaveLength(1)
    expect(fake.saves[0].changes).toEqual(['workingTitle'])
    const saved = fake.saves[0].state
    expect(Object.hasOwn(saved, '__proto__')).toBe(true)
    expect(saved.__proto__).toEqual({ kept: true })
    expect(saved.constructor).toBe('c')
  })

  it('clears the notice of a failed save once a later save succeeds, and no other notice', async () => {
    await open('{"workingTitle":"Salt"}')
    fake.failSaves('/books/Odd.velloquine doesn\'t exist')
    change({ ...book, workingTitle: 'Salt and Tar' })
    await link.flush()
    expect(notices.at(-1)).toEqual({ text: "Couldn't save: /books/Odd.velloquine doesn't exist", kind: 'error' })
    change({ ...book, author: 'Ann' })
    await link.flush()
    expect(fake.saves.at(-1)!.changes).toEqual(['workingTitle', 'author'])
    expect(notices.at(-1)).toBeNull()
    await link.saveNow()
    expect(notices.at(-1)).toEqual({ text: 'Saved', kind: 'info' })

    // A failed save whose notice something else replaced leaves that one.
    fake.failSaves('disk full')
    change({ ...book, author: 'Ann L' })
    await link.flush()
    link.say("Couldn't open that book: not a book", 'error')
    change({ ...book, author: 'Ann Lee' })
    await link.flush()
    expect(notices.at(-1)).toEqual({ text: "Couldn't open that book: not a book", kind: 'error' })
  })
})
