// A long outline in the real window, most of it far below the screen when
// the note opens: the caret goes to its end and up into the last toggle with
// the keys and is scrolled to each time, typing lands where the caret is, a
// toggle far down is folded by its button once the page is scrolled to it,
// and the book file holds all of it. A list far down, drawn once the page is
// scrolled to it, stands where the whole note laid out puts it. Scrolled up
// from the end, over blocks never drawn, the text moves as far as the page.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { keepScreen, programForSuite } from './harness.mjs'
import { book, chord, openBook, storedState, typeKeys, waits } from './helpers.mjs'

const { until, shown, onScreen } = waits(300)
const key = { control: '\uE009', end: '\uE010', home: '\uE011', arrowUp: '\uE013' }

const now = '2026-03-01T09:00:00.000Z'
const id = (n) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`
const toggles = 400
// Every toggle open but each third one, with a few lines and a list.
const scene = (n) =>
  `<details${n % 3 ? ' open' : ''}><summary>Scene ${n}</summary><div data-type="detailsContent">` +
  `<p>Scene ${n} begins at the harbour wall.</p><p>The keeper counts ship ${n}.</p>` +
  `<ul><li><p>bell ${n}</p></li><li><p>lamp ${n}</p></li></ul></div></details>`
// Before each toggle a list of the note's own: a checklist before each fifth,
// else a bullet list ending in a list of its own.
const beats = (n) =>
  n % 5
    ? `<ul><li><p>rope ${n}</p></li><li><p>oar ${n}</p><ul><li><p>knot ${n}</p></li></ul></li></ul>`
    : `<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>mend net ${n}</p></li></ul>`
const outline = `<h3>Part one</h3>${Array.from({ length: toggles }, (_, i) => beats(i + 1) + scene(i + 1)).join('')}<p>The end.</p>`
// The place among the note's blocks of toggle n and of the list before it.
const toggleChild = (n) => 2 * n + 1
const listChild = (n) => 2 * n
const note = (n, kind, title, body) => ({ id: id(n), createdAt: now, updatedAt: now, kind, title, body, position: 0, open: false, linkedCardId: null })
const state = {
  wipNumber: 1, workingTitle: 'Long', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.', ostrelScreenSeen: true,
  story: { sentence: 'A keeper counts ships.', twoSentences: '', paragraph: '', firstLine: '' },
  storyStep: 1, cast: [], selectedCastId: null, world: [], selectedPlaceId: null, mood: [], playlist: { url: '', label: '' },
  notes: [
    note(1, 'synopsis', 'Synopsis', ''),
    note(2, 'outline', 'Outline', outline),
    note(3, 'characters', 'Your Cast', ''),
    note(4, 'setting', 'Your World', ''),
    note(5, 'open_questions', 'Open questions', ''),
    note(6, 'thoughts', 'Thoughts', ''),
  ],
}
const outlineOf = (stored) => stored.notes.find((n) => n.kind === 'outline').body

// Where the caret is: the title of the toggle holding it (or null), the text
// of its line, and whether its box lies inside the scrolling page.
const caret = (app) =>
  app.run(`const selection = getSelection()
    if (!selection.rangeCount) return null
    const range = selection.getRangeAt(0)
    const node = range.startContainer.nodeType === 1 ? range.startContainer : range.startContainer.parentElement
    const toggle = node.closest('.note-text > div[data-type="details"]')
    const box = (range.getClientRects()[0] ?? node.getBoundingClientRect())
    const page = document.querySelector('.notes-scroll').getBoundingClientRect()
    return {
      toggle: toggle ? toggle.querySelector('summary').textContent : null,
      line: node.closest('p, summary, h3')?.textContent ?? null,
      shown: box.top >= page.top && box.bottom <= page.bottom,
    }`)

// A section of the notes page shown by its link; the outline once all its
// toggles are in the page.
async function showSection(app, name) {
  await app.run(`[...document.querySelectorAll('.notes-page-link')].find((link) => link.textContent === args[0]).click()`, name)
  if (name === 'Outline') {
    await until('the outline open', () => app.run(`return document.querySelectorAll('.notes-scroll .note-text > div[data-type="details"]').length === ${toggles}`))
  }
}

// The end of the note, by the keys, is scrolled to, the caret on its last line.
async function caretToTheEnd(app) {
  await app.click('.notes-scroll .note-text h3')
  await chord(app, key.control, key.end)
  await until('the caret on the last line, shown', async () => {
    const at = await caret(app)
    return at?.line === 'The end.' && at.shown
  })
}

describe('a long note in the real window', () => {
  const suite = programForSuite()

  it('takes the caret, typing and folding in toggles that were far below the screen when it opened', async () => {
    const { app, home } = suite
    const path = join(home.home, 'Documents', 'Long.velloquine')
    const { invokeHeadless } = await import('./harness.mjs')
    const [created, saved] = await invokeHeadless(home, [
      { cmd: 'book_create', args: { path, state: JSON.stringify({ ...state, notes: [] }), at: now, replace: true } },
      { cmd: 'book_save', args: { path, request: { state: JSON.stringify(state), add_images: {}, changes: ['everything'], at: now } } },
    ])
    assert.equal(created.err ?? saved.err, undefined)

    await openBook(app, path, { tries: 300 })
    await onScreen(app, 'fresh')
    await app.click('.fresh-notebook')
    await shown(app, '.inside-tab.is-tab-5')
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await showSection(app, 'Outline')

    // The end of the note, by the keys; then up into the last toggle's list,
    // and to the end of its line.
    await caretToTheEnd(app)
    await chord(app, key.arrowUp)
    await until('the caret in the last toggle, shown', async () => {
      const at = await caret(app)
      return at?.toggle === `Scene ${toggles}` && at.line === `lamp ${toggles}` && at.shown
    })
    await chord(app, key.end)
    await typeKeys(app, ' lit')
    await until('the typing in the last toggle', async () => outlineOf(await book(app)).includes(`<li><p>lamp ${toggles} lit</p></li></ul></div></details><p>The end.</p>`))

    // Back to the top, then a folded toggle's neighbour far down, folded by
    // its button once the page is scrolled to it.
    await chord(app, key.control, key.home)
    await until('the caret at the top, shown', async () => {
      const at = await caret(app)
      return at?.line === 'Part one' && at.shown
    })
    const far = 200
    await app.run(
      `const toggle = document.querySelectorAll('.notes-scroll .note-text > div[data-type="details"]')[args[0] - 1]
       toggle.scrollIntoView({ block: 'center' })`,
      far,
    )
    // Clicked once it is drawn where it was scrolled to, as a writer sees
    // it: a toggle that was away is laid out at the next frame, and until
    // then a point on its button finds the toggle, not the button.
    const farButton = `.notes-scroll .note-text > div[data-type="details"]:nth-child(${toggleChild(far)}) > button`
    await until('the far toggle drawn on the screen', () =>
      app.run(
        `const button = document.querySelector(args[0])
         const box = button.getBoundingClientRect()
         const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2)
         return box.width > 0 && hit !== null && button.contains(hit)`,
        farButton,
      ),
    )
    await keepScreen(app, 'notes-long-far')
    await app.click(farButton)
    const folded = scene(far).replace('<details open>', '<details>')
    await until('the far toggle folded in the book', async () => outlineOf(await book(app)).includes(folded))
    await until('the far toggle drawn folded', () =>
      app.run(`return !document.querySelector('.notes-scroll .note-text > div[data-type="details"]:nth-child(${toggleChild(far)})').classList.contains('is-open')`),
    )
    await until('the book file', () => {
      const body = outlineOf(storedState(path))
      return body.includes(folded) && body.includes(`lamp ${toggles} lit`)
    })
  })

  // On the note the test above leaves open. A list laid out alone, once it
  // is on the screen, is as tall and as far from the blocks beside it as
  // with the whole note laid out (as while a block is dragged).
  it('draws a list far below the screen where the whole note laid out puts it', async () => {
    const { app } = suite
    for (const n of [201, 250]) {
      const list = `.notes-scroll .note-text > ul:nth-child(${listChild(n)})`
      await app.run(`document.querySelector(args[0]).scrollIntoView({ block: 'center' })`, list)
      await until(`the list before toggle ${n} drawn on the screen`, () =>
        app.run(
          `const line = document.querySelector(args[0] + ' p')
           const box = line.getBoundingClientRect()
           const hit = document.elementFromPoint(box.left + 4, box.top + box.height / 2)
           return box.width > 0 && hit !== null && line.contains(hit)`,
          list,
        ),
      )
      const place = (everything) =>
        app.run(
          `const list = document.querySelector(args[0])
           document.documentElement.classList.toggle('is-dragging-block', args[1])
           const box = list.getBoundingClientRect()
           const above = list.previousElementSibling.getBoundingClientRect()
           const below = list.nextElementSibling.getBoundingClientRect()
           document.documentElement.classList.remove('is-dragging-block')
           return { height: box.height, fromAbove: box.top - above.bottom, toBelow: below.top - box.bottom, left: box.left, width: box.width }`,
          list,
          everything,
        )
      const alone = await place(false)
      assert.ok(alone.height > 20, `the list before toggle ${n} is laid out: ${JSON.stringify(alone)}`)
      assert.deepEqual(alone, await place(true), `the list before toggle ${n}`)
    }
  })

  // Each block counts as a few lines until it is first drawn: scrolling up
  // to blocks never drawn, the page keeps the text on it in its place as
  // they take their own heights above it.
  it('moves the text as far as the page is scrolled up over blocks never drawn', async () => {
    const { app } = suite
    await showSection(app, 'Thoughts')
    await showSection(app, 'Outline')
    await caretToTheEnd(app)
    // A writer scrolls from the end as it shows: the steps begin once the
    // engine has laid out every block on the screen, as it does only when it
    // next draws the page (the keys and the first step can otherwise fall in
    // one frame on a busy machine, and the text is measured undrawn).
    await until('the end of the note drawn', () =>
      app.run(`const view = document.querySelector('.notes-scroll').getBoundingClientRect()
        return [...document.querySelectorAll('.notes-scroll .note-text > *')]
          .filter((block) => { const box = block.getBoundingClientRect(); return box.bottom > view.top && box.top < view.bottom })
          .every((block) => !block.firstElementChild || block.firstElementChild.checkVisibility({ contentVisibilityAuto: true }))`),
    )
    const moves = []
    for (let step = 0; step < 12; step++) {
      moves.push(
        await app.run(`const page = document.querySelector('.notes-scroll')
          const edge = page.getBoundingClientRect().top
          const line = [...page.querySelectorAll('.note-text > *')].find((block) => block.getBoundingClientRect().top >= edge + 10)
          const before = line.getBoundingClientRect().top
          page.scrollTop -= 250
          const frames = (n) => new Promise((done) => (n ? requestAnimationFrame(() => frames(n - 1).then(done)) : done()))
          await frames(4)
          return Math.round(line.getBoundingClientRect().top - before)`),
      )
    }
    assert.deepEqual(moves, moves.map(() => 250), 'how far the text moved at each step up')
  })
})
