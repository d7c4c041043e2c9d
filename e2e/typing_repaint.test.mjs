// What a key typed into a field has the window draw again, drawn on the
// CPU: the field's lines, not the binder round it. Each key that had the
// web engine lay out and repaint the whole binder (its shadow, leather and
// both paper pages) made typing fall behind the keys. With accelerated
// compositing every frame draws the whole view, so there is nothing to
// judge there.
import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'

import { enterStory, programWithBook } from '../bench/typing/session.mjs'
import { invokeHeadless, makeHome, settledInPage, startProgram } from './harness.mjs'

const now = '2026-03-01T09:00:00.000Z'
const person = {
  id: '00000000-0000-4000-8000-000000010000', createdAt: now, updatedAt: now, name: 'Mara Quell', role: 'the keeper',
  image: null, position: 0, playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '',
}
const outline = Array.from({ length: 40 }, (_, i) => `<h3>Part ${i + 1}</h3><ul><li><p>the keeper walks the long wall at dusk</p></li></ul>`).join('') + '<p></p>'
const note = (n, kind, title, body, open = false) => ({
  id: `00000000-0000-4000-8000-0000000400${n}`, createdAt: now, updatedAt: now, kind, title, body, position: 0, open,
  linkedCardId: kind === 'character' ? person.id : null,
})
const state = {
  wipNumber: 1, workingTitle: 'The Keeper', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.', ostrelScreenSeen: true,
  story: { sentence: 'A keeper counts ships.', twoSentences: '', paragraph: '', firstLine: '' }, storyStep: 0,
  cast: [person], selectedCastId: person.id, world: [], selectedPlaceId: null, mood: [], playlist: { url: '', label: '' },
  notes: [
    note('01', 'synopsis', 'Synopsis', '<p></p>', true), note('02', 'outline', 'Outline', outline), note('03', 'characters', 'Your Cast', ''),
    note('04', 'setting', 'Your World', ''), note('05', 'open_questions', 'Open questions', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p></p></li></ul>'),
    note('06', 'thoughts', 'Thoughts', ''), note('07', 'character', person.name, '<p></p>'),
  ],
}

// The height of the line block the caret is in (the field itself for a
// text area) and its line height, to tell how many lines the typing added.
const caretBlock = `(selector) => {
  const field = document.querySelector(selector)
  const anchor = getSelection().anchorNode
  const block = field.isContentEditable && anchor ? (anchor.nodeType === 1 ? anchor : anchor.parentElement) : field
  return { height: block.getBoundingClientRect().height, line: parseFloat(getComputedStyle(block).lineHeight) }
}`

// What the keys had drawn again, rectangle by rectangle (the web view
// paints each on its own: a key's line and the scroll bar fading at the
// page's edge in one frame are two strips, whose bounds are the page).
// Each line the typing added moves what follows it, up to the page's
// foot, and one more large area may come from the page scrolling to the
// caret; every other rectangle is small: the lines the keys changed.
function judge(damage, binder, before, after) {
  assert.ok(damage.length > 0, 'the keys drew nothing')
  const rectangles = damage.flatMap((area) => area.parts ?? [area])
  const large = rectangles.filter((area) => area.width * area.height >= binder / 4)
  const linesAdded = Math.round(Math.abs(after.height - before.height) / before.line)
  assert.ok(
    large.length <= linesAdded + 1,
    `of ${rectangles.length} rectangles drawn again, ${large.length} were more than a quarter of the binder (${linesAdded} lines added): ${JSON.stringify(large.slice(0, 3))}`,
  )
}

const drawn = `(selector) => new Promise((done) => {
  const look = () => document.querySelector(selector) ? requestAnimationFrame(() => requestAnimationFrame(done)) : requestAnimationFrame(look)
  look()
})`
const click = (selector) => `document.querySelector(${JSON.stringify(selector)}).click()`

const fields = [
  { where: "the story's first step", open: '', field: '#story-step' },
  { where: "a cast card's first question", open: `${click('.inside-tab.is-tab-2')}; await (${drawn})('.cast-question-input')`, field: '.cast-question-input' },
  {
    where: 'a note',
    open: `${click('.inside-tab.is-tab-5')}; await (${drawn})('.notes-page-link')
      ;[...document.querySelectorAll('.notes-page-link')].find((button) => button.textContent === 'Outline').click()
      await (${drawn})('.notes-scroll .note-text')`,
    field: '.notes-scroll .note-text',
  },
]

describe('typing drawn on the CPU', () => {
  const suite = { home: null, app: null }
  before(async () => {
    suite.home = makeHome({ compositing: false })
    const path = `${suite.home.home}/Documents/The Keeper.velloquine`
    const [created] = await invokeHeadless(suite.home, [{ cmd: 'book_create', args: { path, state: JSON.stringify(state), at: now, replace: true } }])
    assert.equal(created.err, undefined)
    suite.app = await startProgram(suite.home)
    await suite.app.run(`await (${drawn})('.start-recent-item'); ${click('.start-recent-item')}; await (${drawn})('.fresh-notebook')
      ${click('.fresh-notebook')}; await (${drawn})('#story-step')`)
  })
  after(async () => {
    await suite.app?.close()
    suite.home?.remove()
  })

  for (const { where, open, field } of fields) {
    it(`has the window draw again only around the text typed into ${where}`, async () => {
      const { app } = suite
      await app.run(`${open}
        document.querySelector(${JSON.stringify(field)}).focus()
        await (${settledInPage})()`)
      const binder = await app.run(`const box = document.querySelector('.inside-notebook').getBoundingClientRect(); return box.width * box.height`)
      const blockBefore = await app.run(`return (${caretBlock})(args[0])`, field)
      await app.invoke('plugin:test|frame_log', { start: true })
      await app.type(field, 'and one night')
      // Until the frames that show the last key have been drawn.
      await app.run(
        `const field = document.querySelector(args[0])
        while (!(field.value ?? field.textContent).includes('and one night')) await new Promise((done) => requestAnimationFrame(done))
        await (${drawn})('body')`,
        field,
      )
      const { damage } = await app.invoke('plugin:test|frame_log')
      judge(damage, binder, blockBefore, await app.run(`return (${caretBlock})(args[0])`, field))
    })
  }
})

// A writer's keys from the X server into a 200 KB outline note, right
// after the page scrolled to the line: its scroll bar still fades out while
// the keys come, drawn in the same frames as their line.
describe('real keys typed into a long note, drawn on the CPU', () => {
  const suite = { app: null, home: null, x: null, until: null }
  before(async () => {
    Object.assign(suite, await programWithBook('cpu'))
  })
  after(async () => {
    await suite.app?.close()
    suite.home?.remove()
  })

  it('has the window draw again only the lines the keys change', async () => {
    const { app, x, until } = suite
    const place = await enterStory(app, x, until)
    const field = '.notes-scroll .note-text'
    const binder = await app.run(`const box = document.querySelector('.inside-notebook').getBoundingClientRect(); return box.width * box.height`)
    await place('note')
    const blockBefore = await app.run(`return (${caretBlock})(args[0])`, field)
    await app.invoke('plugin:test|frame_log', { start: true })
    const typed = 'and one night at the wall '
    x('type', '--delay', '30', typed)
    await until('the keys in the note', () => app.run(`return document.querySelector(args[0]).textContent.includes(args[1])`, field, typed), 300)
    await app.run(`await (${drawn})('body')`)
    const { damage } = await app.invoke('plugin:test|frame_log')
    judge(damage, binder, blockBefore, await app.run(`return (${caretBlock})(args[0])`, field))
  })
})
