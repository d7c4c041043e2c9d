import { describe, expect, it, vi } from 'vitest'

import type { RecentBook } from '../book/commands'
import { type BookDocument, newBook, newCastMember } from '../book/model'
import { ensureNotes, sectionKinds } from '../notes/model'
import { closeBook, createBook, enterFocus, enterNotes, goTo, loadStartData, openBook, openBookFile, type ScreenId } from './flows'
import { fakeHost } from './testHost'

const filters = [{ name: 'VELLOQUINE book', extensions: ['velloquine', 'ostrel'] }]

describe('createBook', () => {
  type Case = {
    lastDir: string | null
    defaultDir: () => Promise<string>
    answer: string | null | Error
    created?: boolean
    defaultPath: string
    path: string | null
    shown: ScreenId[]
    lastDirAfter: string | null
  }
  const chosen = '/home/ann/Books/WIP No. 03.velloquine'
  const cases: [string, Case][] = [
    [
      'in the books folder when no folder is remembered',
      { lastDir: null, defaultDir: async () => '/home/ann/Documents/VELLOQUINE', answer: chosen, defaultPath: '/home/ann/Documents/VELLOQUINE/WIP No. 03.velloquine', path: chosen, shown: ['fresh'], lastDirAfter: '/home/ann/Books' },
    ],
    [
      'in the remembered folder',
      { lastDir: '/srv/books', defaultDir: async () => '/unused', answer: chosen, defaultPath: '/srv/books/WIP No. 03.velloquine', path: chosen, shown: ['fresh'], lastDirAfter: '/home/ann/Books' },
    ],
    [
      'with the file name alone when the books folder fails',
      { lastDir: null, defaultDir: () => Promise.reject('unknown path'), answer: chosen, defaultPath: 'WIP No. 03.velloquine', path: chosen, shown: ['fresh'], lastDirAfter: '/home/ann/Books' },
    ],
    [
      'nowhere when the writer cancels',
      { lastDir: null, defaultDir: async () => '/d', answer: null, defaultPath: '/d/WIP No. 03.velloquine', path: null, shown: [], lastDirAfter: null },
    ],
    [
      'nowhere when the dialog fails',
      { lastDir: '/srv', defaultDir: async () => '/d', answer: new Error('no dialog'), defaultPath: '/srv/WIP No. 03.velloquine', path: null, shown: [], lastDirAfter: '/srv' },
    ],
    [
      'and stays on the start desk when the file cannot be made',
      { lastDir: null, defaultDir: async () => '/d', answer: chosen, created: false, defaultPath: '/d/WIP No. 03.velloquine', path: chosen, shown: [], lastDirAfter: '/home/ann/Books' },
    ],
  ]
  it.each(cases)('asks for a path %s', async (_, c) => {
    const host = fakeHost()
    host.prefs.lastDir = c.lastDir
    host.commands.defaultDir = c.defaultDir
    host.saveAnswer = c.answer
    const made: string[] = []
    host.file.create = async (path, book) => {
      made.push(path)
      expect(book).toMatchObject({ wipNumber: 3, workingTitle: 'WIP No. 03', author: 'Ann Lee', binderStyle: 'forest' })
      return c.created ?? true
    }
    await createBook(host, 'WIP No. 03', 'Ann Lee', 'forest')
    expect(host.dialogCalls).toEqual([['save', { filters, defaultPath: c.defaultPath }]])
    expect(made).toEqual(c.path === null ? [] : [c.path])
    expect(host.shown).toEqual(c.shown)
    expect(host.prefs.lastDir).toBe(c.lastDirAfter)
    // Remembered whatever happens next.
    expect(host.prefs.author).toBe('Ann Lee')
  })

  it('suggests a file name without the characters a file name cannot hold', async () => {
    const host = fakeHost()
    await createBook(host, 'Salt: A "Novel"?', '', 'notebook')
    expect(host.dialogCalls[0][1].defaultPath).toBe('/home/ann/Documents/VELLOQUINE/Salt- A -Novel--.velloquine')
  })

  it('outside the program adopts the book in memory and shows its cover', async () => {
    const host = fakeHost({ inShell: false })
    await createBook(host, 'Salt', 'Ann', 'claret')
    expect([host.dialogCalls, host.log, host.shown]).toEqual([[], ['create '], ['fresh']])
  })
})

describe('opening', () => {
  it.each([
    ['a book shows its cover', true, ['open /b/Salt.velloquine'], ['fresh']],
    ['a failure reads the recent list again and stays', false, ['open /b/Salt.velloquine', 'start data'], []],
  ])('%s', async (_, opens, log, shown) => {
    const host = fakeHost()
    host.file.openPath = async (path) => {
      host.log.push(`open ${path}`)
      return opens ? host.current.book : null
    }
    await openBook(host, '/b/Salt.velloquine')
    expect([host.log, host.shown]).toEqual([log, shown])
  })

  it.each([
    ['that opens', async () => true, ['opening', 'open', 'opened', 'show fresh']],
    ['that fails', async () => false, ['opening', 'open', 'opened', 'start data']],
    ['whose opening throws', async () => Promise.reject(new Error('gone')), ['opening', 'open', 'opened']],
  ])('marks a book as being opened until its opening is over, for a book %s', async (_, answer, log) => {
    const host = fakeHost({ setOpening: (opening) => host.log.push(opening ? 'opening' : 'opened') })
    host.file.openPath = async () => {
      host.log.push('open')
      return (await answer()) ? host.current.book : null
    }
    const show = host.show
    host.show = (screen) => {
      host.log.push(`show ${screen}`)
      show(screen)
    }
    await openBook(host, '/b/Salt.velloquine').catch(() => {})
    expect(host.log).toEqual(log)
  })

  it.each([
    ['from the remembered folder', '/srv/books', '/srv/books/Salt.velloquine', { multiple: false, filters, defaultPath: '/srv/books' }, ['open /srv/books/Salt.velloquine', 'start data']],
    ['without a folder when none is remembered', null, '/x/Salt.ostrel', { multiple: false, filters }, ['open /x/Salt.ostrel', 'start data']],
    ['and nothing when the writer cancels', null, null, { multiple: false, filters }, []],
  ])('asks for a book file %s', async (_, lastDir, answer, options, log) => {
    const host = fakeHost()
    host.prefs.lastDir = lastDir
    host.openAnswer = answer
    await openBookFile(host)
    expect(host.dialogCalls).toEqual([['open', options]])
    expect(host.log).toEqual(log)
  })

  it('asks for nothing outside the program', async () => {
    const host = fakeHost({ inShell: false })
    await openBookFile(host)
    expect([host.dialogCalls, host.log]).toEqual([[], []])
  })
})

describe('loadStartData', () => {
  const book: RecentBook = { path: '/b/Salt.velloquine', title: 'Salt', author: 'Ann', openedAt: '2026-03-01T09:00:00.000Z' }
  it.each([
    ['both answers', async () => [book], async () => 7, [[book], 7]],
    ['an empty list when the list fails', () => Promise.reject('disk'), async () => 7, [[], 7]],
    ['WIP 1 when the number fails', async () => [book], () => Promise.reject('disk'), [[book], 1]],
    ['an empty list for an answer that is no list', async () => ({}) as RecentBook[], async () => 2, [[], 2]],
  ])('stores %s', async (_, recent, nextWipNumber, stored) => {
    const host = fakeHost()
    host.commands.recent = recent
    host.commands.nextWipNumber = nextWipNumber
    await loadStartData(host)
    expect(host.startData).toEqual([stored])
  })

  it('asks nothing outside the program', async () => {
    const host = fakeHost({ inShell: false })
    await loadStartData(host)
    expect(host.startData).toEqual([])
  })
})

it('closes a book: saved and forgotten, the start data read again, a fresh form, the start desk', async () => {
  const host = fakeHost()
  host.current.screen = 'cast'
  await closeBook(host)
  expect(host.log).toEqual(['close', 'start data', 'fresh form'])
  expect(host.shown).toEqual(['start'])
})

it('lets a closed book go once it is saved: an empty document takes its place, without its pictures or notes', async () => {
  const host = fakeHost()
  const opened = { ...ensureNotes(newBook(4)), images: { a: 'data:image/png;base64,AAAA' } }
  host.current.book = opened
  const bookWhenClosed: BookDocument[] = []
  host.file.close = vi.fn(async () => void bookWhenClosed.push(host.current.book))
  await closeBook(host)
  expect(bookWhenClosed).toEqual([opened])
  expect(host.current.book).not.toBe(opened)
  expect([host.current.book.images, host.current.book.notes, host.current.book.mood]).toEqual([{}, [], []])
})

describe('goTo', () => {
  it.each([
    ['cast', ['cast']],
    ['fresh', ['fresh']],
    ['notes', ['notes']],
    ['mood', ['mood']],
    ['board', ['board']],
    ['focus', ['focus']],
  ] as [ScreenId, ScreenId[]][])('%s', (screen, shown) => {
    const host = fakeHost()
    goTo(host, screen)
    expect(host.shown).toEqual(shown)
  })
})

describe('enterFocus', () => {
  function focusHost(screen: ScreenId, shaping: () => Promise<void>) {
    const log: string[] = []
    const host = {
      screen: () => screen,
      setFocusReturn: (to: ScreenId) => log.push(`return to ${to}`),
      enterFocusWindow: () => (log.push('shape the window'), shaping()),
      show: (to: ScreenId) => log.push(`show ${to}`),
      holdPointer: (held: boolean) => log.push(held ? 'hold the pointer' : 'free the pointer'),
    }
    return { host, log }
  }

  // The screen being left takes no pointer while the window changes shape
  // under it; the card takes it again as it shows.
  it.each([
    ['a shaped window', () => Promise.resolve()],
    ['a window that could not be shaped', () => Promise.reject(new Error('window.set_size is not allowed'))],
  ])('remembers the screen, shapes the window with the pointer held off the page, then shows the card: %s', async (_, shaping) => {
    const { host, log } = focusHost('world', shaping)
    await enterFocus(host)
    expect(log).toEqual(['return to world', 'hold the pointer', 'shape the window', 'show focus', 'free the pointer'])
  })

  it('does nothing on the card itself', async () => {
    const { host, log } = focusHost('focus', () => Promise.resolve())
    await enterFocus(host)
    expect(log).toEqual([])
  })
})

describe('entering the notes', () => {
  it('completes the notes of the book first, then shows them', () => {
    const host = fakeHost()
    const member = { ...newCastMember(), name: ' Mara ' }
    host.current.book = { ...host.current.book, cast: [member] }
    const shown: [ScreenId, string[]][] = []
    host.show = (screen) => shown.push([screen, host.current.book.notes.map((note) => note.kind)])
    goTo(host, 'notes')
    expect(shown).toEqual([['notes', [...sectionKinds, 'character']]])
    expect(host.current.book.notes.at(-1)).toMatchObject({ title: 'Mara', linkedCardId: member.id })
  })

  it('leaves a book whose notes are complete as it is', () => {
    const host = fakeHost()
    const complete = ensureNotes(host.current.book)
    host.current.book = complete
    const replaced: unknown[] = []
    host.replaceBook = (book) => replaced.push(book)
    enterNotes(host)
    expect([replaced, host.shown]).toEqual([[], ['notes']])
  })
})
