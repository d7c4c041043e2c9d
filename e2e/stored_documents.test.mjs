// Books whose stored document another program made odd, in the real window:
// the start desk lists a book the page can show, under the title the opened
// book shows, and an edit there is saved and recorded in the characters the
// page showed; a document that is no JSON object is not listed, opening it
// says it is no book, and its file stays as it was.
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { invokeHeadless, keepScreen, programForSuite, until } from './harness.mjs'
import { editInPlace, historyCount, onScreen, shown, sqlite } from './helpers.mjs'

const at = '2026-03-01T09:00:00.000Z'
const FFFD = '\uFFFD'

// A whole document as the page keeps one, so that its first save changes
// nothing but what is typed.
const complete = (fields) =>
  JSON.stringify({
    wipNumber: 3, workingTitle: '', author: '', binderStyle: 'notebook', ostrel: null, ostrelScreenSeen: false,
    story: { sentence: '', twoSentences: '', paragraph: '', firstLine: '' }, storyStep: 0,
    cast: [], selectedCastId: null, world: [], selectedPlaceId: null, mood: [], playlist: { url: '', label: '' }, notes: [],
    ...fields,
  })

// The text with each of `marks` replaced by its bytes.
const withBytes = (text, marks) => Buffer.concat(text.split(/(@\d@)/).map((part) => Buffer.from(marks[part] ?? part)))

// Each odd document: its stored bytes, and the title and author the page
// shows, or none where it is no book.
const odd = [
  {
    name: 'unpaired surrogates',
    // JSON.stringify writes a lone surrogate as its escape.
    stored: Buffer.from(complete({ workingTitle: 'Tide \uD83D Salt', author: '\uDC00', story: { sentence: 'lone \uD800A', twoSentences: '', paragraph: '', firstLine: '' } })),
    shown: { title: `Tide ${FFFD} Salt`, author: FFFD },
  },
  {
    name: 'ill-formed UTF-8',
    stored: withBytes(complete({ workingTitle: 'Tide @2@ Salt@1@', author: '@3@' }), {
      '@1@': [0xff], '@2@': [0xe2, 0x82], '@3@': [0xf0, 0x9f, 0x98],
    }),
    shown: { title: `Tide ${FFFD} Salt${FFFD}`, author: FFFD },
  },
  { name: 'null', stored: Buffer.from('null'), shown: null },
  { name: 'a text', stored: Buffer.from('"asd"'), shown: null },
  { name: 'a list', stored: Buffer.from('["workingTitle","Salt"]'), shown: null },
  {
    name: 'numbers beyond a double',
    stored: Buffer.from(complete({ workingTitle: 'Big', author: 'Ann' }).replace(/}$/, `,"n":1e400,"m":-1e999,"k":123456789012345678901234567890,"w":1${'0'.repeat(400)}}`)),
    shown: { title: 'Big', author: 'Ann' },
  },
  {
    name: '500-deep nesting',
    stored: Buffer.from(complete({ workingTitle: 'Deep', deep: 'DEEP' }).replace('"DEEP"', '['.repeat(499) + ']'.repeat(499))),
    shown: null,
  },
]

const bookPath = (home, { name }) => join(home.home, 'Documents', `${name.replaceAll(' ', '-')}.velloquine`)

// Each book made by the program, then its document replaced as bytes.
async function makeBooks(home) {
  for (const [i, document] of odd.entries()) {
    const path = bookPath(home, document)
    const [made] = await invokeHeadless(home, [
      { cmd: 'book_create', args: { path, state: '{}', at: new Date(Date.parse(at) + i * 1000).toISOString(), replace: true } },
    ])
    assert.ok(made.ok, JSON.stringify(made))
    sqlite(path, `UPDATE book SET state = CAST(X'${document.stored.toString('hex')}' AS TEXT)`)
  }
}

const notice = (app) =>
  app.run(`const n = document.querySelector('.notice'); return n ? n.querySelector('span').textContent : null`)
const listed = (app) =>
  app.run(`return Object.fromEntries([...document.querySelectorAll('.start-recent-item')].map((item) =>
    [item.title, [item.querySelector('.start-recent-title').textContent, item.querySelector('.start-recent-meta')?.textContent ?? '']]))`)
const flush = (app) => app.run('await window.__velloquineTest.file.flush()')
const pageDocument = (app) => app.run('const { images, ...state } = window.__velloquineTest.book; return state')
const historyAfter = (path, seq) =>
  sqlite(path, `SELECT kind, path, data FROM history WHERE seq > ${seq} AND kind <> 'tally' ORDER BY seq`)

describe('odd stored documents, read by the page and the native side alike, in the real window', () => {
  const suite = programForSuite(undefined, makeBooks)

  for (const document of odd) {
    it(document.shown ? `lists, opens, shows and records an edit of a book with ${document.name}` : `refuses a document that is ${document.name}`, async () => {
      const { app, home } = suite
      const path = bookPath(home, document)
      const file = readFileSync(path)
      if ((await app.run('return window.__velloquineTest.screen')) !== 'start') {
        await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
      }
      await onScreen(app, 'start')
      await shown(app, '.start-recent-item')
      const entries = await listed(app)

      if (!document.shown) {
        assert.equal(entries[path], undefined, 'not listed')
        await app.invoke('plugin:test|answer_next_dialog', { path })
        await app.click('.start-open-file')
        assert.equal(await until('the open failure', () => notice(app)), "Couldn't open that book: this isn't a VELLOQUINE book")
        assert.equal(await app.run('return window.__velloquineTest.screen'), 'start')
        assert.equal(await app.run('return window.__velloquineTest.file.path'), null)
        await app.run(`document.querySelector('.notice button')?.click()`)
        assert.ok(readFileSync(path).equals(file), 'the file is left as it was')
        return
      }

      // Listed under the title the opened book shows.
      const { title, author } = document.shown
      assert.ok(entries[path], `listed: ${JSON.stringify(entries)}`)
      assert.equal(entries[path][0], title)
      assert.match(entries[path][1], new RegExp(`^by ${author} · `))
      await app.click(`.start-recent-item[title="${path}"]`)
      await onScreen(app, 'fresh')
      await shown(app, 'h1.fresh-title')
      assert.equal(await app.run('return document.querySelector("h1.fresh-title").textContent'), title)
      const opened = await pageDocument(app)
      assert.equal(opened.workingTitle, title)
      assert.equal(opened.author, author)
      await keepScreen(app, `stored-documents-${document.name.replaceAll(' ', '-')}`)
      await flush(app)
      assert.ok(readFileSync(path).equals(file), 'opening writes nothing')

      // An edit of the title: saved, and recorded as typed over what the page showed.
      const seq = historyCount(path)
      await editInPlace(app, 'h1.fresh-title', 'input.fresh-title-input', 'Mock')
      await flush(app)
      assert.deepEqual(historyAfter(path, seq), [
        { kind: 'edit', path: 'workingTitle', data: JSON.stringify({ added: 4, removed: [...title].length }) },
      ])
      // The native side reads back the document the page holds.
      const [reopened] = await invokeHeadless(home, [{ cmd: 'book_open', args: { path, at: new Date().toISOString() } }])
      assert.ok(reopened.ok, JSON.stringify(reopened))
      assert.deepEqual(JSON.parse(reopened.ok.state), await pageDocument(app))
    })
  }
})
