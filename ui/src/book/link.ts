// The link between the notebook in memory and its book file: creating and
// opening files, saving 800 ms after the last change through a queue that
// never runs two saves at once, sending only what changed, and telling the
// writer when something went wrong.
import { inNativeShell } from '../bridge'
import { uiStrings } from '../strings'
import type { BookStore } from './bookStore'
import { bookCommands } from './commands'
import { type BookDocument, type BookImages, fillTemplate, normalizeBook } from './model'
import { rememberOpenBook } from './pageRestart'
import { pasteCounter } from './pasteCounter'
import { changedKeys, referencedImageIds, type SavedState, withoutImages } from './saving'

export type NoticeState = { text: string; kind: 'info' | 'error' }

export const autosaveDelay = 800
export const infoNoticeDuration = 1600

// The lead texts of the three failures; each ends in the native error text.
export const saveFailedText = "Couldn't save: {error}"
export const createFailedText = "Couldn't make the book's file: {error}"
export const openFailedText = "Couldn't open that book: {error}"

// The open book the link saves: it reads the newest book, makes a created or
// opened one the document, and hears of every change.
export type LinkedBook = Pick<BookStore, 'get' | 'adopt' | 'watch'>

export type BookFileLink = ReturnType<typeof createBookFileLink>

function errorText(error: unknown): string {
  if (typeof error === 'string') return error
  if (error instanceof Error) return error.message
  return String(error)
}

// The path and the notice are read with `path()` and `notice()`; `subscribe`
// hears when either changes.
export function createBookFileLink(store: LinkedBook) {
  let path: string | null = null
  let baseline: SavedState | null = null
  let savedIds = new Set<string>()
  let timer: ReturnType<typeof setTimeout> | null = null
  let queue: Promise<void> = Promise.resolve()
  let notice: NoticeState | null = null
  let noticeTimer: ReturnType<typeof setTimeout> | null = null
  // The notice that the last failed save put up, while no save has succeeded since.
  let failureNotice: NoticeState | null = null
  const listeners = new Set<() => void>()
  const changed = () => {
    for (const listener of [...listeners]) listener()
  }

  function say(text: string, kind: NoticeState['kind']): void {
    if (noticeTimer !== null) clearTimeout(noticeTimer)
    noticeTimer = null
    notice = { text, kind }
    changed()
    if (kind === 'info') {
      const shown = notice
      noticeTimer = setTimeout(() => {
        if (notice === shown) dismissNotice()
      }, infoNoticeDuration)
    }
  }

  function dismissNotice(): void {
    if (noticeTimer !== null) clearTimeout(noticeTimer)
    noticeTimer = null
    notice = null
    changed()
  }

  function setPath(next: string | null): void {
    path = next
    rememberOpenBook(next)
    pasteCounter.reset()
    pasteCounter.listen()
    changed()
  }

  async function saveOnce(): Promise<void> {
    if (path === null || !inNativeShell()) return
    const target = path
    let state: SavedState
    let add: BookImages
    let remove: string[]
    let pasted: number
    // Whatever stops the save on its way to the file, in the page (reading
    // the document, encoding it) or in the command, is a failed save: the
    // writer is told, and the changes wait for the next one.
    try {
      const book = store.get()
      state = withoutImages(book)
      const used = referencedImageIds(book)
      const images = book.images
      add = Object.fromEntries(
        [...used].filter((id) => !savedIds.has(id) && Object.hasOwn(images, id)).map((id) => [id, images[id]]),
      )
      remove = [...savedIds].filter((id) => !used.has(id))
      const changes = changedKeys(baseline, state)
      // Pictures to drop never make a save of their own. With the state as it
      // was, a stored picture nothing uses is one the file already held unused
      // when it was opened (dropping a card's picture changes its key), and
      // opening a book must not write to it; the writer's next change takes
      // such pictures out of the file.
      if (changes.length === 0 && Object.keys(add).length === 0) return
      pasted = pasteCounter.pending()
      await bookCommands.save(target, state, add, remove, changes, pasted)
    } catch (error) {
      say(fillTemplate(saveFailedText, { error: errorText(error) }), 'error')
      failureNotice = notice
      return
    }
    pasteCounter.saved(pasted)
    baseline = state
    for (const id of Object.keys(add)) savedIds.add(id)
    for (const id of remove) savedIds.delete(id)
    // The file holds the book again: the notice of an earlier failure goes,
    // unless another notice has taken its place.
    if (failureNotice !== null && notice === failureNotice) dismissNotice()
    failureNotice = null
  }

  function flush(): Promise<void> {
    if (timer !== null) clearTimeout(timer)
    timer = null
    const run = queue.then(saveOnce)
    queue = run.catch(() => {})
    return queue
  }

  // Every new value of the book starts the autosave over.
  function documentChanged(): void {
    if (path === null) return
    if (timer !== null) clearTimeout(timer)
    timer = setTimeout(() => void flush(), autosaveDelay)
  }
  store.watch(documentChanged)

  async function create(target: string, book: BookDocument): Promise<boolean> {
    await flush()
    if (!inNativeShell()) {
      store.adopt(book)
      return true
    }
    let made: string
    try {
      made = await bookCommands.create(target, withoutImages(book))
    } catch (error) {
      say(fillTemplate(createFailedText, { error: errorText(error) }), 'error')
      return false
    }
    baseline = withoutImages(book)
    savedIds = new Set()
    store.adopt(book)
    setPath(made)
    return true
  }

  async function openPath(target: string): Promise<BookDocument | null> {
    await flush()
    let book: BookDocument
    try {
      const opened = await bookCommands.open(target)
      book = normalizeBook(opened.state, opened.images)
    } catch (error) {
      say(fillTemplate(openFailedText, { error: errorText(error) }), 'error')
      return null
    }
    baseline = withoutImages(book)
    savedIds = new Set(Object.keys(book.images))
    store.adopt(book)
    setPath(target)
    return book
  }

  async function saveNow(): Promise<void> {
    if (path === null) return
    await flush()
    if (notice?.kind !== 'error') say(uiStrings.ui.files.saved, 'info')
  }

  async function close(): Promise<void> {
    await flush()
    baseline = null
    savedIds = new Set()
    setPath(null)
  }

  return {
    path: () => path,
    notice: () => notice,
    say,
    dismissNotice,
    flush,
    saveNow,
    create,
    openPath,
    close,
    subscribe(listener: () => void): () => void {
      listeners.add(listener)
      return () => void listeners.delete(listener)
    },
  }
}
