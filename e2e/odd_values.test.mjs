// A book that another program wrote into, in the real window: a book the
// program made gets, through sqlite3, numbers, booleans, records, lists and
// null where the page keeps texts, and loose items in its lists. Opened, it
// shows on every screen, and visiting them stores nothing; only the notes,
// entered, complete what every book's notes get.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { keepScreen, programForSuite, until } from './harness.mjs'
import { clickButton, createBook, historyCount as historyRows, onScreen, shown, sqlite, storedState } from './helpers.mjs'

const textOf = (app, selector) => app.run('return document.querySelector(args[0])?.textContent ?? null', selector)
const valueOf = (app, selector) => app.run('return document.querySelector(args[0])?.value ?? null', selector)
const count = (app, selector) => app.run('return document.querySelectorAll(args[0]).length', selector)

const quoted = (text) => `'${text.replaceAll("'", "''")}'`

// Whatever a save would store, stored now: the page's pending save runs at once.
const flush = (app) => app.run('await window.__velloquineTest.file.flush()')

const MARA = '7f2d4c1a-3b5e-4d6f-8a9b-0c1d2e3f4a01'
const IVO = '7f2d4c1a-3b5e-4d6f-8a9b-0c1d2e3f4a02'
const HARBOUR = '7f2d4c1a-3b5e-4d6f-8a9b-0c1d2e3f4a03'
const PICTURE = '7f2d4c1a-3b5e-4d6f-8a9b-0c1d2e3f4a04'
const SYNOPSIS = '7f2d4c1a-3b5e-4d6f-8a9b-0c1d2e3f4a05'
const at = '2026-03-01T09:00:00.000Z'

// The book as the other program left it.
const written = {
  wipNumber: '7',
  workingTitle: 1984,
  author: { name: 'Ann Lee' },
  binderStyle: 'sepia',
  ostrel: 42,
  ostrelScreenSeen: true,
  story: { sentence: ['a', 'list'], twoSentences: null, paragraph: 3.5, firstLine: '' },
  storyStep: 9,
  cast: [
    { id: MARA, createdAt: at, updatedAt: at, name: 7, role: null, image: 42, position: 0, playedBy: '', wantsMost: true, internalConflict: { deep: [1] }, externalConflict: '' },
    'a loose line',
    { role: 'nobody yet' },
    ['x', 'y'],
    { id: IVO, createdAt: at, updatedAt: at, name: 'Ivo Brandt', role: 'her brother', image: null, position: 4, playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' },
  ],
  selectedCastId: 'c0ffee00-0000-4000-8000-000000000000',
  world: [42, { id: HARBOUR, createdAt: at, updatedAt: at, name: 'The Harbour', role: ['x'], image: null, position: 1, description: { text: 'cold' } }],
  selectedPlaceId: HARBOUR,
  mood: [{ id: PICTURE, createdAt: at, updatedAt: at, image: 'no picture of this book', caption: '', position: 0 }, 'a loose line'],
  playlist: { url: 12345, label: true },
  notes: [
    { id: SYNOPSIS, createdAt: at, updatedAt: at, kind: 'synopsis', title: null, body: 5, position: 0, open: true, linkedCardId: null },
    null,
    'a loose line',
  ],
  madeBy: 'another program',
}

describe('a book written into by another program, in the real window', () => {
  const suite = programForSuite()

  it('shows on every screen, and visiting them stores nothing but what entering the notes completes', async () => {
    const { app } = suite
    const path = join(suite.home.home, 'Documents', 'Borrowed.velloquine')

    // A book the program made, then closed, then written into.
    await createBook(app, path, { title: 'Borrowed' })
    await onScreen(app, 'fresh')
    await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
    await shown(app, '.start-title')
    sqlite(path, `UPDATE book SET state = ${quoted(JSON.stringify(written))} WHERE id = 1`)
    const rows = historyRows(path)

    await app.invoke('plugin:test|answer_next_dialog', { path })
    await app.invoke('plugin:test|choose_menu', { id: 'open-notebook' })
    await onScreen(app, 'fresh')
    const fails = () => count(app, '.screen-trouble')

    // The cover: the title's digits, the WIP number's text, no author.
    await shown(app, 'h1.fresh-title')
    assert.equal(await textOf(app, 'h1.fresh-title'), '1984')
    assert.equal(await textOf(app, '.fresh-wip'), 'WIP · NO. 07')
    assert.equal(await textOf(app, '.fresh-author'), 'YOUR NAME')
    await keepScreen(app, 'odd-values-cover')

    await app.click('.topbar-button[aria-label="Open Notebook"]')
    await onScreen(app, 'story')
    await shown(app, '#story-step')
    // A step past the last opens the first; a list and a number as their text.
    assert.equal(await app.run('return document.querySelector(".story-step.is-open").dataset.step'), '0')
    assert.deepEqual(
      await app.run('return [...document.querySelectorAll(".story-textarea")].map((field) => field.value)'),
      ['', '', '3.5'],
    )
    await keepScreen(app, 'odd-values-story')

    await app.click('.inside-tab.is-tab-2')
    await onScreen(app, 'cast')
    await shown(app, '.card-grid')
    // The selection names nobody: the invitation, and the three records as cards.
    assert.ok(await textOf(app, 'h2.cast-prompt'))
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".card-tile-name")].map((name) => name.textContent)'), [
      '7',
      'Unnamed',
      'Ivo Brandt',
    ])
    await keepScreen(app, 'odd-values-cast')

    await app.click('.inside-tab.is-tab-3')
    await onScreen(app, 'world')
    await shown(app, '.world-description-input')
    assert.equal(await valueOf(app, '.cast-name'), 'The Harbour')
    assert.equal(await valueOf(app, '.world-description-input'), '')
    assert.equal(await count(app, '.card-grid .card-tile'), 1)
    await keepScreen(app, 'odd-values-world')

    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    await shown(app, '#playlist-link')
    assert.equal(await valueOf(app, '#playlist-link'), '12345')
    assert.equal(await valueOf(app, '.mood-mix-name-input'), 'true')
    assert.equal(await count(app, '.mood-tile'), 1)
    await keepScreen(app, 'odd-values-mood')

    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    await shown(app, '.board-title')
    assert.equal(await textOf(app, 'h1.board-title'), '1984')
    assert.equal(await textOf(app, '.board-ostrel'), '42')
    assert.equal(await textOf(app, '.board-author'), 'BY YOUR NAME')
    assert.equal(await count(app, '.board-cast .board-person'), 2)
    assert.equal(await count(app, '.board-frame'), 1)
    await keepScreen(app, 'odd-values-board')

    const size = () => app.run('return [window.innerWidth, window.innerHeight].join(" x ")')
    const fullSize = await size()
    await app.click('.topbar-button[aria-label="Focus"]')
    await onScreen(app, 'focus')
    await shown(app, '.focus-window-title')
    assert.equal(await textOf(app, '.focus-window-title'), '1984')
    assert.equal(await textOf(app, '.focus-window-ostrel'), '42')
    await keepScreen(app, 'odd-values-focus')
    await app.click('.focus-window-tool[aria-label="Back to the full Notebook"]')
    await onScreen(app, 'board')
    await until('the window restored', async () => (await size()) === fullSize)

    // Seen everywhere but the notes: nothing stored, no history record.
    assert.equal(await fails(), 0)
    await flush(app)
    assert.deepEqual(storedState(path), written)
    assert.equal(historyRows(path), rows)

    // The notes: their sections and the cards' notes completed, as for
    // every book; what the notes held before stays as it was.
    await clickButton(app, 'Notebook')
    await onScreen(app, 'notes')
    await shown(app, '.notes-sheet .note-text')
    assert.equal(await textOf(app, '.notes-scroll .note-text'), '5')
    await keepScreen(app, 'odd-values-notes')
    await clickButton(app, 'Your Cast')
    await until('the cast notes', async () => (await count(app, '.notes-toggle')) === 2)
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".notes-toggle-title")].map((title) => title.textContent)'), [
      '7',
      'Ivo Brandt',
    ])
    assert.equal(await fails(), 0)

    await flush(app)
    const stored = storedState(path)
    const { notes, ...rest } = stored
    const { notes: writtenNotes, ...writtenRest } = written
    assert.deepEqual(rest, writtenRest)
    assert.deepEqual(notes.slice(0, 3), writtenNotes)
    assert.deepEqual(
      notes.slice(3).map((note) => [note.kind, note.linkedCardId, note.title]),
      [
        ['outline', null, 'Outline'],
        ['characters', null, 'Your Cast'],
        ['setting', null, 'Your World'],
        ['open_questions', null, 'Open questions'],
        ['thoughts', null, 'Thoughts'],
        ['character', MARA, '7'],
        ['character', IVO, 'Ivo Brandt'],
        ['place', HARBOUR, 'The Harbour'],
      ],
    )
    assert.ok(historyRows(path) > rows)
    const [check] = sqlite(path, `SELECT count(*) AS n FROM history WHERE kind = 'edit' AND path NOT LIKE 'notes/%'`)
    assert.equal(check.n, 0)
  })
})
