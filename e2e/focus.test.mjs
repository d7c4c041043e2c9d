// The focus card in the real window, with a window manager on the display:
// the maximised main window shrunk to the card at the work area's right
// edge and kept on top, fitted to its content, collapsed and refitted; its
// slideshow; leaving by each of its ways, which restores the window; the
// card's place kept for the next time; and its look in two binder styles.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { catchLinks, displayName, keepScreen, programForSuite, until } from './harness.mjs'
import { bandPicture as picture, dataUrl, newNotebook, onScreen, screenId, shown } from './helpers.mjs'

const win = (app, call, args) => app.invoke(`plugin:window|${call}`, args)

// The window's states as the window manager keeps them on the window.
async function netStates() {
  const out = execFileSync('xprop', ['-display', await displayName(), '-name', 'VELLOQUINE', '_NET_WM_STATE'], { encoding: 'utf8' })
  return out.replace(/^[^=]*=?/, '').split(',').map((state) => state.trim()).filter(Boolean)
}
const keptAbove = async () => (await netStates()).includes('_NET_WM_STATE_ABOVE')

// The window as the page restores it: place, size and maximised state.
const placement = async (app) => ({
  position: await win(app, 'outer_position'),
  size: await win(app, 'inner_size'),
  maximized: await win(app, 'is_maximized'),
})

// The card's measures once it has fitted itself: the window's page height,
// the room left under the body's last part, whether the body scrolls.
const card = (app) =>
  app.run(`const body = document.querySelector('.focus-window-body')
    const top = document.querySelector('.focus-window-top').getBoundingClientRect().height
    const last = body?.lastElementChild.getBoundingClientRect().bottom
    return {
      width: window.innerWidth,
      height: window.innerHeight,
      top,
      under: body ? Math.round(body.getBoundingClientRect().bottom - last) : null,
      scrolls: body ? body.scrollHeight > body.clientHeight : null,
    }`)

// Fitted to its content: the body's bottom padding and the little air
// under its last part (to the pixel the height was rounded up by).
const fittedBody = (now) => now.under !== null && now.under >= 22 && now.under <= 23 && !now.scrolls

// Waits until the card is as `test` wants it and its height has stayed put
// for a few polls.
async function settledCard(app, test) {
  let last = null
  let same = 0
  return until(
    'the card fitted',
    async () => {
      const now = await card(app)
      same = last && now.height === last.height && now.width === last.width ? same + 1 : 0
      last = now
      return same >= 3 && test(now) ? now : null
    },
    150,
  )
}

async function enterCard(app) {
  await shown(app, '.topbar-actions .topbar-button[aria-label="Focus"]')
  await app.click('.topbar-actions .topbar-button[aria-label="Focus"]')
  await onScreen(app, 'focus')
  return settledCard(app, (now) => now.width === 380 && fittedBody(now))
}

describe('the focus card in the real window', () => {
  let opened

  // The system's handler for web links is a script of the test's own that
  // writes down each link it is given.
  const suite = programForSuite({ windowManager: true }, (home) => {
    opened = catchLinks(home.home)
  })

  let cast
  let work

  it('shrinks the maximised window to the card at the work area’s right edge, kept on top and fitted to its content', async () => {
    const { app } = suite
    const home = suite.home.home
    await newNotebook(app, join(home, 'Documents', 'Salt Road.velloquine'), { title: 'Salt Road', ostrel: 6 })

    // Three mood pictures, and a cast whose first and third members have
    // neither name nor picture; a mix without a usable link.
    const pictures = [[154, 66, 41], [63, 104, 68], [35, 74, 122]].map((colour) => dataUrl(picture(colour)))
    const portrait = dataUrl(picture([90, 60, 50], 240, 320))
    cast = await app.run(
      `const [pictures, portrait] = args
       const t = window.__velloquineTest
       const now = new Date().toISOString()
       const images = { ...t.book.images }
       const stored = (url) => { const id = crypto.randomUUID(); images[id] = url; return id }
       const mood = pictures.map((url, position) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, image: stored(url), caption: '', position }))
       const member = (name, position, image = null) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, name, role: '', image, position,
         playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' })
       const cast = [member(' ', 0), member('Mara Quell', 1, stored(portrait)), member('', 2), member('Ivo Brandt', 3), member('Tess Arden', 4)]
       t.setBook({ ...t.book, mood, cast, images, playlist: { url: 'https://x', label: '' } })
       // The slideshow every 400 ms instead of every 30 s.
       t.focusSlideshow.interval = 400
       return cast.map((m) => m.id)`,
      pictures,
      portrait,
    )

    await win(app, 'maximize')
    await until('the window maximised', () => win(app, 'is_maximized'))
    assert.ok((await netStates()).includes('_NET_WM_STATE_MAXIMIZED_VERT'))
    const before = await placement(app)
    work = (await win(app, 'current_monitor')).workArea

    // The slideshow's notes as they change, from the card's first drawing on.
    await app.run(`window.__notes = []
      new MutationObserver(() => {
        const note = document.querySelector('.focus-window-note')?.textContent
        const src = document.querySelector('.focus-window-pic')?.getAttribute('src')
        const last = window.__notes.at(-1)
        if (note && (!last || last[0] !== note)) window.__notes.push([note, src])
      }).observe(document.body, { subtree: true, childList: true, characterData: true })`)

    const fitted = await enterCard(app)
    assert.equal(await win(app, 'is_maximized'), false)
    assert.deepEqual(await win(app, 'outer_position'), { x: work.position.x + work.size.width - 392, y: work.position.y + 8 })
    assert.deepEqual((await win(app, 'inner_size')).width, 380)
    assert.ok(await keptAbove(), 'kept on top')
    assert.equal(await win(app, 'is_always_on_top'), true)
    // Fitted to its content (which enterCard waited for), shorter than on
    // entry, and the window inside the work area.
    assert.ok(fitted.height < 760, `${fitted.height} high`)
    const outer = await win(app, 'outer_size')
    const at = await win(app, 'outer_position')
    assert.ok(at.y + outer.height <= work.position.y + work.size.height)
    assert.deepEqual(
      await app.run(`return [document.querySelector('.focus-window-title').textContent, document.querySelector('.focus-window-ostrel').textContent,
        [...document.querySelectorAll('.focus-window-chip')].map((chip) => chip.getAttribute('aria-label') + (chip.querySelector('img') ? ' (photo)' : ''))]`),
      ['Salt Road', 'PROCESS OVER PAGES.', ['Mara Quell (photo)', 'Ivo Brandt']],
    )

    // The slideshow: every picture in turn, and the first again.
    await until('the slideshow round', async () => (await app.run('return window.__notes.length')) >= 4)
    const notes = await app.run('return window.__notes.slice(0, 4)')
    assert.deepEqual(notes.map(([note]) => note), ['1 of 3', '2 of 3', '3 of 3', '1 of 3'])
    assert.equal(new Set(notes.slice(0, 3).map(([, src]) => src)).size, 3)
    assert.equal(notes[3][1], notes[0][1])
    await app.run('window.__velloquineTest.focusSlideshow.interval = 30000')

    // Collapsed: the top part with the slim clock, and 20 more.
    await app.click('.focus-window-tool[aria-label="Show less"]')
    await settledCard(app, (now) => now.under === null && now.height === Math.ceil(now.top + 20))
    assert.equal(await app.run(`return !!document.querySelector('.focus-window-top .focus-window-slim-clock .focus-clock.is-slim')`), true)
    await app.click('.focus-window-tool[aria-label="Show everything"]')
    const again = await settledCard(app, fittedBody)
    assert.equal(again.height, fitted.height)

    // The pin lets the card go under other windows, and back on top.
    await app.click('.focus-window-tool[aria-label="Keep on top of other windows"]')
    await until('not kept on top', async () => !(await keptAbove()))
    await app.click('.focus-window-tool[aria-label="Keep on top of other windows"]')
    await until('kept on top again', keptAbove)

    // The writer moves the card, then goes back to the full notebook: the
    // window as it was, maximised, no longer on top.
    await win(app, 'set_position', { position: { type: 'Physical', x: 700, y: 90 } })
    await app.click('.focus-window-tool[aria-label="Back to the full Notebook"]')
    await onScreen(app, 'story')
    await until('the window maximised again', () => win(app, 'is_maximized'))
    assert.deepEqual(await placement(app), before)
    assert.equal(await keptAbove(), false)
    assert.equal(await win(app, 'is_always_on_top'), false)
    assert.deepEqual(JSON.parse(await app.run('return localStorage.getItem("velloquine.focusWindowPlace")')), { x: 700, y: 90 })
  })

  it('comes back at its stored place, and leads to the mood board’s link, a cast member’s page and the link itself', async () => {
    const { app } = suite
    const before = await placement(app)

    // The mix without a usable link leads to the mood board's link field.
    await enterCard(app)
    assert.deepEqual(await win(app, 'outer_position'), { x: 700, y: 90 })
    assert.equal(await app.run(`return document.querySelector('.focus-window-mix').getAttribute('aria-label')`), 'Add a playlist link below')
    await app.click('.focus-window-mix')
    await onScreen(app, 'mood')
    await until('the link field focused', () => app.run('return document.activeElement?.id === "playlist-link"'))
    await until('the window restored', async () => JSON.stringify(await placement(app)) === JSON.stringify(before))

    // A cast chip opens that member's page.
    await enterCard(app)
    await app.click('.focus-window-chip[aria-label="Ivo Brandt"]')
    await onScreen(app, 'cast')
    assert.equal(await app.run('return window.__velloquineTest.book.selectedCastId'), cast[3])
    await until('the window restored', async () => JSON.stringify(await placement(app)) === JSON.stringify(before))

    // With a usable link the mix opens it and the card stays.
    await app.run(`const t = window.__velloquineTest
      t.setBook({ ...t.book, playlist: { url: ' https://music.example/salt-road ', label: 'Night Drive' } })`)
    await enterCard(app)
    assert.equal(await app.run(`return document.querySelector('.focus-window-mix').getAttribute('aria-label')`), 'Open playlist: Night Drive')
    await app.click('.focus-window-mix')
    await until('the link at the system handler', () => existsSync(opened) && readFileSync(opened, 'utf8') !== '', 100)
    assert.equal(readFileSync(opened, 'utf8'), 'https://music.example/salt-road\n')
    assert.equal(await screenId(app), 'focus')
    assert.equal(await keptAbove(), true)

    // The picture leads to the mood board, its link field left alone.
    await app.click('.focus-window-frame')
    await onScreen(app, 'mood')
    assert.equal(await app.run('return document.activeElement?.id === "playlist-link"'), false)
    await until('the window restored', async () => JSON.stringify(await placement(app)) === JSON.stringify(before))
  })

  it('has the window operations the card relies on, in the screen’s pixels', async () => {
    const { app } = suite
    await win(app, 'unmaximize')
    assert.equal(await win(app, 'is_maximized'), false)
    // Leaving the card gave the window its minimum size back.
    await win(app, 'set_size', { size: { type: 'Logical', width: 900, height: 500 } })
    const held = await win(app, 'inner_size')
    assert.ok(held.width >= 1240 && held.height >= 780, JSON.stringify(held))
    await win(app, 'set_min_size', { size: null })
    await win(app, 'set_size', { size: { type: 'Physical', width: 640, height: 420 } })
    assert.deepEqual(await win(app, 'inner_size'), { width: 640, height: 420 })
    assert.deepEqual(await app.run('return [window.innerWidth, window.innerHeight]'), [640, 420])
    await win(app, 'center')
    const outer = await win(app, 'outer_size')
    assert.deepEqual(await win(app, 'outer_position'), {
      x: work.position.x + Math.trunc((work.size.width - outer.width) / 2),
      y: work.position.y + Math.trunc((work.size.height - outer.height) / 2),
    })
    // The frame and the menu bar round the page, which starts inside them.
    const at = await win(app, 'outer_position')
    const inner = await win(app, 'inner_position')
    assert.ok(outer.width > 640 && outer.height > 420 + 20, JSON.stringify(outer))
    assert.ok(inner.x > at.x && inner.y > at.y + 20, JSON.stringify([at, inner]))
    // Nothing to set is refused, and moves nothing.
    await assert.rejects(win(app, 'set_position', { position: { x: 'left', y: 3 } }), {
      message: 'invalid args `position.x` for command `window|set_position`: invalid type: string "left", expected a number',
    })
    await assert.rejects(win(app, 'set_size', {}), {
      message: 'invalid args `size` for command `window|set_size`: command window|set_size missing required key size',
    })
    assert.deepEqual(await win(app, 'outer_position'), at)
    await win(app, 'set_min_size', { size: { type: 'Logical', width: 1240, height: 780 } })
    await until('the window grown to its minimum', async () => {
      const size = await win(app, 'inner_size')
      return size.width >= 1240 && size.height >= 780
    })
    await win(app, 'set_focus')
    assert.equal(await win(app, 'is_focused'), true)
    await win(app, 'maximize')
    assert.equal(await win(app, 'is_maximized'), true)
  })

  it('looks the part expanded and collapsed in two binder styles', async () => {
    const { app } = suite
    for (const style of ['notebook', 'oxblood']) {
      await app.run(`const t = window.__velloquineTest; t.setBook({ ...t.book, binderStyle: args[0] })`, style)
      await enterCard(app)
      await app.run('document.activeElement?.blur()')
      const look = await app.run(`const css = (selector) => getComputedStyle(document.querySelector(selector))
        return [css('.focus-window-bar').height, css('.focus-window-title').fontSize, css('.focus-window-mix-name').fontSize,
          css('.focus-window-mix-name').textTransform, css('.focus-window-chip').backgroundColor === css('.focus-clock.is-card').backgroundColor]`)
      assert.deepEqual(look, ['44px', '23px', style === 'oxblood' ? '24px' : '20px', style === 'oxblood' ? 'uppercase' : 'none', true])
      // The bar in the top bar's colour, the ostrel band in deep red, the card in ink.
      const top = await app.run(`return document.querySelector('.focus-window-top').getBoundingClientRect().height`)
      const drawn = await app.invoke('plugin:test|page_pixels', { points: [[200, 4], [4, 48], [3, Math.round(top) + 6]] })
      const expected = {
        notebook: [[62, 79, 71], [154, 66, 41], [30, 30, 28]],
        oxblood: [[19, 17, 21], [110, 26, 32], [26, 21, 23]],
      }[style]
      drawn.forEach((colour, i) =>
        assert.ok(colour.every((c, k) => Math.abs(c - expected[i][k]) <= 2), `${style} point ${i}: ${colour} for ${expected[i]}`),
      )
      await keepScreen(app, `focus-expanded-${style}`)
      await app.click('.focus-window-tool[aria-label="Show less"]')
      await settledCard(app, (now) => now.under === null && now.height === Math.ceil(now.top + 20))
      await keepScreen(app, `focus-collapsed-${style}`)
      await app.click('.focus-window-tool[aria-label="Back to the full Notebook"]')
      await onScreen(app, 'mood')
      await until('the window maximised again', () => win(app, 'is_maximized'))
    }
  })
})
