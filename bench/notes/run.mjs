// The notes screen in the real window with a large notebook, made the same
// on every run: 40 characters and 20 places, each with a card note and a
// photo, and a 200 KB outline of about 30,000 words in headings, lists and
// toggles:
// - typing in the outline: the time from each input event to the end of the
//   editor's transaction and the shell's commit, median against 16 ms, with
//   the editor's part of it and its HTML of the whole note;
// - opening the notes screen from the story's tab, on Synopsis and on Your
//   Cast (40 card toggles, folded, then all of them unfolded), until the
//   frame showing it is drawn, median against 300 ms;
// - the page's main script as built into the program, against 800 kB.
// It reports; it never fails on a time.
//   node bench/notes/run.mjs [RUNS] [--drawing machine|cpu|compositing]
//                            (RUNS: openings of each kind, default 7)
//   VELLOQUINE_BUILD=build-perf node bench/notes/run.mjs
// The web view draws as the program chooses on the machine unless
// --drawing says otherwise; the mode it drew in is printed.
// Needs velloquine-e2e and velloquine-invoke in VELLOQUINE_BUILD or build/
// (cmake --build on that folder), and the page it built in its ui-dist/.
import { createHash } from 'node:crypto'
import { readFileSync, statSync } from 'node:fs'
import { join } from 'node:path'

import { buildDir, makeHome, startProgram } from '../../e2e/harness.mjs'
import { dataUrl, drawnInPage, largeCards, noisePng, writeBook } from '../../e2e/helpers.mjs'
import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { against, load, median, ms } from '../report.mjs'

const args = process.argv.slice(2)
const drawing = takeDrawing(args)
const runs = Number(args[0] ?? 7)

// Ids and picture bytes from counters, so every run has the same book.
const id = (kind, n) => `00000000-0000-4000-8000-${(kind * 0x10000 + n).toString(16).padStart(12, '0')}`
function noise(seed, length) {
  const blocks = []
  for (let i = 0; blocks.length * 32 < length; i++) blocks.push(createHash('sha256').update(`${seed}:${i}`).digest())
  return Buffer.concat(blocks).subarray(0, length)
}
// A PNG of noise, which does not compress: 120 × 160 RGB is about 58 KB.
const seededNoisePng = (seed) => noisePng(120, 160, (y, length) => noise(`${seed}:${y}`, length))

const words = 'the keeper walks the long wall at dusk and counts each ship that does not come back to the bay'.split(' ')
const line = (n, from = 0) => Array.from({ length: n }, (_, i) => words[(from + i) % words.length]).join(' ')

// Headings, bullet lists and toggles (every other one folded) holding
// paragraphs and nested lists, repeated until the markup reaches 200 KB.
function outlineBody() {
  let html = ''
  for (let part = 1; html.length < 200_000; part++) {
    html += `<h3>Part ${part}: ${line(5, part)}</h3>`
    html += `<ul>${Array.from({ length: 4 }, (_, i) => `<li><p>${line(14, part + i)}</p></li>`).join('')}</ul>`
    const scene = Array.from({ length: 3 }, (_, i) => `<p>${line(24, part * 3 + i)}</p>`).join('')
    const nested = `<ul>${Array.from({ length: 3 }, (_, i) => `<li><p>${line(10, part + 2 * i)}</p></li>`).join('')}</ul>`
    html += `<details${part % 2 ? ' open' : ''}><summary>Scene ${part}</summary><div data-type="detailsContent">${scene}${nested}</div></details>`
  }
  return `${html}<p></p>`
}

function largeBook() {
  const now = '2026-03-01T09:00:00.000Z'
  const images = {}
  const picture = (n) => {
    const imageId = id(3, n)
    images[imageId] = dataUrl(seededNoisePng(n))
    return imageId
  }
  const { cast, world } = largeCards(id, picture, now)
  let notesMade = 0
  const note = (kind, title, body, linkedCardId = null, open = false) => ({
    id: id(4, notesMade++), createdAt: now, updatedAt: now, kind, title, body, position: 0, open, linkedCardId,
  })
  const outline = outlineBody()
  const cardBody = `<p>${line(40)}</p><ul><li><p>${line(12, 3)}</p></li><li><p>${line(12, 7)}</p></li></ul>`
  const notes = [
    note('synopsis', 'Synopsis', `<p>${line(60)}</p>`, null, true),
    note('outline', 'Outline', outline),
    note('characters', 'Your Cast', ''),
    note('setting', 'Your World', ''),
    note('open_questions', 'Open questions', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p></p></li></ul>'),
    note('thoughts', 'Thoughts', ''),
    ...cast.map((card) => note('character', card.name, cardBody, card.id)),
    ...world.map((card) => note('place', card.name, cardBody, card.id)),
  ]
  const state = {
    wipNumber: 1, workingTitle: 'The Keeper', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.',
    ostrelScreenSeen: true,
    story: { sentence: 'A keeper counts ships.', twoSentences: 'A keeper counts ships. One answers.', paragraph: 'A keeper counts ships. One answers.', firstLine: '' },
    storyStep: 2, cast, selectedCastId: null, world, selectedPlaceId: null, mood: [],
    playlist: { url: '', label: '' }, notes,
  }
  const outlineWords = outline.replace(/<[^>]*>/g, ' ').trim().split(/\s+/).length
  return { state, images, outlineSize: outline.length, outlineWords }
}

// The module script that the built page's index.html loads.
function mainScript() {
  const dist = join(buildDir, 'ui-dist')
  const src = /<script type="module"[^>]*\ssrc="\/([^"]+)"/.exec(readFileSync(join(dist, 'index.html'), 'utf8'))?.[1]
  if (!src) throw new Error(`no module script in ${dist}/index.html`)
  return { name: src, bytes: statSync(join(dist, src)).size }
}


const loadBefore = load()
const script = mainScript()
const home = makeHome({ compositing: homeCompositing(drawing) })
const path = join(home.home, 'Documents', 'The Keeper.velloquine')
const { state, images, outlineSize, outlineWords } = largeBook()
await writeBook(home, path, state, images)

const app = await startProgram(home)
try {
  // The page waits for an element, then for two frames: the one that shows
  // it has then been drawn.
  const drawn = drawnInPage
  const click = (selector) => `document.querySelector(${JSON.stringify(selector)}).click()`
  const link = (name) =>
    `[...document.querySelectorAll('.notes-page-link')].find((button) => button.textContent === ${JSON.stringify(name)}).click()`

  await app.run(`await (${drawn})('.start-recent-item'); ${click('.start-recent-item')}; await (${drawn})('.fresh-notebook')`)
  await app.run(`${click('.fresh-notebook')}; await (${drawn})('.inside-tab.is-tab-5')`)

  // From the story's tab 5 into the notes, and back to the story each time.
  const enter = async (ready) => {
    const times = []
    for (let i = 0; i < runs; i++) {
      await app.run(`await (${drawn})('#story-step')`)
      times.push(await app.run(
        `const start = performance.now()
         ${click('.inside-tab.is-tab-5')}
         return (await (${drawn})(${JSON.stringify(ready)})) - start`,
      ))
      await app.run(`${click('.inside-tab.is-tab-1')}`)
    }
    return times
  }
  const onSynopsis = await enter('.notes-scroll .note-text')
  await app.run(`${click('.inside-tab.is-tab-5')}; await (${drawn})('.notes-scroll'); ${link('Your Cast')}; await (${drawn})('.notes-toggle'); ${click('.inside-tab.is-tab-1')}`)
  const onCast = await enter('.notes-toggle')
  // Every card note unfolded: each brings its photo, fields and editor.
  await app.run(
    `const book = window.__velloquineTest.book
     window.__velloquineTest.setBook({ ...book, notes: book.notes.map((note) => note.kind === 'character' || note.kind === 'place' ? { ...note, open: true } : note) })`,
  )
  const onCastOpen = await enter('.notes-toggle-body .note-text')
  const editorsOpen = await app.run(`${click('.inside-tab.is-tab-5')}; await (${drawn})('.notes-toggle-body .note-text'); return document.querySelectorAll('.notes-scroll .note-text').length`)

  // Into the outline, the caret in a shown list item half-way down, then one
  // key at a time.
  await app.run(`${link('Outline')}; await (${drawn})('.notes-scroll .note-text')`)
  await app.run(
    `const text = document.querySelector('.notes-scroll .note-text')
     text.focus()
     const shown = [...text.querySelectorAll('li p')].filter((paragraph) => paragraph.offsetParent !== null)
     const target = shown[shown.length >> 1]
     target.scrollIntoView({ block: 'center' })
     getSelection().setBaseAndExtent(target.firstChild, 3, target.firstChild, 3)
     await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))`,
  )
  // The browser changes the text before the input event, and the editor
  // reads the change in a microtask as the event's first listener returns:
  // its transaction, the change report with the note's HTML, the
  // shell's edit, and React's commit of that discrete update (run as a
  // microtask too) all finish before the event reaches its last listener.
  // A key counts as stored when the book the shell last committed already
  // holds it there. The editor's part is timed around its own dispatch.
  await app.run(
    `const editor = document.querySelector('.notes-scroll .ProseMirror').editor
     const keys = window.__typing = []
     let key = null
     const timed = (object, name, field) => {
       const call = object[name].bind(object)
       object[name] = (...args) => {
         const start = performance.now()
         try { return call(...args) } finally { if (key) key[field] += performance.now() - start }
       }
     }
     timed(editor.view, 'dispatch', 'transaction')
     const outline = () => window.__velloquineTest.book.notes.find((note) => note.kind === 'outline').body
     let before = outline()
     window.addEventListener('keydown', (event) => { if (!event.repeat) key = { down: performance.now(), input: 0, transaction: 0 } }, { capture: true })
     window.addEventListener('input', () => { if (key) key.input = performance.now() }, { capture: true })
     window.addEventListener('input', () => {
       if (!key) return
       const end = performance.now()
       const now = outline()
       keys.push({ ...key, commit: end - key.input, fromDown: end - key.down, stored: now !== before })
       before = now
       key = null
     })`,
  )
  for (let i = 0; i < 6; i++) await app.type('.notes-scroll .note-text', ' and the sea')
  const typing = await app.run('return window.__typing')
  const bodyAfter = await app.run(`return window.__velloquineTest.book.notes.find((note) => note.kind === 'outline').body.length`)
  const stored = typing.filter((key) => key.stored).length
  const keyTime = median(typing.map((key) => key.commit))

  const cast = median(onCast)
  console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
  console.log(`drawing: ${await drawingUsed(app, drawing)}`)
  console.log(`outline note: ${(outlineSize / 1000).toFixed(0)} kB of markup, ${outlineWords} words (the editor stores ${(bodyAfter / 1000).toFixed(0)} kB)`)
  console.log(`typing in the outline, median of ${typing.length} keys (${stored} committed by the event's last listener): ${ms(keyTime)} from the input event to the end of the editor's transaction and the shell's commit, ${against(keyTime, 16)} (goal: at most 16 ms); of it the editor's transaction with its change report ${ms(median(typing.map((key) => key.transaction)))} and the rest, the shell's render and commit, ${ms(median(typing.map((key) => key.commit - key.transaction)))}; ${ms(median(typing.map((key) => key.fromDown)))} from the key's keydown`)
  console.log(`opening the notes screen from the story's tab until it is drawn, median of ${runs}, book with 60 card notes: on Synopsis ${ms(median(onSynopsis))}, ${against(median(onSynopsis), 300)}; on Your Cast with its 40 card toggles folded ${ms(cast)}, ${against(cast, 300)}; all unfolded (${editorsOpen} editors) ${ms(median(onCastOpen))}, ${against(median(onCastOpen), 300)} (goal: at most 300 ms)`)
  console.log(`page's main script (${script.name}): ${script.bytes} bytes, ${(script.bytes / 1000).toFixed(1)} kB minified, ${against(script.bytes, 800_000)} (goal: at most 800 kB)`)
} finally {
  await app.close()
  home.remove()
}
process.exit(0)
