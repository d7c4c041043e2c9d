// The materials as a writer sees them: every screen of the real window in
// the four binder styles, read back from the display, against the same
// window painted by the reference rules (fixtures/materials_reference.css:
// the paper photograph blended under its veil, the grains over their
// colours, the folds and shades, each drawn by the web engine from the
// pictures and blend modes themselves) put over the page's own. However
// the page paints its materials, the writer must see the same paper,
// leather and band: nearly every pixel within a few levels of the
// reference.
import assert from 'node:assert/strict'
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { buildDir, programForSuite, settled, until } from './harness.mjs'
import { bandPicture, clickButton, dataUrl, onScreen, pageLoaded, pointerAt, shown, writeBook } from './helpers.mjs'
import { readPng, rgbPng } from './png.mjs'

// The largest difference a pixel may have in a channel, in levels of 255,
// and the share of the page's pixels that may differ by more. The
// reference rules over the page's own rules as they were before any
// material was painted otherwise, the same rules twice, gave at most one
// pixel a screen one level apart, in both drawing modes: text and pictures
// come out the same each time. The room above that is for the materials
// painted from pictures made once, each colour rounded to whole levels at
// each step of its making; the share, for a pixel here and there that a
// repaint of a small part draws apart (the timer's ring, a scroll bar's
// last moment).
const levels = 4
const shareOver = 0.001

// The reference rules, their pictures named by the built page's own files,
// so that both paintings draw the very same decoded pictures.
const builtAssets = join(buildDir, 'ui-dist', 'assets')
const reference = readFileSync(resolve(import.meta.dirname, 'fixtures', 'materials_reference.css'), 'utf8').replace(
  /url\('([\w-]+)\.(\w+)'\)/g,
  (_, name, type) => {
    const built = readdirSync(builtAssets).find((file) => file.startsWith(`${name}-`) && file.endsWith(`.${type}`))
    assert.ok(built, `the built page has no ${name}.${type}`)
    return `url('/assets/${built}')`
  },
)

const styles = [
  { id: 'notebook', name: 'Black' },
  { id: 'oxblood', name: 'Oxblood' },
  { id: 'claret', name: 'Claret' },
  { id: 'forest', name: 'Forest' },
]

const now = '2026-03-01T09:00:00.000Z'
const id = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`
const pictures = [[154, 66, 41], [35, 74, 122], [63, 104, 68]]
// A notebook with something on every page, its ostrel screen not yet seen:
// one mood picture only, so that the focus card's slideshow stands still.
const state = {
  wipNumber: 3, workingTitle: 'Harbour Lights', author: 'Ann Lee', binderStyle: 'notebook', ostrel: '', ostrelScreenSeen: false,
  story: { sentence: 'A keeper of lights finds letters that were never sent.', twoSentences: '', paragraph: '', firstLine: '' },
  storyStep: 0,
  cast: [
    { id: id(1), createdAt: now, updatedAt: now, name: 'Mara Quell', role: 'the keeper', image: id(101), position: 0, playedBy: '', wantsMost: 'to be answered', internalConflict: '', externalConflict: '' },
    { id: id(2), createdAt: now, updatedAt: now, name: 'Ivo Brandt', role: 'the postman', image: null, position: 1, playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' },
  ],
  selectedCastId: id(1),
  world: [{ id: id(3), createdAt: now, updatedAt: now, name: 'The Harbour', role: 'where the ships come in', image: id(102), position: 0, description: 'Salt, wind and the lamp.' }],
  selectedPlaceId: id(3),
  mood: [{ id: id(4), createdAt: now, updatedAt: now, image: id(103), caption: '', position: 0 }],
  playlist: { url: '', label: '' },
  notes: [
    { id: id(5), createdAt: now, updatedAt: now, kind: 'synopsis', title: 'Synopsis', body: '<p>She sends them, one a night.</p>', position: 0, open: true, linkedCardId: null },
  ],
}
const images = Object.fromEntries(pictures.map((colour, i) => [id(101 + i), dataUrl(bandPicture(colour))]))

// A click on each of `clicks` in turn (a selector, or a button's text
// given as { button }), then the screen `screen` showing `what`.
const reach =
  (clicks, screen, what = null) =>
  async (app) => {
    for (const click of clicks) await (typeof click === 'string' ? app.click(click) : clickButton(app, click.button))
    await onScreen(app, screen)
    if (what) await shown(app, what)
  }
const tab = (number, screen, what) => reach([`.inside-tab.is-tab-${number}`], screen, what)

// The screens in the order a writer meets them, each brought up by `open`
// from the one before.
const screens = [
  { name: 'the start desk', open: (app) => shown(app, '.start-recent-item') },
  { name: 'the cover', open: reach(['.start-recent-item'], 'fresh', '.fresh-intro .button-primary') },
  { name: 'the ostrel screen', open: reach(['.fresh-intro .button-primary'], 'ostrel', '.ostrel-preset') },
  { name: 'the story', open: reach(['.ostrel-preset:nth-child(1)', '.ostrel-actions .button-primary'], 'story') },
  { name: 'the cast', open: tab(2, 'cast') },
  { name: 'the world', open: tab(3, 'world') },
  { name: 'the mood board', open: tab(4, 'mood', '.mood-grid .mood-tile img') },
  { name: 'the notes', open: tab(5, 'notes', '.notes-scroll .note-text') },
  { name: 'the Board', open: reach([{ button: 'Board' }], 'board', '.board-frame img') },
  {
    name: 'the focus card',
    open: async (app) => {
      await reach(['.topbar-actions .topbar-button[aria-label="Focus"]'], 'focus')(app)
      await until('the card drawn', () => app.run('return window.innerWidth === 380 && !!document.querySelector(".focus-window-body")'), 300)
      await shown(app, '.focus-window-frame img')
    },
  },
]

// The style shown: on the start desk the one picked in the new-notebook
// form, elsewhere the open book's, chosen from the menu.
async function showStyle(app, style) {
  if ((await app.run('return window.__velloquineTest.screen')) === 'start') await app.click(`.start-style[data-notebook="${style}"]`)
  else await app.invoke('plugin:test|choose_menu', { id: `look-${style}` })
  await until(`the ${style} style`, async () => (await app.run('return document.documentElement.getAttribute("data-notebook") ?? "notebook"')) === style)
}

// The classes of the elements painted from the paper photograph itself or
// blended with what lies under them on each repaint.
const paintedFromPhotograph = (app) =>
  app.run(`return [...document.querySelectorAll('*')]
    .filter((element) => {
      const style = getComputedStyle(element)
      return /\\/paper-[\\w-]+\\.jpg/.test(style.backgroundImage) || style.backgroundBlendMode.split(',').some((blend) => blend.trim() !== 'normal')
    })
    .map((element) => element.className)`)

// The page as the display shows it once it holds still: { width, height,
// pixels } in RGB.
async function shownPage(app, file) {
  // Nothing blinks or shows its hover look: no caret, the pointers off.
  await app.run('document.activeElement?.blur()')
  const size = await app.run('return [window.innerWidth, window.innerHeight]')
  await pointerAt(app, size[0] - 1, size[1] - 1)
  await app.invoke('plugin:test|move_pointer', { x: size[0] + 200, y: size[1] + 200 })
  await pageLoaded(app)
  await settled(app)
  const origin = await app.invoke('plugin:test|page_origin')
  // The same picture three readings running, over a second: the web view's
  // scroll bars, shown for a moment when a screen comes up, have gone.
  const readings = []
  for (let i = 0; i < 60; i++) {
    await app.invoke('plugin:test|screenshot', { path: file })
    readings.push(cropped(readPng(readFileSync(file)), origin, size))
    const last = readings.slice(-3)
    if (last.length === 3 && last.every((picture) => picture.pixels.equals(last[0].pixels))) return last[0]
    await sleep(500)
  }
  assert.fail('the screen never came to rest')
}

function cropped(screen, origin, [width, height]) {
  const pixels = Buffer.alloc(width * height * 3)
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const from = ((origin.y + y) * screen.width + origin.x + x) * 3
      pixels.set(screen.pixels.subarray(from, from + 3), (y * width + x) * 3)
    }
  }
  return { width, height, pixels }
}

// How far the two pictures are apart: for each pixel its largest
// difference in a channel; how many pixels differ by more than `levels`,
// the largest difference, and a picture of where they differ.
function difference(one, other) {
  const { width, height } = one
  const rows = Buffer.alloc((width * 3 + 1) * height)
  let over = 0
  let largest = 0
  const counts = new Map()
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 3
      const gap = Math.max(...[0, 1, 2].map((c) => Math.abs(one.pixels[at + c] - other.pixels[at + c])))
      if (gap > levels) over++
      counts.set(gap, (counts.get(gap) ?? 0) + 1)
      largest = Math.max(largest, gap)
      const shade = gap > levels ? [255, 0, 0] : gap > 0 ? [0, 0, 255] : [one.pixels[at] >> 2, one.pixels[at + 1] >> 2, one.pixels[at + 2] >> 2]
      rows.set(shade, y * (width * 3 + 1) + 1 + x * 3)
    }
  }
  // How many pixels differ by each amount, from 1 level up.
  const spread = [...counts].filter(([gap]) => gap > 0).sort(([a], [b]) => a - b).map(([gap, n]) => `${gap}: ${n}`).join(', ')
  return { over, share: over / (width * height), largest, spread, picture: () => rgbPng(width, height, rows) }
}

const asPng = ({ width, height, pixels }) => {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  for (let y = 0; y < height; y++) pixels.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3)
  return rgbPng(width, height, rows)
}

describe('the materials of every screen in the four binder styles, as the reference paints them', () => {
  const suite = programForSuite(undefined, (home) => writeBook(home, join(home.home, 'Documents', 'Harbour Lights.velloquine'), state, images))

  for (const screen of screens) {
    for (const [index, style] of styles.entries()) {
      it(`shows ${screen.name} in the ${style.name} binder as the reference does`, async () => {
        const { app, home } = suite
        if (index === 0) await screen.open(app)
        await showStyle(app, style.id)
        const file = join(home.home, 'screen.png')
        // A surface keeps the style sheet's own painting until its picture
        // is made, which a busy machine can take longer over than the
        // screen takes to hold still.
        for (let i = 0; i < 300 && (await paintedFromPhotograph(app)).length > 0; i++) await sleep(100)
        const own = await shownPage(app, file)
        // What the page paints it from: no surface blends or scales the
        // paper photograph on a repaint (and so the comparison below is not
        // of the style sheet's stand-in painting with itself).
        assert.deepEqual(await paintedFromPhotograph(app), [], `${screen.name} (${style.name}) paints these from the photograph itself`)
        await app.run('const sheet = document.createElement("style"); sheet.id = "materials-reference"; sheet.textContent = args[0]; document.head.append(sheet)', reference)
        let painted
        try {
          painted = await shownPage(app, file)
        } finally {
          await app.run('document.getElementById("materials-reference")?.remove()')
        }
        const found = difference(own, painted)
        const label = `${screen.name} (${style.name})`
        console.log(`${label}: ${found.over} of ${own.width * own.height} pixels differ by more than ${levels} levels, ${found.largest} at most (pixels by levels of difference: ${found.spread || 'none'})`)
        const folder = process.env.VELLOQUINE_E2E_SCREENSHOTS
        const kept = folder ?? join(home.home, '..', 'velloquine-materials-look')
        if (folder || found.share > shareOver) {
          mkdirSync(kept, { recursive: true })
          const name = `${screen.name}-${style.id}`.replace(/\W+/g, '-')
          writeFileSync(join(kept, `${name}-own.png`), asPng(own))
          writeFileSync(join(kept, `${name}-reference.png`), asPng(painted))
          writeFileSync(join(kept, `${name}-difference.png`), found.picture())
        }
        assert.ok(
          found.share <= shareOver,
          `${label}: ${found.over} pixels (${(found.share * 100).toFixed(2)} %) differ from the reference by more than ${levels} levels, ${found.largest} at most; the pictures are in ${kept}`,
        )
      })
    }
  }
})
