// The shell's flows: which screen shows, and making, opening and closing
// notebooks. They work on a host that the application shell gives them, so
// they always see its latest state.
import type { RecentBook } from '../book/commands'
import { type BookDocument, newBook } from '../book/model'
import { pageRestartDone, reopenedAfterMs, takePageRestart } from '../book/pageRestart'
import { ensureNotes } from '../notes/model'
import { type BinderStyleId, uiStrings } from '../strings'
import type { DialogOptions } from '../book/dialogs'
import { bookFileFilters, bookFileName, parentDir } from '../book/files'

export type ScreenId = 'start' | 'fresh' | 'ostrel' | 'story' | 'cast' | 'world' | 'mood' | 'notes' | 'focus' | 'board'
export type InsideScreen = 'story' | 'cast' | 'world' | 'mood' | 'notes'

export const insideScreens: readonly InsideScreen[] = ['story', 'cast', 'world', 'mood', 'notes']

// The screens this page has.
export const builtScreens: readonly ScreenId[] = ['start', 'fresh', 'ostrel', 'story', 'cast', 'world', 'mood', 'notes', 'board', 'focus']

// The inside tabs that can be chosen (1 story, 2 cast, 3 world, 4 mood, 5 notes).
export const builtPages: readonly number[] = [1, 2, 3, 4, 5]

export function isInsideScreen(screen: ScreenId): screen is InsideScreen {
  return (insideScreens as readonly string[]).includes(screen)
}

type Dialogs = {
  save: (options: DialogOptions) => Promise<string | null>
  open: (options: DialogOptions) => Promise<string | null>
}

export type ShellHost = {
  inShell: boolean
  file: {
    create: (path: string, book: BookDocument) => Promise<boolean>
    openPath: (path: string) => Promise<BookDocument | null>
    close: () => Promise<void>
  }
  commands: {
    defaultDir: () => Promise<string>
    recent: () => Promise<RecentBook[]>
    nextWipNumber: () => Promise<number>
  }
  dialogs: () => Promise<Dialogs>
  prefs: { author: string; lastDir: string | null }
  wipNumber: () => number
  show: (screen: ScreenId) => void
  setStartData: (recent: RecentBook[], wipNumber: number) => void
  // Marks a book being opened, for as long as its opening takes.
  setOpening: (opening: boolean) => void
  // A fresh start form (with the remembered author) in the Black style.
  freshStartForm: () => void
}

// What going from screen to screen needs: the notes screen is entered with
// the book's notes completed.
export type NavigationHost = Pick<ShellHost, 'show'> & {
  book: () => BookDocument
  replaceBook: (book: BookDocument) => void
}

export function goTo(host: NavigationHost, screen: ScreenId): void {
  if (screen === 'notes') return enterNotes(host)
  if (builtScreens.includes(screen)) host.show(screen)
}

// Every section note exists on the notes screen, and every card has its note.
// A book whose notes are complete already is left as it is (and not saved).
export function enterNotes(host: NavigationHost): void {
  const current = host.book()
  const completed = ensureNotes(current)
  if (completed !== current) host.replaceBook(completed)
  host.show('notes')
}

export type FocusHost = Pick<ShellHost, 'show'> & {
  screen: () => ScreenId
  setFocusReturn: (screen: ScreenId) => void
  enterFocusWindow: () => Promise<void>
  // Whether the page takes the pointer: not while held.
  holdPointer: (held: boolean) => void
}

// Remembers the screen to return to, turns the window into the focus card
// and shows "focus". A window that could not be shaped shows the card all
// the same.
//
// The window changes shape under a pointer that rests where it was, and
// passes the screen being left, squeezed to the card's width, under it: the
// page holds the pointer off until the card shows. Were the page to take the
// pointer then, the element passing under it would give the web view its
// tooltip, which the web view keeps until the pointer moves again, over a
// card that has no such element.
export async function enterFocus(host: FocusHost): Promise<void> {
  const current = host.screen()
  if (current === 'focus') return
  host.setFocusReturn(current)
  host.holdPointer(true)
  await host.enterFocusWindow().catch(() => {})
  host.show('focus')
  host.holdPointer(false)
}

export async function loadStartData(host: Pick<ShellHost, 'inShell' | 'commands' | 'setStartData'>): Promise<void> {
  if (!host.inShell) return
  const recent = await host.commands.recent().then(
    (list) => (Array.isArray(list) ? list : []),
    () => [],
  )
  const wip = await host.commands.nextWipNumber().then(
    (n) => (Number.isInteger(n) && n > 0 ? n : 1),
    () => 1,
  )
  host.setStartData(recent, wip)
}

// The page's start: the start desk's data, and when the page was started
// again under a book (its web process had gone), that book opened again.
// Either way the writer is told what happened: what was typed just before
// may not have reached the file.
export async function startPage(host: ShellHost & { say: (text: string, kind: 'info' | 'error') => void }): Promise<void> {
  const restart = host.inShell ? takePageRestart() : null
  await loadStartData(host)
  if (restart === null) return
  const reopened = restart.book !== null && (await openBook(host, restart.book))
  if (restart.book === null || reopened) {
    host.say(reopened ? uiStrings.ui.files.bookReopened : uiStrings.ui.files.pageRestarted, 'error')
  }
  if (reopened) setTimeout(pageRestartDone, reopenedAfterMs)
  else pageRestartDone()
}

async function chooseNewPath(host: ShellHost, title: string): Promise<string | null> {
  let folder = host.prefs.lastDir
  if (!folder) folder = await host.commands.defaultDir().then((dir) => (typeof dir === 'string' && dir ? dir : null), () => null)
  const name = bookFileName(title)
  const defaultPath = folder ? `${folder}/${name}` : name
  const dialogs = await host.dialogs()
  const path = await dialogs.save({ filters: bookFileFilters(), defaultPath }).catch(() => null)
  return typeof path === 'string' && path !== '' ? path : null
}

export async function createBook(host: ShellHost, title: string, author: string, style: BinderStyleId | string): Promise<void> {
  const book: BookDocument = { ...newBook(host.wipNumber()), workingTitle: title, author, binderStyle: style }
  host.prefs.author = author
  let path = ''
  if (host.inShell) {
    const chosen = await chooseNewPath(host, title)
    if (chosen === null) return
    host.prefs.lastDir = parentDir(chosen)
    path = chosen
  }
  if (await host.file.create(path, book)) host.show('fresh')
}

// Every opened book starts at its cover. A failed open has shown its notice;
// the recent list is read again so that a book file that has gone drops out.
// Gives whether the book opened.
export async function openBook(host: ShellHost, path: string): Promise<boolean> {
  host.setOpening(true)
  let opened: BookDocument | null
  try {
    opened = await host.file.openPath(path)
  } finally {
    host.setOpening(false)
  }
  if (opened) host.show('fresh')
  else await loadStartData(host)
  return opened !== null
}

export async function openBookFile(host: ShellHost): Promise<void> {
  if (!host.inShell) return
  const options: DialogOptions = { multiple: false, filters: bookFileFilters() }
  const lastDir = host.prefs.lastDir
  if (lastDir) options.defaultPath = lastDir
  const dialogs = await host.dialogs()
  const path = await dialogs.open(options).catch(() => null)
  if (typeof path === 'string' && path !== '') await openBook(host, path)
}

// A closed book leaves nothing behind: once it is saved and forgotten, an
// empty document takes its place, so that its pictures (their object URLs
// and decoded images) and its notes go with it.
export async function closeBook(host: ShellHost & Pick<NavigationHost, 'replaceBook'>): Promise<void> {
  await host.file.close()
  host.replaceBook(newBook(host.wipNumber()))
  await loadStartData(host)
  host.freshStartForm()
  host.show('start')
}
