// The notes editor in a chunk of its own, in the real window: the start
// desk's script does without it, the chunk is in the program's table, and
// the notes screen shows its editors from it (a module served under another
// content type than a script's would be refused).
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { keepScreen, programForSuite, until as poll } from './harness.mjs'

const until = (what, test, tries = 300) => poll(what, test, tries)
const screenId = (app) => app.run('return window.__velloquineTest.screen')
const onScreen = (app, id) => until(`the ${id} screen`, async () => (await screenId(app)) === id)

describe('the notes editor’s chunk in the real window', () => {
  const suite = programForSuite()

  it('is left out of the start desk’s script, is in the program, and gives the notes their editors', async () => {
    const { app, home } = suite
    await onScreen(app, 'start')
    const scripts = await app.run(
      `const main = document.querySelector('script[type="module"]').src
       const text = await (await fetch(main)).text()
       const name = text.match(/noteEditing-[\\w-]{8}\\.js/)?.[0]
       const chunk = name ? new URL(name, main).pathname : null
       const answer = chunk && (await fetch(chunk))
       return {
         scripts: document.scripts.length,
         mainHoldsEditor: text.includes('ProseMirror-'),
         chunk,
         chunkHoldsEditor: answer ? (await answer.text()).includes('ProseMirror-') : null,
         sheets: document.querySelectorAll('link[rel="stylesheet"]').length,
       }`,
    )
    assert.equal(scripts.scripts, 1)
    assert.equal(scripts.mainHoldsEditor, false)
    assert.match(scripts.chunk ?? '', /^\/assets\/noteEditing-/, JSON.stringify(scripts))
    assert.equal(scripts.chunkHoldsEditor, true)
    assert.equal(scripts.sheets, 1)

    const path = join(home.home, 'Documents', 'Quick Notes.velloquine')
    await app.type('.start-title', 'Quick Notes')
    await app.invoke('plugin:test|answer_next_dialog', { path })
    await app.click('.start-create')
    await onScreen(app, 'fresh')
    await app.click('.fresh-intro .button-primary')
    await onScreen(app, 'ostrel')
    await app.click('.ostrel-actions .button-link')
    await onScreen(app, 'story')
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await until('the synopsis editor', () => app.run('return !!document.querySelector(".notes-scroll .note-text")'))
    assert.equal(await app.run('return document.querySelectorAll(".notes-toolbar .notes-tool").length'), 7)
    await app.type('.notes-scroll .note-text', 'A ferry that never leaves.')
    await until('the synopsis in the book', () =>
      app.run('return window.__velloquineTest.book.notes.find((note) => note.kind === "synopsis").body.includes("A ferry that never leaves.")'),
    )
    await keepScreen(app, 'note-chunk-notes')
  })
})
