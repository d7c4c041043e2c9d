// A shell host for the flow and menu tests: records what the flows asked for.
import { vi } from 'vitest'

import type { RecentBook } from '../book/commands'
import { type BookDocument, newBook } from '../book/model'
import type { DialogOptions } from '../book/dialogs'
import type { ScreenId } from './flows'
import type { MenuHost } from './menu'

export type FakeHost = MenuHost & {
  log: string[]
  shown: ScreenId[]
  startData: [RecentBook[], number][]
  current: { screen: ScreenId; book: BookDocument; path: string | null }
  saveAnswer: string | null | Error
  openAnswer: string | null | Error
  dialogCalls: [string, DialogOptions][]
}

export function fakeHost(overrides: Partial<MenuHost> = {}): FakeHost {
  const current = { screen: 'start' as ScreenId, book: newBook(1), path: null as string | null }
  const host: FakeHost = {
    log: [],
    shown: [],
    startData: [],
    current,
    saveAnswer: null,
    openAnswer: null,
    dialogCalls: [],
    inShell: true,
    file: {
      create: vi.fn(async (path: string, book: BookDocument) => {
        host.log.push(`create ${path}`)
        current.book = book
        current.path = path
        return true
      }),
      openPath: vi.fn(async (path: string) => {
        host.log.push(`open ${path}`)
        return null
      }),
      close: vi.fn(async () => {
        host.log.push('close')
        current.path = null
      }),
    },
    commands: {
      defaultDir: vi.fn(async () => '/home/ann/Documents/VELLOQUINE'),
      recent: vi.fn(async () => []),
      nextWipNumber: vi.fn(async () => 4),
    },
    dialogs: async () => ({
      save: async (options: DialogOptions) => {
        host.dialogCalls.push(['save', options])
        if (host.saveAnswer instanceof Error) throw host.saveAnswer
        return host.saveAnswer
      },
      open: async (options: DialogOptions) => {
        host.dialogCalls.push(['open', options])
        if (host.openAnswer instanceof Error) throw host.openAnswer
        return host.openAnswer
      },
    }),
    prefs: { author: '', lastDir: null },
    wipNumber: () => 3,
    show: (screen) => {
      host.shown.push(screen)
      current.screen = screen
    },
    setStartData: (recent, wip) => {
      host.log.push('start data')
      host.startData.push([recent, wip])
    },
    freshStartForm: () => host.log.push('fresh form'),
    setOpening: vi.fn(),
    screen: () => current.screen,
    book: () => current.book,
    replaceBook: (book) => {
      current.book = book
    },
    bookPath: () => current.path,
    saveNow: vi.fn(async () => {
      host.log.push('save now')
    }),
    say: (text, kind) => host.log.push(`say ${kind}: ${text}`),
    openFeedback: () => host.log.push('feedback'),
    openShowYourWork: () => host.log.push('show your work'),
    reveal: async (path) => host.log.push(`reveal ${path}`),
    ...overrides,
  }
  return host
}
