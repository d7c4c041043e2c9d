import { useEffect, useState } from 'react'

import logo from './assets/logo.webp'
import { bookCommands } from './book/commands'
import { type BookDocument, newBook } from './book/model'
import * as pictures from './book/pictures'
import { useBookFile } from './book/useBookFile'

declare global {
  interface Window {
    // Set by the end-to-end build's start-up script only.
    __VELLOQUINE_E2E__?: boolean
    __velloquineTest?: unknown
  }
}

// The window's first view: the wordmark on the notebook's paper, with the
// notebook held in memory and linked to its book file. The start desk and
// the notebook's screens take its place as they are built.
export function App() {
  const [book, setBook] = useState<BookDocument>(() => newBook(1))
  const file = useBookFile(book, setBook)

  useEffect(() => {
    if (!window.__VELLOQUINE_E2E__) return
    window.__velloquineTest = { file, book, setBook, bookCommands, pictures }
  })

  return (
    <main className="welcome screen">
      <div className="welcome-card paper">
        <img className="welcome-logo" src={logo} alt="" width={96} height={96} />
        <h1 className="wordmark">VELLOQUINE</h1>
        <p className="tagline">a pre-writing notebook for novelists</p>
        <p className="eyebrow">EVERY NOVEL STARTS SOMEWHERE</p>
      </div>
    </main>
  )
}
