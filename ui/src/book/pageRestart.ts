// When the page's web process ends under it (a crash, the system's memory
// killer), the window loads the page again in a new one. The page's session
// storage belongs to the window and outlives its web process, so the page
// keeps there the path of the book it has open: the new page finds it, knows
// it was started again, and opens that book.
//
// A page that dies again while it opens that book does not open it a third
// time: the book may be what brings it down.

const startedKey = 'velloquine.pageStarted'
const openBookKey = 'velloquine.openBook'
const reopeningKey = 'velloquine.reopening'

// How long a reopened book has to stay open before it counts as reopened.
export const reopenedAfterMs = 10000

export type PageRestart = {
  // The book to open again, or null.
  book: string | null
}

function storage(): Storage | null {
  try {
    return window.sessionStorage
  } catch {
    return null
  }
}

function write(key: string, value: string | null): void {
  try {
    if (value === null) storage()?.removeItem(key)
    else storage()?.setItem(key, value)
  } catch {
    // Without session storage a restarted page starts at the start desk.
  }
}

function read(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null
  } catch {
    return null
  }
}

// Called whenever the page opens, creates or closes a book.
export function rememberOpenBook(path: string | null): void {
  write(openBookKey, path)
}

let taken = false

// As the page starts: null for the window's first page, else what the page
// that went before it left behind. Only the page's first start can follow
// another page: later calls give null.
export function takePageRestart(): PageRestart | null {
  if (taken) return null
  taken = true
  const restarted = read(startedKey) !== null
  write(startedKey, '1')
  if (!restarted) return null
  const book = read(reopeningKey) === null ? read(openBookKey) : null
  write(reopeningKey, book)
  write(openBookKey, null)
  return { book }
}

// The reopened book has been open long enough (or was not opened): a later
// restart may open a book again.
export function pageRestartDone(): void {
  write(reopeningKey, null)
}
