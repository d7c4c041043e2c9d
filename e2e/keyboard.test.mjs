// The keyboard alone in the real window, with real X key presses: each
// dialog takes the focus as it opens, keeps Tab and Shift+Tab inside, leaves
// the page behind inert, closes on Escape from wherever the focus is in it,
// and gives the focus back to the control that opened it; the three-dot
// menus, the template menu, the timer's picker and an edit in place give the
// focus back to where the writer came from, or to the nearest control left
// where that one is gone.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { displayName, programForSuite } from './harness.mjs'
import { bandPicture, clickButton, dataUrl, newNotebook, onScreen, waits } from './helpers.mjs'

// A loaded machine may take seconds for a screen or a key.
const { until, shown, gone } = waits(300)

// Keys as the X server sends them to the focused window; each call waits
// until the page has seen every key let go, and then for a frame, so that
// what the keys did is drawn before the test reads it.
async function press(app, ...keys) {
  const before = await app.run('return window.__keysSeen')
  const counted = keys.length
  execFileSync('xdotool', ['key', '--delay', '40', ...keys], { env: { ...process.env, DISPLAY: await displayName() } })
  await until(`the page to see ${keys.join(' ')}`, () => app.run('return window.__keysSeen >= args[0]', before + counted))
  await app.run('await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))')
}

const countKeys = (app) =>
  app.run(`if (window.__keysSeen === undefined) {
      window.__keysSeen = 0
      const modifiers = ['Shift', 'Control', 'Alt', 'Meta']
      window.addEventListener('keyup', (event) => { if (!modifiers.includes(event.key)) window.__keysSeen++ }, true)
    }`)

// The focused control as a writer hears it: its name, or its text; and
// whether it is inside the element `within` finds.
const focused = (app, within = null) =>
  app.run(`const at = document.activeElement
    if (!at || at === document.body) return { name: 'the page', inside: false }
    const label = at.labels?.[0]?.textContent.trim()
    const name = at.getAttribute('aria-label') || label || at.textContent.trim().replace(/\\s+/g, ' ').slice(0, 60) || at.className
    return { name, inside: !!(args[0] && at.closest(args[0])) }`, within)

const focusedName = async (app) => (await focused(app)).name

// Tab and Shift+Tab, each `times` over, never leave the dialog.
async function staysInside(app, dialog, times) {
  for (const key of ['Tab', 'shift+Tab']) {
    for (let i = 0; i < times; i++) {
      await press(app, key)
      const at = await focused(app, dialog)
      assert.ok(at.inside, `${key} number ${i + 1} put the focus on ${at.name}, outside ${dialog}`)
    }
  }
}

// What a dialog must leave of the page behind it: nothing to focus or
// click, the top bar included.
const behindIsInert = (app, dialog) =>
  app.run(`const bar = document.querySelector('.topbar')
    return !!bar.closest('[inert]') && !document.querySelector(args[0]).closest('[inert]')`, dialog)

const focusOn = (app, selector) =>
  app.run(`const element = document.querySelector(args[0])
    element.focus()
    return document.activeElement === element`, selector)

const now = new Date().toISOString()

describe('the keyboard alone in the real window', () => {
  const suite = programForSuite({ windowManager: true })

  it('sets up a notebook with two people and two mood pictures', async () => {
    const { app } = suite
    await newNotebook(app, join(suite.home.home, 'Documents', 'Salt Road.velloquine'), { title: 'Salt Road' })
    await countKeys(app)
    const pictures = [[154, 66, 41], [63, 104, 68]].map((colour) => dataUrl(bandPicture(colour)))
    await app.run(
      `const [pictures, now] = args
       const t = window.__velloquineTest
       const images = { ...t.book.images }
       const stored = (url) => { const id = crypto.randomUUID(); images[id] = url; return id }
       const mood = pictures.map((url, position) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, image: stored(url), caption: '', position }))
       const member = (name, position) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, name, role: '', image: null, position,
         playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' })
       t.setBook({ ...t.book, mood, images, cast: [member('Mara Quell', 0), member('Ivo Brandt', 1), member('Tess Arden', 2)] })`,
      pictures,
      now,
    )
    await shown(app, '#story-step')
  })

  // Each dialog opened from a control, with the control it names focused
  // first, and what the focus does until it is back.
  const paperDialogs = [
    { name: 'Send Feedback', menu: 'send-feedback', first: 'Copy address' },
    { name: 'Show Your Work', menu: 'show-your-work', first: 'Summary' },
  ]
  for (const { name, menu, first } of paperDialogs) {
    it(`keeps the focus in ${name} and gives it back to the story's field on Escape`, async () => {
      const { app } = suite
      assert.ok(await focusOn(app, '#story-step'))
      await app.invoke('plugin:test|choose_menu', { id: menu })
      await shown(app, '.feedback[role=dialog]')
      await until(`the focus in ${name}`, async () => (await focused(app, '.feedback[role=dialog]')).inside)
      assert.match(await focusedName(app), new RegExp(first))
      assert.ok(await behindIsInert(app, '.feedback[role=dialog]'))
      await staysInside(app, '.feedback[role=dialog]', 6)
      await press(app, 'Escape')
      await gone(app, '.feedback[role=dialog]')
      assert.equal(await app.run('return document.activeElement?.id'), 'story-step')
      assert.equal(await app.run('return !!document.querySelector(".topbar").closest("[inert]")'), false)
    })
  }

  it('opens a three-dot menu on its first item, moves with the arrows, and comes back to ⋮ or to the nearest card', async () => {
    const { app } = suite
    await app.click('.inside-tab.is-tab-2')
    await onScreen(app, 'cast')
    const menuOf = (name) => `.card-menu-button[aria-label="More options for ${name}"]`
    await shown(app, menuOf('Ivo Brandt'))
    assert.ok(await focusOn(app, menuOf('Ivo Brandt')))
    await press(app, 'Return')
    await shown(app, '.card-menu-popup')
    assert.equal(await focusedName(app), 'Delete')
    await press(app, 'Escape')
    await gone(app, '.card-menu-popup')
    assert.equal(await focusedName(app), 'More options for Ivo Brandt')

    // Delete asks; No is first, the arrows go between the answers, and No
    // closes the menu onto ⋮.
    await press(app, 'Return', 'Return')
    await shown(app, '.card-menu-question')
    assert.equal(await focusedName(app), 'No')
    await press(app, 'Down')
    assert.equal(await focusedName(app), 'Yes')
    await press(app, 'Up', 'Return')
    await gone(app, '.card-menu-popup')
    assert.equal(await focusedName(app), 'More options for Ivo Brandt')

    // Yes deletes the card: the focus goes on to the next card's tile, and
    // the next Tab goes on from there.
    await press(app, 'Return', 'Return', 'Down', 'Return')
    await gone(app, menuOf('Ivo Brandt'))
    await until('the focus on the next card', async () => (await focusedName(app)) !== 'the page')
    const next = await focused(app, '.card-grid')
    assert.ok(next.inside, next.name)
    assert.match(next.name, /Tess Arden/)
  })

  it('keeps the focus in the picture viewer and gives it back to the picture', async () => {
    const { app } = suite
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    await shown(app, '.mood-grid .mood-tile')
    assert.ok(await focusOn(app, '.mood-grid .mood-tile'))
    await press(app, 'Return')
    await shown(app, '.mood-viewer')
    assert.equal(await focusedName(app), 'Close')
    assert.ok(await behindIsInert(app, '.mood-viewer'))
    await staysInside(app, '.mood-viewer', 3)
    await press(app, 'Escape')
    await gone(app, '.mood-viewer')
    assert.equal(await focusedName(app), 'See picture 1 whole')
  })

  it('deletes a picture from its menu with the keys, the focus going on to the picture after it', async () => {
    const { app } = suite
    assert.ok(await focusOn(app, '.mood-grid .mood-tile .card-menu-button'))
    await press(app, 'Return')
    assert.equal(await focusedName(app), 'Delete picture')
    await press(app, 'Return')
    assert.equal(await focusedName(app), 'Delete it for good')
    await press(app, 'Return')
    await until('one picture left', () => app.run('return document.querySelectorAll(".mood-grid .mood-tile").length === 1'))
    await until('the focus on the picture left', async () => (await focusedName(app)) === 'See picture 1 whole')
  })

  it('keeps the focus in the template dialog, and the template menu gives it back to its button', async () => {
    const { app } = suite
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await app.click('.notes-pages > .notes-page-link:nth-of-type(2)')
    await shown(app, '.templates-menu .notes-head-button')

    // Escape from inside the menu gives the focus back to "Use a template";
    // a template chosen with the keys puts the caret in the outline.
    const templates = '.templates-menu .notes-head-button'
    assert.ok(await focusOn(app, templates))
    await press(app, 'Return', 'Tab')
    await shown(app, '.templates-popup')
    assert.match(await focusedName(app), /^Three acts/)
    await press(app, 'Escape')
    await gone(app, '.templates-popup')
    assert.equal(await app.run('return document.activeElement === document.querySelector(args[0])', templates), true)
    await press(app, 'Return', 'Tab', 'Return')
    await gone(app, '.templates-popup')
    await until('the template in the outline', () => app.run('return document.querySelectorAll(".notes-scroll .note-text > div[data-type=details]").length > 0'))
    assert.equal(await app.run('return !!document.activeElement?.closest(".notes-scroll .note-text")'), true)

    // The dialog: its name field first, every Tab inside, Escape from the
    // editing surface closes it, and the focus is back on its button.
    const create = '.notes-page-actions > .notes-head-button'
    assert.ok(await focusOn(app, create))
    await press(app, 'Return')
    await shown(app, '.template-editor')
    assert.equal(await app.run('return document.activeElement?.classList.contains("template-editor-name")'), true)
    assert.ok(await behindIsInert(app, '.template-editor'))
    await staysInside(app, '.template-editor', 14)
    await app.run('document.querySelector(".template-editor .note-text").focus()')
    await press(app, 'Escape')
    await gone(app, '.template-editor')
    assert.equal(await app.run('return document.activeElement === document.querySelector(args[0])', create), true)
  })

  it('closes the timer’s picker on Escape and Done, the focus back on the digits', async () => {
    const { app } = suite
    const digits = '.topbar .focus-digits'
    assert.ok(await focusOn(app, digits))
    await press(app, 'Return')
    await shown(app, '.focus-picker')
    assert.equal(await app.run('return document.activeElement?.classList.contains("focus-mode-option")'), true)
    await press(app, 'Escape')
    await gone(app, '.focus-picker')
    assert.equal(await app.run('return document.activeElement === document.querySelector(args[0])', digits), true)

    await press(app, 'Return')
    await shown(app, '.focus-picker')
    assert.ok(await focusOn(app, '.focus-done'))
    await press(app, 'Return')
    await gone(app, '.focus-picker')
    assert.equal(await app.run('return document.activeElement === document.querySelector(args[0])', digits), true)
  })

  it('leaves the focus on a text edited in place once Enter ends the edit', async () => {
    const { app } = suite
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    await shown(app, 'h1.board-title')
    assert.ok(await focusOn(app, 'h1.board-title'))
    await press(app, 'Return')
    await shown(app, 'input.board-title-input')
    await press(app, 'End', 'space', 'B', 'Return')
    await gone(app, 'input.board-title-input')
    assert.equal(await app.run('return document.querySelector("h1.board-title").textContent'), 'Salt Road B')
    assert.equal(await app.run('return document.activeElement === document.querySelector("h1.board-title")'), true)
  })
})
