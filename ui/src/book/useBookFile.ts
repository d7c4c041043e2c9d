// The book file link for the page: made once for the open book's store, its
// path and notice read as the page draws, and a save before the window closes.
import { useEffect, useState, useSyncExternalStore } from 'react'

import { inNativeShell, listening, onCloseRequested } from '../bridge'
import { type BookFileLink, createBookFileLink, type LinkedBook } from './link'

// A field edited in place (a title, a name) keeps its text to itself until
// the writer leaves it. Leaving it now puts that text into the book; the
// next turn of the page has drawn the book that holds it.
async function leaveFieldInEdit(): Promise<void> {
  const field = document.activeElement
  if (!(field instanceof HTMLElement) || field === document.body) return
  field.blur()
  await new Promise((done) => setTimeout(done, 0))
}

export function useBookFile(store: LinkedBook) {
  const [link] = useState<BookFileLink>(() => createBookFileLink(store))
  const path = useSyncExternalStore(link.subscribe, link.path, link.path)
  const notice = useSyncExternalStore(link.subscribe, link.notice, link.notice)

  useEffect(() => {
    if (!inNativeShell()) return
    const saveBeforeClosing = () =>
      leaveFieldInEdit()
        .then(() => link.flush())
        .catch(() => {})
    return listening(onCloseRequested(saveBeforeClosing))
  }, [link])

  return {
    link,
    path,
    notice,
    dismissNotice: link.dismissNotice,
    say: link.say,
    create: link.create,
    openPath: link.openPath,
    flush: link.flush,
    saveNow: link.saveNow,
    close: link.close,
  }
}
