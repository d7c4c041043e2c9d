// Saves that fail, and books that must not make one, in the real window:
// books whose stored state the page cannot handle or could not encode, picture
// ids named like members of every JavaScript object, and a book file that
// goes away while it is open and comes back.
import assert from 'node:assert/strict'
import { renameSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { invokeHeadless, keepScreen, programForSuite, until } from './harness.mjs'
import { historyCount as historyRows, keys, openBook as openBookIn, shown, sqlite, storePicture } from './helpers.mjs'
import { rgbPng } from './png.mjs'

const enterKey = keys.enter

const storedText = (path) => sqlite(path, 'SELECT state FROM book')[0].state

const card = (id, name, image = null) => ({
  id,
  createdAt: '2025-06-01T09:00:00.000Z',
  updatedAt: '2025-06-01T09:00:00.000Z',
  name,
  role: '',
  image,
  position: 0,
  playedBy: '',
  wantsMost: '',
  internalConflict: '',
  externalConflict: '',
})

const noticeText = (app) => app.run('return document.querySelector(".notice > span")?.textContent ?? null')

describe('failed saves in the real window', () => {
  const suite = programForSuite()

  // A book made by the program on an earlier day (so that any save today
  // adds that day's tally to its history), then given `state`, a JSON text,
  // and `pictures` (id → PNG bytes) with sqlite3.
  async function makeBook(name, state, pictures = {}) {
    const home = suite.home.home
    const path = join(home, 'Documents', `${name}.velloquine`)
    const [made] = await invokeHeadless(suite.home, [
      { cmd: 'book_create', args: { path, state: JSON.stringify({ workingTitle: name }), at: '2025-06-01T09:00:00.000Z', replace: true } },
    ])
    assert.equal(made.ok, path)
    const stateFile = join(home, `${name}.json`)
    writeFileSync(stateFile, state)
    sqlite(path, `UPDATE book SET state = CAST(readfile('${stateFile}') AS TEXT)`)
    for (const [id, bytes] of Object.entries(pictures)) {
      const file = join(home, `${name}-${id}.png`)
      writeFileSync(file, bytes)
      storePicture(path, id, file, '2025-06-01T09:00:00.000Z')
    }
    assert.equal(storedText(path), state)
    return path
  }

  // Opened as the writer opens a book: File › Open and its dialog.
  async function openBook(path) {
    const { app } = suite
    await openBookIn(app, path)
    await shown(app, 'h1.fresh-title')
  }

  // Typed into the cover's title, as the writer renames a book.
  async function retitle(title) {
    const { app } = suite
    await app.type('h1.fresh-title', enterKey)
    await shown(app, 'input.fresh-title-input')
    await app.type('input.fresh-title-input', title + enterKey)
    await until(`the title ${title}`, () => app.run('return document.querySelector("h1.fresh-title")?.textContent === args[0]', title))
  }

  it('stores an edit of a book whose cast holds a null among its cards', async () => {
    const { app } = suite
    const ann = card('c1', 'Ann Lee')
    const withNull = await makeBook('Salt Letters', JSON.stringify({ workingTitle: 'Salt Letters', cast: [null, ann] }))
    await openBook(withNull)
    await retitle('Salt and Tar')
    const stored = await until('the new title in the file', () => {
      const state = JSON.parse(storedText(withNull))
      return state.workingTitle === 'Salt and Tar' ? state : null
    })
    assert.deepEqual(stored.cast, [null, ann])
    assert.equal(await noticeText(app), null)
  })

  it('opens a book whose pictures are named constructor and toString without writing to it', async () => {
    const { app } = suite
    const photo = rgbPng(2, 2, Buffer.from([0, 200, 80, 60, 200, 80, 60, 0, 200, 80, 60, 200, 80, 60]))
    // Ann's picture is stored under "constructor"; the mood picture names a
    // "toString" that the file does not hold.
    const state = JSON.stringify({
      workingTitle: 'Odd Names',
      cast: [card('c1', 'Ann Lee', 'constructor')],
      mood: [{ id: 'm1', createdAt: '2025-06-01T09:00:00.000Z', updatedAt: '2025-06-01T09:00:00.000Z', image: 'toString', caption: '', position: 0 }],
    })
    const path = await makeBook('Odd Names', state, { constructor: photo })
    const rows = historyRows(path)
    await openBook(path)
    assert.deepEqual(Object.keys(await app.run('return window.__velloquineTest.book.images')), ['constructor'])
    // Well past the autosave, for a save that must not come: a fixed wait on
    // purpose.
    await sleep(3000)
    assert.equal(historyRows(path), rows)
    assert.equal(storedText(path), state)
    assert.equal(await noticeText(app), null)
  })

  it('tells of a book file that went away, and saves and confirms again once it is back', async () => {
    const { app } = suite
    const path = await makeBook('Moving House', JSON.stringify({ workingTitle: 'Moving House' }))
    await openBook(path)
    const away = `${path}.away`
    renameSync(path, away)
    try {
      await retitle('Moving Out')
      assert.equal(await until('the notice of the failed save', () => noticeText(app)), `Couldn't save: ${path} doesn't exist`)
      // Save keeps the failure in view: time for it to go, which it must
      // not, a fixed wait on purpose.
      await app.invoke('plugin:test|choose_menu', { id: 'save' })
      await sleep(1000)
      assert.equal(await noticeText(app), `Couldn't save: ${path} doesn't exist`)
      await keepScreen(app, 'save-failures-gone')
    } finally {
      renameSync(away, path)
    }
    await retitle('Moving Back')
    await until('the new title in the file', () => JSON.parse(storedText(path)).workingTitle === 'Moving Back')
    await until('the notice gone', async () => (await noticeText(app)) === null)
    await app.invoke('plugin:test|choose_menu', { id: 'save' })
    assert.equal(await until('the confirmation', () => noticeText(app)), 'Saved')
    await keepScreen(app, 'save-failures-saved')
    await until('the confirmation gone', async () => (await noticeText(app)) === null)
  })

  // A state nested deeper than any reader of the program goes: the page
  // could not even write it back. Opened over the book of the test before.
  it('refuses a state too deep to write, keeping the open book and leaving the file as it was', async () => {
    const { app } = suite
    const depth = 100000
    const deep = '{"a":'.repeat(depth) + '{}' + '}'.repeat(depth)
    const deepState = `{"workingTitle":"Deep Water","deep":${deep}}`
    const tooDeep = await makeBook('Deep Water', deepState)
    const open = await app.run('return window.__velloquineTest.file.path')
    await app.invoke('plugin:test|answer_next_dialog', { path: tooDeep })
    await app.invoke('plugin:test|choose_menu', { id: 'open-notebook' })
    const notice = await until('the notice of the refused open', () => noticeText(app))
    assert.equal(notice, "Couldn't open that book: this isn't a VELLOQUINE book")
    await keepScreen(app, 'save-failures-too-deep')
    assert.equal(storedText(tooDeep), deepState)
    assert.equal(await app.run('return window.__velloquineTest.file.path'), open)
    assert.equal(await app.run('return window.__velloquineTest.book.workingTitle'), 'Moving Back')
  })
})
