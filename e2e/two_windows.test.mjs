// Two windows of the program on one book, as a writer gets by starting it
// twice: what one window stored is never overwritten by the other's older
// copy. The refused window says so, keeps what was typed there, and saves
// again once the book has been opened anew.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'

import { invokeHeadless, keepScreen, makeHome, startProgram, until } from './harness.mjs'
import { newNotebook, onScreen, openBook, saved as stored, storedState, typeKeys as typeText } from './helpers.mjs'

const refusal =
  "Couldn't save: this book was changed in another window since this window opened it; saving here would erase those changes. " +
  "Copy what you've written here since, then open the book again."

const notice = (app) =>
  app.run(`const n = document.querySelector('.notice')
    return n ? { kind: n.classList.contains('is-error') ? 'error' : 'info', text: n.querySelector('span').textContent } : null`)
const sentenceShown = (app) => app.run('return document.querySelector("#story-step")?.value ?? null')

// Opens the book through File › Open and goes into it, to the story page.
async function openIntoStory(app, path) {
  await openBook(app, path)
  await onScreen(app, 'fresh')
  await app.click('.fresh-notebook')
  await onScreen(app, 'story')
  await until('the story field focused', () => app.run('return document.activeElement?.id === "story-step"'))
}

describe('two windows on one book', () => {
  let home
  let a = null
  let b = null
  let path

  before(async () => {
    home = makeHome()
    a = await startProgram(home)
    b = await startProgram(home)
  })
  after(async () => {
    await a?.close()
    await b?.close()
    home?.remove()
  })

  it("refuses the second window's save over the first's, keeps its text, and saves after the book is opened again", async () => {
    path = join(home.home, 'Documents', 'Lighthouse.velloquine')
    // Window A makes the book and goes into it.
    await newNotebook(a, path, { ostrel: 1 })
    await stored(path, 'the ostrel', (state) => state.ostrelScreenSeen === true)

    // Window B opens the same book.
    await onScreen(b, 'start')
    await openIntoStory(b, path)

    // A writes, and it is stored.
    const fromA = 'Mara steals the lighthouse logbook.'
    await until('the story field focused in A', () => a.run('return document.activeElement?.id === "story-step"'))
    await typeText(a, fromA)
    await stored(path, "A's sentence", (state) => state.story.sentence === fromA)

    // B writes over its older copy: refused, and said so.
    const fromB = 'The keeper drowns.'
    await typeText(b, fromB)
    await until('the notice in B', async () => (await notice(b))?.kind === 'error', 100)
    assert.deepEqual(await notice(b), { kind: 'error', text: refusal })
    await keepScreen(b, 'two-windows-refused')
    assert.equal(await sentenceShown(b), fromB)
    assert.equal(storedState(path).story.sentence, fromA)
    const [check] = await invokeHeadless(home, [{ cmd: 'book_history_check', args: { path } }])
    assert.equal(check.ok.intact, true)

    // Opened again, B shows what A stored and saves its next edit.
    await openIntoStory(b, path)
    assert.equal(await sentenceShown(b), fromA)
    await b.run(`const field = document.activeElement; field.setSelectionRange(field.value.length, field.value.length)`)
    await typeText(b, ' At dawn.')
    await stored(path, "B's edit", (state) => state.story.sentence === `${fromA} At dawn.`)
    const [later] = await invokeHeadless(home, [{ cmd: 'book_history_check', args: { path } }])
    assert.equal(later.ok.intact, true)
  })
})
