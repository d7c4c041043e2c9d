// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest'

import { newBook } from '../book/model'
import { rememberOpenBook } from '../book/pageRestart'
import { uiStrings } from '../strings'
import { fakeHost } from './testHost'

const { bookReopened, pageRestarted } = uiStrings.ui.files
const book = '/home/ann/Books/Salt.velloquine'

// A new page in the window, started: it finds the session storage as the
// pages before it left it. `opens` is whether its book opens.
async function start(opens: boolean) {
  vi.resetModules()
  const { startPage } = await import('./flows')
  const host = fakeHost()
  host.file.openPath = vi.fn(async (path: string) => {
    host.log.push(`open ${path}`)
    return opens ? newBook(1) : null
  })
  await startPage(host)
  return host.log
}

describe('startPage', () => {
  beforeEach(() => {
    sessionStorage.clear()
    vi.useFakeTimers()
  })

  it('shows the start desk and no notice on the window’s first page', async () => {
    expect(await start(true)).toEqual(['start data'])
  })

  it('opens the book that was open again after the page went, and says so', async () => {
    await start(true)
    rememberOpenBook(book)
    expect(await start(true)).toEqual(['start data', `open ${book}`, `say error: ${bookReopened}`])
  })

  it('says the window was started again when no book was open', async () => {
    await start(true)
    rememberOpenBook(book)
    rememberOpenBook(null)
    expect(await start(true)).toEqual(['start data', `say error: ${pageRestarted}`])
  })

  it('leaves the open’s own notice when the book cannot be opened again', async () => {
    await start(true)
    rememberOpenBook(book)
    // The failed open says so itself and lists the books again.
    expect(await start(false)).toEqual(['start data', `open ${book}`, 'start data'])
  })

  it('does not open a book a third time when the page went again while opening it', async () => {
    await start(true)
    rememberOpenBook(book)
    await start(true) // the page goes before its book has stayed open long
    expect(await start(true)).toEqual(['start data', `say error: ${pageRestarted}`])
    // Once a reopened book has stayed open, a later restart opens it again.
    rememberOpenBook(book)
    expect(await start(true)).toEqual(['start data', `open ${book}`, `say error: ${bookReopened}`])
    vi.runAllTimers()
    rememberOpenBook(book)
    expect(await start(true)).toEqual(['start data', `open ${book}`, `say error: ${bookReopened}`])
  })
})
