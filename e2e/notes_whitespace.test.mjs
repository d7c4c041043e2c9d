// White space typed into a note in the real window: two spaces after a full
// stop, typed key by key into the synopsis, are still two when another
// section's editor has come and gone and when the book is opened again, in
// the editor and in the book file; and merely looking at the note writes
// nothing into the writing history.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { keepScreen, programForSuite } from './harness.mjs'
import { book, historyCount as historyRecords, newNotebook, openBook, storedState, waits } from './helpers.mjs'

const sections = ['Synopsis', 'Outline', 'Your Cast', 'Your World', 'Open questions', 'Thoughts']
const typed = 'One.  Two.'
const body = `<p>${typed}</p>`

// A loaded machine may take seconds for a screen, an editor or a save.
const { until, shown, onScreen } = waits(300)
const synopsisOf = (state) => state.notes.find((note) => note.kind === 'synopsis')
// The text the synopsis editor shows, white space as it is.
const editorText = (app) => app.run('return document.querySelector(".notes-scroll .note-text")?.textContent ?? null')

async function showSection(app, name) {
  await app.click(`.notes-pages > .notes-page-link:nth-of-type(${sections.indexOf(name) + 1})`)
  await until(`the ${name} page`, () =>
    app.run(
      `return document.querySelector('.notes-page-title')?.textContent === args[0]
         && document.querySelector('.notes-page-link.is-current')?.textContent === args[0]
         && !!document.querySelector('.notes-scroll .note-text, .notes-scroll .notes-intro')`,
      name,
    ),
  )
}

// File › Save: whatever the page still holds goes into the file before the
// notice says so; nothing is written when nothing changed.
async function saveFromMenu(app) {
  await until('no notice', () => app.run('return !document.querySelector(".notice")'))
  await app.invoke('plugin:test|choose_menu', { id: 'save' })
  await shown(app, '.notice.is-info')
}

describe('white space in a note, in the real window', () => {
  const suite = programForSuite()

  it('keeps two spaces typed in the synopsis through another section and through opening the book again, and a visit records nothing', async () => {
    const { app } = suite
    const path = join(suite.home.home, 'Documents', 'Salt Road.velloquine')

    await newNotebook(app, path, { title: 'Salt Road', tries: 300 })
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')

    // Typed key by key into the synopsis note.
    await shown(app, '.notes-scroll .note-text')
    await app.type('.notes-scroll .note-text', typed)
    await until('the typed body in the page', async () => synopsisOf(await book(app)).body === body)
    await until('the typed body in the book file', () => synopsisOf(storedState(path))?.body === body)
    await saveFromMenu(app)
    const written = synopsisOf(storedState(path))
    const records = historyRecords(path)

    // Another section, then back: the synopsis gets a new editor.
    await showSection(app, 'Outline')
    await showSection(app, 'Synopsis')
    assert.equal(await editorText(app), typed)
    await keepScreen(app, 'notes-whitespace-back')
    assert.equal(synopsisOf(await book(app)).body, body)
    await saveFromMenu(app)
    assert.deepEqual(synopsisOf(storedState(path)), written)
    assert.equal(historyRecords(path), records)

    // File › Open, the same book: read from the file into a new editor.
    await openBook(app, path, { tries: 300 })
    await onScreen(app, 'fresh')
    await app.click('.fresh-notebook')
    await onScreen(app, 'notes')
    await until('the synopsis page', () => app.run('return document.querySelector(".notes-page-link.is-current")?.textContent === "Synopsis"'))
    await until('the synopsis editor', async () => (await editorText(app)) !== null)
    assert.equal(await editorText(app), typed)
    await keepScreen(app, 'notes-whitespace-reopened')
    assert.equal(synopsisOf(await book(app)).body, body)
    await saveFromMenu(app)
    assert.deepEqual(synopsisOf(storedState(path)), written)
    assert.equal(historyRecords(path), records)
  })
})
