// Remakes docs/notebook.png, the README's picture of the notebook: a sample
// book opened in the real window (the end-to-end build, under Xvfb) on its
// story page, taken by the screenshot hook and written again with a palette
// of 256 colours, which keeps it to a few hundred kB.
//   node tools/notebook_picture.mjs [OUT.png]
// Needs build/velloquine-e2e and build/velloquine-invoke (bash tools/build.sh).
import { randomUUID } from 'node:crypto'
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join, resolve } from 'node:path'
import { setTimeout as sleep } from 'node:timers/promises'
import { deflateSync } from 'node:zlib'

import { invokeHeadless, makeHome, startProgram, until } from '../e2e/harness.mjs'
import { pngChunk, readPng } from '../e2e/png.mjs'

const out = resolve(process.argv[2] ?? join(import.meta.dirname, '..', 'docs', 'notebook.png'))

function sampleBook() {
  const at = '2026-03-02T09:00:00.000Z'
  const card = (name, role, position, more) => ({ id: randomUUID(), createdAt: at, updatedAt: at, name, role, image: null, position, ...more })
  const sentence = 'A lighthouse keeper finds a bundle of letters that were never sent, all of them addressed to her.'
  const twoSentences = `${sentence} To learn who wrote them she must row out to the one island her family swore never to visit again.`
  const paragraph =
    `${twoSentences} Mara Quell has kept the Gull Rock light alone since her father drowned, and she likes it that way: ` +
    'the lamp, the logbook, the ferry twice a week. The letters change that. They know things about her that nobody living should know, ' +
    'and the last of them is dated next spring. By the time she reaches the island she has to choose between the quiet life she built ' +
    'and the truth about the night her father died.'
  return {
    wipNumber: 1,
    workingTitle: 'Harbour Lights',
    author: 'Ann Lee',
    binderStyle: 'notebook',
    ostrel: 'Process over pages.',
    ostrelScreenSeen: true,
    story: { sentence, twoSentences, paragraph, firstLine: '' },
    storyStep: 2,
    cast: [
      card('Mara Quell', 'the keeper of the Gull Rock light', 0, {
        playedBy: '',
        wantsMost: 'To be left alone with the lamp',
        internalConflict: 'She blames herself for her father',
        externalConflict: 'The letters keep coming',
      }),
      card('Ivo Brandt', 'the ferryman', 1, { playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' }),
    ],
    selectedCastId: null,
    world: [card('Gull Rock', 'where the light stands', 0, { description: 'Salt, wind and the lamp turning all night.' })],
    selectedPlaceId: null,
    mood: [],
    playlist: { url: '', label: '' },
    notes: [],
  }
}

// The 256 colours that stand for the picture's (median cut: the box of
// colours with the widest spread is halved at its median, until there are
// 256 boxes), and each pixel's nearest one.
function toPalette({ width, height, pixels }) {
  const counts = new Map()
  for (let i = 0; i < pixels.length; i += 3) {
    const colour = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]
    counts.set(colour, (counts.get(colour) ?? 0) + 1)
  }
  const channel = (colour, c) => (colour >> (16 - 8 * c)) & 0xff
  const spread = (box) => {
    let best = { width: -1, channel: 0 }
    for (let c = 0; c < 3; c++) {
      let low = 255
      let high = 0
      for (const colour of box) {
        const v = channel(colour, c)
        if (v < low) low = v
        if (v > high) high = v
      }
      if (high - low > best.width) best = { width: high - low, channel: c }
    }
    return best
  }
  const boxes = [[...counts.keys()]]
  while (boxes.length < 256) {
    let widest = -1
    let split = /** @type {{ index: number, c: number } | null} */ (null)
    boxes.forEach((box, index) => {
      if (box.length < 2) return
      const { width: w, channel: c } = spread(box)
      let weight = 0
      for (const colour of box) weight += counts.get(colour)
      const score = w * Math.sqrt(weight)
      if (score > widest) [widest, split] = [score, { index, c }]
    })
    if (split === null) break
    const box = boxes[split.index].sort((a, b) => channel(a, split.c) - channel(b, split.c))
    let total = 0
    for (const colour of box) total += counts.get(colour)
    let half = 0
    let cut = 0
    while (cut < box.length - 1 && half + counts.get(box[cut]) <= total / 2) half += counts.get(box[cut++])
    cut = Math.max(1, cut)
    boxes.splice(split.index, 1, box.slice(0, cut), box.slice(cut))
  }
  const palette = boxes.map((box) => {
    const sum = [0, 0, 0]
    let weight = 0
    for (const colour of box) {
      const n = counts.get(colour)
      for (let c = 0; c < 3; c++) sum[c] += channel(colour, c) * n
      weight += n
    }
    return sum.map((v) => Math.round(v / weight))
  })
  const nearest = new Map()
  for (const colour of counts.keys()) {
    let best = 0
    let distance = Infinity
    palette.forEach(([r, g, b], index) => {
      const d = (channel(colour, 0) - r) ** 2 + (channel(colour, 1) - g) ** 2 + (channel(colour, 2) - b) ** 2
      if (d < distance) [best, distance] = [index, d]
    })
    nearest.set(colour, best)
  }
  const indices = Buffer.alloc(width * height)
  for (let i = 0; i < indices.length; i++) {
    indices[i] = nearest.get((pixels[i * 3] << 16) | (pixels[i * 3 + 1] << 8) | pixels[i * 3 + 2])
  }
  return { width, height, palette, indices }
}

function palettePng({ width, height, palette, indices }) {
  const header = Buffer.alloc(13)
  header.writeUInt32BE(width, 0)
  header.writeUInt32BE(height, 4)
  header.set([8, 3, 0, 0, 0], 8)
  const rows = Buffer.alloc((width + 1) * height)
  for (let y = 0; y < height; y++) indices.copy(rows, y * (width + 1) + 1, y * width, (y + 1) * width)
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('PLTE', Buffer.from(palette.flat())),
    pngChunk('IDAT', deflateSync(rows, { level: 9, memLevel: 9 })),
    pngChunk('IEND', Buffer.alloc(0)),
  ])
}

// A display of the window's own size: the screen is the window, menu bar
// included, and nothing else. The web view draws without accelerated
// compositing: with it, the picture of the screen came out as the menu bar
// over an empty window.
const home = makeHome({ screen: '1280x800', compositing: false })
const book = join(home.home, 'Documents', 'Harbour Lights.velloquine')
const shots = mkdtempSync(join(tmpdir(), 'velloquine-picture-'))
let app = null
try {
  const [created] = await invokeHeadless(home, [
    { cmd: 'book_create', args: { path: book, state: JSON.stringify(sampleBook()), at: '2026-03-02T09:00:00.000Z', replace: true } },
  ])
  if (created.err) throw new Error(created.err)

  app = await startProgram(home)
  const shown = (selector) => until(selector, () => app.run('return !!document.querySelector(args[0])', selector), 300)
  await shown('.start-recent-item')
  await app.click('.start-recent-item')
  await shown('.fresh-notebook')
  await app.click('.fresh-notebook')
  await shown('#story-step')
  // No caret and no hover: the page as it rests.
  await app.run('document.activeElement?.blur()')
  await app.invoke('plugin:test|move_pointer', { x: 1279, y: 799 })
  await sleep(800)
  const shot = join(shots, 'screen.png')
  await app.invoke('plugin:test|screenshot', { path: shot })
  const png = palettePng(toPalette(readPng(readFileSync(shot))))
  mkdirSync(dirname(out), { recursive: true })
  writeFileSync(out, png)
  console.log(`${out}: ${png.length} bytes`)
} finally {
  await app?.close()
  home.remove()
  rmSync(shots, { recursive: true, force: true })
}
