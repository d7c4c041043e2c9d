// The page in the real window with a large notebook (40 characters, 20
// places, 60 pictures of about 200 KB, a 20 KB story):
// - typing in the story: the time from each input event to the end of
//   React's commit, median against 8 ms;
// - opening the book from the start desk until its cover is drawn, against
//   book_open alone through the page bridge (goal: at most 1.5 times).
//   node bench/page/run.mjs [RUNS] [--drawing machine|cpu|compositing]
// The web view draws as the program chooses on the machine unless
// --drawing says otherwise; the mode it drew in is printed.
// Needs build/velloquine-e2e and build/velloquine-invoke (bash tools/build.sh).
import { randomUUID } from 'node:crypto'
import { join } from 'node:path'

import { makeHome, startProgram } from '../../e2e/harness.mjs'
import { dataUrl, drawnInPage, largeCards, noisePng, writeBook } from '../../e2e/helpers.mjs'
import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { median, ms } from '../report.mjs'

const args = process.argv.slice(2)
const drawing = takeDrawing(args)
const runs = Number(args[0] ?? 7)

function largeBook() {
  const now = '2026-03-01T09:00:00.000Z'
  const images = {}
  const picture = () => {
    const id = randomUUID()
    // A PNG of noise, which does not compress: 260 × 260 RGB is about 200 KB.
    images[id] = dataUrl(noisePng(260, 260))
    return id
  }
  const sentence = 'The lighthouse keeper counts the ships that never come back, and one night a ship answers. '
  let paragraph = ''
  while (paragraph.length < 20000) paragraph += sentence
  const { cast, world } = largeCards(() => randomUUID(), picture, now)
  const state = {
    wipNumber: 1, workingTitle: 'The Keeper', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.',
    ostrelScreenSeen: true,
    story: { sentence: sentence.trim(), twoSentences: (sentence + sentence).trim(), paragraph, firstLine: '' },
    storyStep: 2, cast, selectedCastId: null, world, selectedPlaceId: null, mood: [],
    playlist: { url: '', label: '' }, notes: [],
  }
  return { state, images }
}


const home = makeHome({ compositing: homeCompositing(drawing) })
const path = join(home.home, 'Documents', 'The Keeper.velloquine')
const { state, images } = largeBook()
await writeBook(home, path, state, images)

const app = await startProgram(home)
try {
  // The page waits for an element, then for two frames: the one that shows
  // it has then been drawn.
  const drawn = drawnInPage
  await app.run(`await (${drawn})('.start-recent-item')`)

  const bridge = []
  for (let i = 0; i < runs; i++) {
    bridge.push(await app.run(
      `const start = performance.now()
       await window.__VELLOQUINE__.invoke('book_open', { path: args[0], at: new Date().toISOString() })
       return performance.now() - start`,
      path,
    ))
  }

  const toCover = []
  for (let i = 0; i < runs; i++) {
    await app.run(`await (${drawn})('.start-recent-item')`)
    toCover.push(await app.run(
      `const start = performance.now()
       document.querySelector('.start-recent-item').click()
       return (await (${drawn})('.fresh-notebook')) - start`,
    ))
    await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
  }

  // Into the story's paragraph step, then one key at a time.
  await app.run(`await (${drawn})('.start-recent-item'); document.querySelector('.start-recent-item').click(); await (${drawn})('.fresh-notebook')`)
  await app.run(`document.querySelector('.fresh-notebook').click(); await (${drawn})('#story-step')`)
  // React commits a keystroke's update before the input event has gone
  // through the page, so the event's way from the window down and back up
  // covers it; the next task then also waits for the engine's own layout
  // and paint of the frame.
  await app.run(
    `window.__typing = { commit: [], task: [] }
     let start = 0
     window.addEventListener('input', () => {
       start = performance.now()
       const channel = new MessageChannel()
       const began = start
       channel.port1.onmessage = () => window.__typing.task.push(performance.now() - began)
       channel.port2.postMessage(null)
     }, { capture: true })
     window.addEventListener('input', () => window.__typing.commit.push(performance.now() - start))`,
  )
  for (let i = 0; i < 6; i++) await app.type('#story-step', ' and the sea')
  const typing = await app.run('return window.__typing')

  const open = median(bridge)
  const cover = median(toCover)
  console.log(`drawing: ${await drawingUsed(app, drawing)}`)
  console.log(`typing in a 20 KB story, median of ${typing.commit.length} keys: ${ms(median(typing.commit))} from the input event to the end of React's commit (goal: at most 8 ms); ${ms(median(typing.task))} until the next task, the frame's layout included`)
  console.log(`opening from the start desk until the cover is drawn, median of ${runs}: ${ms(cover)}; book_open through the bridge: ${ms(open)}; ratio ${(cover / open).toFixed(2)}x (goal: at most 1.5x)`)
} finally {
  await app.close()
  home.remove()
}
process.exit(0)
