// The book file link for the application shell: the current document is
// handed in on every render, and every new value restarts the autosave.
import { useEffect, useRef, useState } from 'react'

import { inNativeShell, onCloseRequested } from '../shell'
import { type BookFileLink, createBookFileLink, type NoticeState } from './link'
import type { BookDocument } from './model'

// A field edited in place (a title, a name) keeps its text to itself until
// the writer leaves it. Leaving it now puts that text into the book; the
// next turn of the page has drawn the book that holds it.
async function leaveFieldInEdit(): Promise<void> {
  const field = document.activeElement
  if (!(field instanceof HTMLElement) || field === document.body) return
  field.blur()
  await new Promise((done) => setTimeout(done, 0))
}

// `book` is the document as drawn. `newest`, where given, gives the document
// as it stands, which may be ahead of the drawn one (a note's typing is drawn
// once it rests, see documentChanged): saves read that one.
export function useBookFile(
  book: BookDocument,
  replaceBook: (book: BookDocument) => void,
  newest?: () => BookDocument,
) {
  const latest = useRef(book)
  latest.current = book
  const newestBook = useRef(newest)
  newestBook.current = newest
  const replace = useRef(replaceBook)
  replace.current = replaceBook
  const [path, setPath] = useState<string | null>(null)
  const [notice, setNotice] = useState<NoticeState | null>(null)

  const [link] = useState<BookFileLink>(() =>
    createBookFileLink({
      current: () => newestBook.current?.() ?? latest.current,
      adopt: (next) => {
        latest.current = next
        replace.current(next)
      },
      onPathChange: setPath,
      onNoticeChange: setNotice,
    }),
  )

  useEffect(() => link.documentChanged(), [book, link])

  useEffect(() => {
    if (!inNativeShell()) return
    let stop: (() => void) | null = null
    let gone = false
    const saveBeforeClosing = () =>
      leaveFieldInEdit()
        .then(() => link.flush())
        .catch(() => {})
    void onCloseRequested(saveBeforeClosing).then((unlisten) => {
      if (gone) unlisten()
      else stop = unlisten
    })
    return () => {
      gone = true
      stop?.()
    }
  }, [link])

  return {
    path,
    notice,
    dismissNotice: link.dismissNotice,
    say: link.say,
    create: link.create,
    openPath: link.openPath,
    flush: link.flush,
    saveNow: link.saveNow,
    close: link.close,
    // For a document that moved on ahead of the drawn one: the autosave
    // starts over from now, as it does for every new drawn document.
    documentChanged: link.documentChanged,
  }
}
