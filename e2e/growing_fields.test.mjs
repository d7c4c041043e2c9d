// A growing text area in the real window, typed into key by key: after
// every change it is exactly as tall as its text (what setting it to no
// height and measuring would give), its text never overflows it and it
// never scrolls inside, as it grows line by line, shrinks as text is taken
// out and shrinks when its text is typed over with fewer lines.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { programForSuite } from './harness.mjs'
import { chord, keys, newNotebook, typeKeys } from './helpers.mjs'

// The focused field's height, the height a fit from nothing gives it now,
// and how it holds its text.
const measure = (app) =>
  app.run(`
    const field = document.activeElement
    const own = field.style.height
    const shown = field.getBoundingClientRect().height
    const scrolled = field.scrollTop
    const overflows = field.scrollHeight > field.clientHeight
    field.style.height = 'auto'
    const needed = field.scrollHeight
    field.style.height = own
    void field.scrollHeight
    return { value: field.value, height: own, needed: needed + 'px', shown, scrolled, overflows }`)

describe('a growing text area in the real window', () => {
  const suite = programForSuite()

  it('keeps the story step as tall as its text while it is typed, cut and replaced', async () => {
    const { app, home } = suite
    await app.setWindowRect({ width: 1280, height: 820 })
    await newNotebook(app, join(home.home, 'Documents', 'Growing.velloquine'), { ostrel: 1 })

    const heights = []
    const check = async (what) => {
      const seen = await measure(app)
      assert.equal(seen.height, seen.needed, `${what}: ${JSON.stringify(seen)}`)
      assert.deepEqual([seen.scrolled, seen.overflows], [0, false], `${what}: ${JSON.stringify(seen)}`)
      heights.push(seen.shown)
      return seen
    }

    const words = 'the keeper walks the long wall at dusk and counts each ship that does not come back to the bay '
    for (const [index, word] of words.repeat(2).split(/(?<= )/).entries()) {
      await typeKeys(app, word)
      await check(`word ${index} typed`)
    }
    const grown = heights.at(-1)
    assert.ok(grown >= 4 * 34, `four lines or more: ${grown}`)
    assert.deepEqual(heights, [...heights].sort((a, b) => a - b), 'it only grows while text is typed at its end')

    for (let i = 0; i < 90; i += 10) {
      await typeKeys(app, keys.backspace.repeat(10))
      await check(`${i + 10} characters taken out`)
    }
    assert.ok(heights.at(-1) < grown, `shrunk: ${heights.at(-1)} < ${grown}`)

    // A text of broken lines, all of it then typed over with a longer one
    // of fewer lines.
    await chord(app, keys.control, 'a')
    await typeKeys(app, `${'x '.repeat(30)}\uE007\uE007\uE007end`)
    const tall = await check('lines broken')
    await chord(app, keys.control, 'a')
    await typeKeys(app, 'y'.repeat(tall.value.length + 1).replace(/(.{8})/g, '$1 '))
    const replaced = await check('replaced by a longer text')
    assert.ok(replaced.shown < tall.shown, `a longer text of fewer lines: ${replaced.shown} < ${tall.shown}`)
  })
})
