// The native menu's items and the Ctrl shortcuts that stand for some of them.
import type { BookDocument } from '../book/model'
import { uiStrings } from '../strings'
import { patchBook } from './edits'
import { closeBook, openBookFile, type ScreenId, type ShellHost } from './flows'
import { isStyleId } from './theme'

export type MenuHost = ShellHost & {
  screen: () => ScreenId
  book: () => BookDocument
  replaceBook: (book: BookDocument) => void
  bookPath: () => string | null
  saveNow: () => Promise<void>
  say: (text: string, kind: 'info' | 'error') => void
  openFeedback: () => void
  openShowYourWork: () => void
  reveal: (path: string) => Promise<unknown>
}

export async function handleMenu(host: MenuHost, id: string): Promise<void> {
  switch (id) {
    case 'new-notebook':
    case 'your-notebooks':
      return closeBook(host)
    case 'open-notebook':
      return openBookFile(host)
    case 'save':
      return host.saveNow()
    case 'send-feedback':
      return host.openFeedback()
    case 'show-your-work':
      if (host.bookPath() !== null) host.openShowYourWork()
      else host.say(uiStrings.ui.workRecord.noBook, 'info')
      return
    case 'show-in-finder': {
      const path = host.bookPath()
      if (path !== null) await host.reveal(path).catch(() => {})
      return
    }
  }
  if (id.startsWith('look-')) {
    const style = id.slice('look-'.length)
    if (isStyleId(style) && host.screen() !== 'start') host.replaceBook(patchBook(host.book(), { binderStyle: style }))
  }
}

type KeyState = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'shiftKey' | 'altKey' | 'metaKey'>

// The menu id a key stands for, or null when it stands for none.
export function shortcutId(event: KeyState): string | null {
  if (!event.ctrlKey || event.altKey || event.metaKey) return null
  const key = event.key.toLowerCase()
  if (key === 'n' && !event.shiftKey) return 'new-notebook'
  if (key === 'o') return event.shiftKey ? 'your-notebooks' : 'open-notebook'
  if (key === 's' && !event.shiftKey) return 'save'
  return null
}

// The capture-phase key listener: a shortcut's default action is cancelled,
// auto-repeats included, and its item runs once per press.
export function shortcutListener(run: (id: string) => void): (event: KeyboardEvent) => void {
  return (event) => {
    const id = shortcutId(event)
    if (id === null) return
    event.preventDefault()
    if (!event.repeat) run(id)
  }
}
