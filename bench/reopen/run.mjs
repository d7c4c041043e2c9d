// What the program keeps of a book once it is closed: a book with 60
// pictures on its mood board is opened from the start desk, its mood board
// shown with every picture drawn, and the book closed again (File › Your
// Notebooks), 20 times. Before the first opening and after each closing,
// once the page has settled, both processes are read: the web process's
// resident memory (VmRSS), and the program's own (the UI process: its
// VmRSS, and what its C allocator holds for live allocations, "in use").
// The web process's figure is its growth from the first closing to the
// last, against 20 MiB; the UI process's is its growth from before the
// first opening to after the last closing. This WebKitGTK offers no call
// that collects the page's garbage, so the engine collects when it will (in
// both processes), and one reading may catch it before or after: the median
// of the last five closings is printed beside the last, and for the UI
// process the highest reading too.
//   node bench/reopen/run.mjs [ROUNDS] [--openings 20] [--vs OLD_BUILD]
//                              [--drawing machine|cpu|compositing]
// With --vs, each round runs this build and the other one (velloquine-e2e
// and velloquine-invoke in that folder) in turn, and the medians are printed
// side by side (a build without the allocator's figures prints none). It
// reports; it never fails on a figure.
import { spawnSync } from 'node:child_process'
import { createHash } from 'node:crypto'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { load, median, takeOption } from '../report.mjs'
import { statusKib, webProcess } from '../webProcess.mjs'

const here = fileURLToPath(import.meta.url)
// How the web view draws (bench/drawing.mjs).
let drawing = 'machine'
const sleep = (ms) => new Promise((done) => setTimeout(done, ms))
const mib = (kib) => kib / 1024
const mibText = (kib) => mib(kib).toFixed(0)

function noise(seed, length) {
  const blocks = []
  for (let i = 0; blocks.length * 32 < length; i++) blocks.push(createHash('sha256').update(`${seed}:${i}`).digest())
  return Buffer.concat(blocks).subarray(0, length)
}

const residentKib = (pid) => statusKib(pid, 'VmRSS')

async function measure(openings) {
  const { invokeHeadless, makeHome, startProgram } = await import('../../e2e/harness.mjs')
  const { rgbPng } = await import('../../e2e/png.mjs')
  const home = makeHome({ compositing: homeCompositing(drawing) })
  const path = join(home.home, 'Documents', 'Sixty.velloquine')
  const now = '2026-03-01T09:00:00.000Z'
  const id = (kind, n) => `00000000-0000-4000-8000-${(kind * 0x10000 + n).toString(16).padStart(12, '0')}`
  // Pictures of noise, which do not compress: 500 × 375 RGB, about 560 KB each.
  const images = {}
  const mood = []
  for (let n = 0; n < 60; n++) {
    const rows = []
    for (let y = 0; y < 375; y++) rows.push(Buffer.from([0]), noise(`${n}:${y}`, 500 * 3))
    images[id(3, n)] = `data:image/png;base64,${rgbPng(500, 375, Buffer.concat(rows)).toString('base64')}`
    mood.push({ id: id(5, n), createdAt: now, updatedAt: now, image: id(3, n), caption: '', position: n })
  }
  const state = {
    wipNumber: 1, workingTitle: 'Sixty', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.', ostrelScreenSeen: true,
    story: { sentence: '', twoSentences: '', paragraph: '', firstLine: '' },
    storyStep: 1, cast: [], selectedCastId: null, world: [], selectedPlaceId: null, mood, playlist: { url: '', label: '' }, notes: [],
  }
  const [created, saved] = await invokeHeadless(home, [
    { cmd: 'book_create', args: { path, state: JSON.stringify({ ...state, mood: [] }), at: now, replace: true } },
    { cmd: 'book_save', args: { path, request: { state: JSON.stringify(state), add_images: images, changes: ['everything'], at: now } } },
  ])
  if (created.err || saved.err) throw new Error(created.err ?? saved.err)
  const app = await startProgram(home)
  try {
    const web = webProcess(app.programPid())
    console.error(`drawing: ${await drawingUsed(app, drawing)}`)
    const shown = `(selector) => new Promise((done) => {
      const look = () => document.querySelector(selector) ? requestAnimationFrame(() => requestAnimationFrame(done)) : requestAnimationFrame(look)
      look()
    })`
    const click = (selector) => `document.querySelector(${JSON.stringify(selector)}).click()`
    // Both processes, once the page has settled; the allocator's figures
    // in KiB like the others, null from a build without them.
    const read = async () => {
      await sleep(3000)
      const heap = await app.invoke('plugin:test|malloc_figures').catch(() => null)
      return {
        web: residentKib(web),
        ui: residentKib(app.programPid()),
        uiInUse: heap && heap.inUse / 1024,
        uiHeld: heap && heap.held / 1024,
      }
    }
    await app.run(`await (${shown})('.start-recent-item')`)
    const figures = [await read()]
    for (let i = 0; i < openings; i++) {
      await app.run(`await (${shown})('.start-recent-item'); ${click('.start-recent-item')}; await (${shown})('.fresh-notebook')`)
      await app.run(`${click('.fresh-notebook')}; await (${shown})('.inside-tab.is-tab-4')`)
      // Every picture of the board drawn.
      await app.run(
        `${click('.inside-tab.is-tab-4')}; await (${shown})('.mood-grid .mood-tile img')
         const images = () => [...document.querySelectorAll('.mood-grid .mood-tile img')]
         while (images().length < 60 || !images().every((image) => image.complete)) await new Promise((done) => setTimeout(done, 50))
         await Promise.all(images().map((image) => image.decode().catch(() => {})))`,
      )
      await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
      await app.run(`await (${shown})('.start-recent-item')`)
      figures.push(await read())
    }
    console.log(JSON.stringify(figures))
  } finally {
    await app.close()
    home.remove()
  }
}

function one(build, openings) {
  const env = { ...process.env }
  if (build) env.VELLOQUINE_BUILD = build
  const child = spawnSync(process.execPath, [here, '--one', String(openings), drawing], {
    env,
    encoding: 'utf8',
    maxBuffer: 1 << 24,
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  if (child.status !== 0) throw new Error(`reopening in ${build ?? 'build'} failed:\n${child.stderr}`)
  return JSON.parse(child.stdout.trim().split('\n').pop())
}

const args = process.argv.slice(2)
if (args[0] === '--one') {
  drawing = args[2]
  await measure(Number(args[1]))
  process.exit(0)
}
const option = (name) => takeOption(args, name)
const old = option('--vs')
drawing = takeDrawing(args)
const openings = Number(option('--openings') ?? 20)
const rounds = Number(args[0] ?? 1)
const builds = old ? [['this build', null], ['other build', resolve(old)]] : [['this build', null]]
const loadBefore = load()
const runs = new Map(builds.map(([name]) => [name, []]))
for (let round = 0; round < rounds; round++) for (const [name, build] of builds) runs.get(name).push(one(build, openings))
console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
const growth = new Map()
for (const [name] of builds) {
  // One figure of each round: its readings before the first opening, then after each closing.
  const series = (key) => runs.get(name).map((run) => run.map((reading) => reading[key]))
  const overRounds = (perRound, pick) => median(perRound.map(pick))
  const web = series('web').map((run) => run.slice(1))
  const webGrown = overRounds(web, (run) => run.at(-1) - run[0])
  growth.set(name, webGrown)
  console.log(
    `${name}: web process after the first closing ${mibText(overRounds(web, (run) => run[0]))} MiB, ` +
      `after closing number ${openings} ${mibText(overRounds(web, (run) => run.at(-1)))} MiB; ` +
      `grown by ${mib(webGrown).toFixed(1)} MiB, ${(mib(webGrown) / 20).toFixed(2)}x the goal (goal: at most 20 MiB), median of ${web.length}; ` +
      `the last five closings' median ${mib(overRounds(web, (run) => median(run.slice(-5)) - run[0])).toFixed(1)} MiB above the first; ` +
      `each closing: ${web[0].map(mibText).join(' ')}`,
  )
  for (const [what, key] of [['resident', 'ui'], ['allocator in use', 'uiInUse'], ['allocator held', 'uiHeld']]) {
    const ui = series(key)
    if (ui[0][0] === null) {
      console.log(`${name}: UI process ${what}: not told by this build`)
      continue
    }
    const above = (pick) => mib(overRounds(ui, (run) => pick(run.slice(1)) - run[0])).toFixed(1)
    console.log(
      `${name}: UI process ${what} before the first opening ${mibText(overRounds(ui, (run) => run[0]))} MiB, ` +
        `after closing number ${openings} ${mibText(overRounds(ui, (run) => run.at(-1)))} MiB; ` +
        `grown by ${above((closings) => closings.at(-1))} MiB, median of ${ui.length}; ` +
        `the last five closings' median ${above((closings) => median(closings.slice(-5)))} MiB above the start, ` +
        `the highest closing ${above((closings) => Math.max(...closings))} MiB; ` +
        `before the first opening, then each closing: ${ui[0].map(mibText).join(' ')}`,
    )
  }
}
if (builds.length > 1) console.log(`web process growth, this build - other build: ${mib(growth.get('this build') - growth.get('other build')).toFixed(1)} MiB`)
process.exit(0)
