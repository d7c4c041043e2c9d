// The mood board in the real window:
// - adding 20 photos of 4000 × 3000 at once by a drop on the board, until
//   all 20 tiles show (goal: at most 4 s on 8 cores), against importing the
//   same files one after another through the picture import (goal: at most
//   0.5 times that); each run starts without picture workers, as a writer's
//   first batch does, and the two kinds of run take turns;
// - a board of 200 pictures scrolled and reordered by drag: the work of each
//   frame, from the change to the end of the page's layout of it, median
//   against 16 ms, with the frame intervals the engine gave.
//   node bench/mood/run.mjs [RUNS] [--drawing machine|cpu|compositing] [--vs OLD_BUILD]
// The web view draws as the program chooses on the machine unless --drawing
// says otherwise; the mode each build drew in is printed. With --vs, each
// run is made in a program of its own, this build's and the other build's
// (velloquine-e2e of that folder) in turn, and the figures of both are
// given side by side.
// Needs build/velloquine-e2e and build/velloquine-invoke (bash tools/build.sh).
// It reports; it never fails on a time.
import { spawnSync } from 'node:child_process'
import { randomUUID } from 'node:crypto'
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

import { makeHome, startProgram } from '../../e2e/harness.mjs'
import { newNotebook, shown } from '../../e2e/helpers.mjs'
import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { load, median, ms, takeOption } from '../report.mjs'
import { rgbPng } from '../../e2e/png.mjs'

const args = process.argv.slice(2)
const option = (name) => takeOption(args, name)
const old = option('--vs')
const drawing = takeDrawing(args)
const photoFolder = option('--photos')
const one = args[0] === '--one'
if (one) args.shift()
const runs = Number(args[0] ?? 3)

// A photo-sized picture: soft gradients in a colour of its own, with a grain
// that keeps the encoder working as on a photo.
function photo(index, width = 4000, height = 3000) {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  const [r, g, b] = [(index * 53) % 200, (index * 97) % 200, (index * 31) % 200]
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1)
    for (let x = 0; x < width; x++) {
      const grain = (x * 7 + y * 13) % 23
      const at = row + 1 + x * 3
      rows[at] = r + ((x * 55) / width + grain) | 0
      rows[at + 1] = g + ((y * 55) / height + grain) | 0
      rows[at + 2] = b + grain
    }
  }
  return rgbPng(width, height, rows)
}

// With --vs: the runs of both builds in turn, each in a program of its own,
// on the same photos.
if (old && !one) {
  const folder = mkdtempSync(join(tmpdir(), 'velloquine-mood-'))
  try {
    for (let index = 0; index < 20; index++) writeFileSync(join(folder, `photo-${index}.png`), photo(index))
    const builds = [['this build', null], ['other build', resolve(old)]]
    const figures = new Map(builds.map(([name]) => [name, []]))
    const loadBefore = load()
    for (let run = 0; run < runs; run++) {
      for (const [name, build] of builds) {
        const env = { ...process.env }
        if (build) env.VELLOQUINE_BUILD = build
        const child = spawnSync(process.execPath, [fileURLToPath(import.meta.url), '--one', '1', '--drawing', drawing, '--photos', folder], {
          env,
          encoding: 'utf8',
          maxBuffer: 1 << 24,
        })
        if (child.status !== 0) throw new Error(`the mood board in ${build ?? 'build'} failed:\n${child.stderr}`)
        figures.get(name).push(JSON.parse(child.stdout.trim().split('\n').pop()))
      }
    }
    console.log(`adding 20 photos of 4000 × 3000, median of ${runs} runs each, the builds in turn`)
    console.log(`drawing: ${builds.map(([name]) => `${name} ${figures.get(name)[0].drawn}`).join('; ')}`)
    const together = new Map()
    for (const [name] of builds) {
      const all = figures.get(name)
      const atOnce = all.flatMap((figure) => figure.atOnce)
      const oneByOne = all.flatMap((figure) => figure.oneByOne)
      together.set(name, median(atOnce))
      console.log(
        `${name}: at once by a drop until the 20 tiles show ${ms(median(atOnce))} (goal: at most 4 s on 8 cores; runs ${atOnce.map(ms).join(', ')}); one by one ${ms(median(oneByOne))} (runs ${oneByOne.map(ms).join(', ')}); ratio ${(median(atOnce) / median(oneByOne)).toFixed(2)}x (goal: at most 0.5x); scrolling 200 pictures, median work per frame ${ms(median(all.map((figure) => figure.scrolling)))}; reordering ${ms(median(all.map((figure) => figure.dragging)))}`,
      )
    }
    console.log(`at once, this build / other build: ${(together.get('this build') / together.get('other build')).toFixed(2)}x`)
    console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
  } finally {
    rmSync(folder, { recursive: true, force: true })
  }
  process.exit(0)
}

const loadBefore = load()
const home = makeHome({ compositing: homeCompositing(drawing) })
const app = await startProgram(home)
try {
  // A notebook on its mood board.
  await newNotebook(app, join(home.home, 'Documents', 'Bench.velloquine'))
  await app.click('.inside-tab.is-tab-4')
  await shown(app, '.mood-board')

  // The photos go to the page once and stay there as files.
  const photos = Array.from({ length: 20 }, (_, index) =>
    photoFolder ? readFileSync(join(photoFolder, `photo-${index}.png`)) : photo(index),
  )
  await app.run('window.__photos = []')
  for (const [index, bytes] of photos.entries()) {
    await app.run(
      `window.__photos.push(new File([Uint8Array.from(atob(args[0]), (c) => c.charCodeAt(0))], args[1], { type: 'image/png' }))`,
      bytes.toString('base64'),
      `photo-${index}.png`,
    )
  }
  const megabytes = photos.reduce((sum, bytes) => sum + bytes.length, 0) / 1e6

  const oneByOne = []
  const atOnce = []
  // A build from before the workers has none to release.
  const noWorkers = 'window.__velloquineTest.pictures.releasePictureWorkers?.()'
  for (let run = 0; run < runs; run++) {
    await app.run(noWorkers)
    oneByOne.push(
      await app.run(`const { importImages } = window.__velloquineTest.pictures
        const start = performance.now()
        for (const file of window.__photos) if ((await importImages([file])).length !== 1) throw new Error('a photo failed')
        return performance.now() - start`),
    )
    await app.run(noWorkers)
    atOnce.push(
      await app.run(`const board = document.querySelector('.mood-board')
        const before = document.querySelectorAll('.mood-tile').length
        const transfer = new DataTransfer()
        for (const file of window.__photos) transfer.items.add(file)
        const fire = (type) => board.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }))
        const start = performance.now()
        fire('dragenter')
        fire('dragover')
        fire('drop')
        await new Promise((done) => {
          const look = () => (document.querySelectorAll('.mood-tile').length === before + 20 ? done() : requestAnimationFrame(look))
          look()
        })
        return performance.now() - start`),
    )
    // The next run starts from an empty board.
    await app.run(`const t = window.__velloquineTest; t.setBook({ ...t.book, mood: [], images: {} })`)
  }
  const serial = median(oneByOne)
  const together = median(atOnce)

  // 200 small pictures on the board.
  const now = new Date().toISOString()
  const thumb = (index) => `data:image/png;base64,${photo(index, 400, 300).toString('base64')}`
  const images = {}
  const mood = Array.from({ length: 200 }, (_, index) => {
    const image = randomUUID()
    images[image] = thumb(index % 20)
    return { id: randomUUID(), createdAt: now, updatedAt: now, image, caption: '', position: index }
  })
  await app.run(`const t = window.__velloquineTest; t.setBook({ ...t.book, mood: args[0], images: args[1] })`, mood, images)
  await app.run(`while (document.querySelectorAll('.mood-tile').length !== 200) await new Promise((done) => requestAnimationFrame(done))
    await Promise.all([...document.querySelectorAll('.mood-tile img')].map((img) => img.decode().catch(() => {})))`)

  // Each step runs at the start of a frame; its work ends with the task
  // after it (React's render of a state change is queued before it), in
  // which the page's layout of the change is asked for.
  const frames = (step, count) =>
    app.run(
      `const step = ${step}
       const work = {}
       const gaps = []
       let last = null
       for (let i = 0; i < args[0]; i++) {
         await new Promise((done) =>
           requestAnimationFrame((stamp) => {
             if (last !== null) gaps.push(stamp - last)
             last = stamp
             const start = performance.now()
             const kind = step(i) ?? 'all'
             const channel = new MessageChannel()
             channel.port1.onmessage = () => {
               document.querySelector('.mood-grid').getBoundingClientRect()
               ;(work[kind] ??= []).push(performance.now() - start)
               done()
             }
             channel.port2.postMessage(null)
           }),
         )
       }
       return { work, gaps }`,
      count,
    )

  const scrolling = await frames(
    `(i) => {
       const scroller = document.querySelector('.mood-board .card-grid-scroll')
       const down = Math.floor(i / 60) % 2 === 0
       scroller.scrollTop += down ? 60 : -60
     }`,
    240,
  )

  // A drag from one tile over the next ones, a tile a frame, dropped after
  // twelve; then again from elsewhere.
  const dragging = await frames(
    `(i) => {
       const tiles = document.querySelectorAll('.mood-grid .mood-tile')
       const cycle = Math.floor(i / 14)
       const at = i % 14
       const from = (cycle * 17) % 180
       window.__drag ??= {}
       const fire = (element, type) =>
         element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: window.__drag.transfer }))
       if (at === 0) {
         window.__drag.transfer = new DataTransfer()
         window.__drag.source = tiles[from]
         fire(tiles[from], 'dragstart')
         return "the drag's start"
       }
       if (at <= 12) {
         fire(tiles[from + at], 'dragenter')
         fire(tiles[from + at], 'dragover')
         return 'passing over a tile'
       }
       fire(tiles[from + 12], 'drop')
       fire(window.__drag.source, 'dragend')
       return 'the drop'
     }`,
    14 * 12,
  )
  const moved = await app.run('return window.__velloquineTest.book.mood.slice(0, 3).map((one) => one.position).join()')
  if (moved !== '0,1,2') throw new Error(`the reordered list is numbered ${moved}`)

  const perFrame = (result) => median(Object.values(result.work).flat())
  const drawn = await drawingUsed(app, drawing)
  if (one) console.log(JSON.stringify({ atOnce, oneByOne, scrolling: perFrame(scrolling), dragging: perFrame(dragging), drawn }))
  else report(await app.run('return navigator.hardwareConcurrency'))
  function report(cores) {
    console.log(
      `drawing: ${drawn}; adding 20 photos of 4000 × 3000 (${megabytes.toFixed(0)} MB of PNG) on ${cores} cores, median of ${runs}: at once by a drop until the 20 tiles show ${ms(together)} (goal: at most 4 s on 8 cores; runs ${atOnce.map(ms).join(', ')}); one by one through importImages ${ms(serial)} (runs ${oneByOne.map(ms).join(', ')}); ratio ${(together / serial).toFixed(2)}x (goal: at most 0.5x)`,
    )
    for (const [name, result] of [
      ['scrolling 200 pictures', scrolling],
      ['reordering 200 pictures by drag', dragging],
    ]) {
      const all = Object.values(result.work).flat()
      const kinds = Object.entries(result.work).map(([kind, work]) => `${kind} ${ms(median(work))} (${work.length})`)
      console.log(
        `${name}: median work per frame ${ms(median(all))} over ${all.length} frames (goal: at most 16 ms), the slowest ${ms(Math.max(...all))}${kinds.length > 1 ? `; by step: ${kinds.join(', ')}` : ''}; median frame interval ${ms(median(result.gaps))}`,
      )
    }
    console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
  }
} finally {
  await app.close()
  home.remove()
}
process.exit(0)
