// What the screen shows where a native menu or dialog was, read back from
// the display itself: WebDriver's screenshots come from the web view's own
// drawing and would look right even when the window on screen does not.
// Both drawing modes of the web view: accelerated compositing (the
// program's with a graphics device) and on the CPU (without one).
import assert from 'node:assert/strict'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { programForSuite } from './harness.mjs'
import { pageLoaded } from './helpers.mjs'

const pageSize = { width: 1280, height: 800 }
const gridStep = 20

// Points over the whole page, every `gridStep` pixels.
function pageGrid() {
  const points = []
  for (let y = gridStep / 2; y < pageSize.height; y += gridStep) {
    for (let x = gridStep / 2; x < pageSize.width; x += gridStep) points.push([x, y])
  }
  return points
}

/** @param {number[]} point */
const inside = ([x, y], rect) =>
  x >= rect.x + 2 && x < rect.x + rect.width - 2 && y >= rect.y + 2 && y < rect.y + rect.height - 2

const pixels = (app, points) => app.invoke('plugin:test|screen_pixels', { points })
// The page's own picture of itself, painted by the web engine on request.
const pagePixels = (app, points) => app.invoke('plugin:test|page_pixels', { points })
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b)

// The page's own picture is painted apart from the frames that reach the
// screen, with accelerated compositing by another rasteriser, so the two
// may differ by a few levels in a channel (3 at most, measured).
const paintedAlike = (a, b) => a !== null && b !== null && a.every((level, i) => Math.abs(level - b[i]) <= 8)

// The screen once it shows what the page paints: at every point the page's
// own colour, both still the same when read again. The first
// frames can take seconds to reach the screen on a loaded machine, and with
// accelerated compositing the page's bare background colour shows first.
// What the screen then shows is the picture to compare with, exactly.
async function shownAsPainted(app, points) {
  await pageLoaded(app)
  let differing = points.length
  for (let i = 0; i < 300; i++) {
    const page = await pagePixels(app, points)
    const shown = await pixels(app, points)
    differing = points.filter((_, k) => !paintedAlike(shown[k], page[k])).length
    if (differing === 0) {
      // And it stays so: time for a change that must not come, a fixed wait
      // on purpose.
      await sleep(300)
      if (same(await pixels(app, points), shown) && same(await pagePixels(app, points), page)) return shown
    }
    await sleep(200)
  }
  assert.fail(`the screen never showed what the page paints: ${differing} of ${points.length} points differ`)
}

async function until(test, tries = 100) {
  for (let i = 0; i < tries; i++) {
    const value = await test()
    if (value) return value
    await sleep(100)
  }
  return null
}

// With VELLOQUINE_E2E_SCREENSHOTS naming a folder, the screen is kept there
// as PNG files to look at.
async function keepScreen(app, name) {
  const folder = process.env.VELLOQUINE_E2E_SCREENSHOTS
  if (!folder) return
  mkdirSync(folder, { recursive: true })
  await app.invoke('plugin:test|screenshot', { path: join(folder, `${name}.png`) })
}

const covers = [
  {
    name: 'the File menu',
    file: 'file-menu',
    open: (app) => app.invoke('plugin:test|open_menu', { label: '_File' }),
    close: (app) => app.invoke('plugin:test|close_menus'),
  },
  {
    name: 'the About box',
    file: 'about-box',
    open: async (app) => {
      await app.invoke('plugin:test|open_about')
      const box = await until(() => app.invoke('plugin:test|about_box'))
      assert.ok(box, 'the About box did not open')
      return box.rect
    },
    close: (app) => app.invoke('plugin:test|close_about'),
  },
]

for (const compositing of [true, false]) {
  const mode = compositing ? 'compositing' : 'no-compositing'
  describe(`the window after a menu or dialog closes (${compositing ? 'accelerated compositing' : 'compositing off'})`, () => {
    const suite = programForSuite({ compositing })

    for (const cover of covers) {
      it(`shows the page again where ${cover.name} was`, async () => {
        const grid = pageGrid()
        // The display's pointer starts in the middle of the screen; there the
        // page would take on its hover look when the About box goes.
        await suite.app.invoke('plugin:test|move_pointer', { x: pageSize.width + 100, y: pageSize.height + 100 })
        // A still page: each blink of the caret in the focused field draws a
        // new frame of the whole view, which would paint over an area left
        // blank within half a second.
        await suite.app.run('document.activeElement?.blur()')
        const before = await shownAsPainted(suite.app, grid)
        const rect = await cover.open(suite.app)
        const under = grid.map((point, index) => ({ point, index })).filter(({ point }) => inside(point, rect))
        assert.ok(under.length > 20, `${cover.name} covers too little of the page: ${JSON.stringify(rect)}`)
        const points = under.map(({ point }) => point)
        const expected = under.map(({ index }) => before[index])

        const drawn = await until(async () => !same(await pixels(suite.app, points), expected))
        assert.ok(drawn, `${cover.name} never showed on the screen`)
        await keepScreen(suite.app, `${mode}-${cover.file}-open`)

        await cover.close(suite.app)
        await until(async () => same(await pixels(suite.app, points), expected))
        await keepScreen(suite.app, `${mode}-${cover.file}-closed`)
        const after = await pixels(suite.app, points)
        const wrong = points
          .map((point, i) => ({ point, shown: after[i], page: expected[i] }))
          .filter(({ shown, page }) => !same(shown, page))
        assert.deepEqual(wrong.slice(0, 5), [], `${wrong.length} of ${points.length} points under ${cover.name} stay unpainted`)
      })
    }
  })
}
