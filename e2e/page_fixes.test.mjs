// Small faults of the page, mended and looked at in the real window: the
// cover's and the Board's titles are level-one headings to assistive
// technology and still edit from the keyboard; Ctrl+A selects only within
// a text field or a note; the timer's own-minute fields are drawn without
// the engine's spinners; the Board's long title fits the Board and its
// names break between words; and no tooltip of the screen being left stays
// over the focus card.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { displayName, keepScreen, programForSuite } from './harness.mjs'
import { book, chord, clickButton, keys, typeKeys, waits } from './helpers.mjs'


// A loaded machine may take seconds for a screen or a save.
const { until, shown, onScreen } = waits(150)
const style = (app, id) => app.invoke('plugin:test|choose_menu', { id: `look-${id}` })
const styled = async (app, id) => {
  await style(app, id)
  await until(`the ${id} style`, () => app.run('return (document.documentElement.getAttribute("data-notebook") ?? "notebook") === args[0]', id))
}

// Keys pressed and let go one after the other on the keyboard WebDriver
// drives; a chord holds its first keys down while the last is pressed.
const press = (app, ...values) => typeKeys(app, values)
const selectAll = (app) => chord(app, keys.control, 'a')

// The role and the name assistive technology is given for an element.
async function accessible(app, selector) {
  const id = await app.find(selector)
  return {
    role: await app.request('GET', `/element/${id}/computedrole`),
    name: await app.request('GET', `/element/${id}/computedlabel`),
  }
}

// What the page has selected: the text (without the line end a selected
// paragraph brings), and whether all of it lies inside the element `inside`
// names (when given).
const selection = (app, inside = null) =>
  app.run(
    `const selected = getSelection()
     const box = args[0] && document.querySelector(args[0])
     const ranges = Array.from({ length: selected.rangeCount }, (_, i) => selected.getRangeAt(i))
     return { text: String(selected).trimEnd(), inside: box ? ranges.every((range) => box.contains(range.commonAncestorContainer)) : null }`,
    inside,
  )

// Tooltips the toolkit shows on the display: the mapped windows of the
// tooltip kind, by their place on the screen.
async function tooltips() {
  const display = await displayName()
  const x = (tool, ...args) => execFileSync(tool, ['-display', display, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
  const ids = [...x('xwininfo', '-root', '-children').matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((found) => found[1])
  const shownTips = []
  for (const id of ids) {
    let info = ''
    try {
      if (!x('xprop', '-id', id, '_NET_WM_WINDOW_TYPE').includes('_NET_WM_WINDOW_TYPE_TOOLTIP')) continue
      info = x('xwininfo', '-id', id)
    } catch {
      continue // gone in the meantime
    }
    if (info.includes('IsViewable')) shownTips.push(`${/upper-left X:\s+(-?\d+)/.exec(info)[1]},${/upper-left Y:\s+(-?\d+)/.exec(info)[1]}`)
  }
  return shownTips
}

// The own-minute fields as drawn: their rules, and from the page's pixels
// inside each (above its bottom line) how many are nearly white (the
// engine's spinner boxes) and how far the middle of the dark ones (the
// digits) stands from the field's middle.
async function ownFields(app) {
  const fields = await app.run(`await document.fonts.ready
    return [...document.querySelectorAll('.focus-own input')].map((input) => {
      const box = input.getBoundingClientRect()
      const rules = getComputedStyle(input)
      return {
        box: { x: Math.round(box.x), y: Math.round(box.y), width: Math.round(box.width), height: Math.round(box.height) },
        rules: {
          width: rules.width, font: [rules.fontFamily.split(',')[0], rules.fontSize], align: rules.textAlign,
          background: rules.backgroundColor,
          borders: [rules.borderTopWidth, rules.borderRightWidth, rules.borderLeftWidth],
          line: rules.borderBottomStyle,
        },
      }
    })`)
  const drawn = []
  for (const { box, rules } of fields) {
    const points = []
    for (let y = box.y + 1; y < box.y + box.height - 3; y++) for (let x = box.x; x < box.x + box.width; x++) points.push([x, y])
    const colours = await app.invoke('plugin:test|page_pixels', { points })
    const white = colours.filter((c) => c && Math.min(...c) >= 248).length
    const dark = points.filter((_, i) => colours[i] && colours[i][0] + colours[i][1] + colours[i][2] < 3 * 130).map(([x]) => x)
    const middle = dark.length ? (Math.min(...dark) + Math.max(...dark) + 1) / 2 : null
    drawn.push({ rules, white, digitsOff: middle === null ? null : Math.abs(middle - (box.x + box.width / 2)) })
  }
  return drawn
}

function expectPlainOwnFields(drawn, where) {
  assert.equal(drawn.length, 2, `two own-minute fields ${where}`)
  for (const { rules, white, digitsOff } of drawn) {
    assert.deepEqual(
      rules,
      { width: '44px', font: ['"Special Elite"', '16px'], align: 'center', background: 'rgba(0, 0, 0, 0)', borders: ['0px', '0px', '0px'], line: 'solid' },
      where,
    )
    assert.equal(white, 0, `no white spinner box ${where}`)
    assert.ok(digitsOff !== null && digitsOff <= 2, `the digits centred ${where} (${digitsOff} px off)`)
  }
}

describe('the page’s small fixes in the real window', () => {
  const suite = programForSuite({ windowManager: true })
  const title = 'Salt Road'
  const longTitle = 'WHEN THE MOWERS CAME DOWN TO WYMOND MOOR'

  it('shows the cover’s title as a level-one heading, edited from the keyboard', async () => {
    const { app } = suite
    assert.equal(longTitle.length, 40)
    await onScreen(app, 'start')
    await app.type('.start-title', title)
    await app.type('.start-author', 'Nell Varga')
    await app.invoke('plugin:test|answer_next_dialog', { path: join(suite.home.home, 'Documents', `${title}.velloquine`) })
    await app.click('.start-create')
    await onScreen(app, 'fresh')

    assert.deepEqual(await accessible(app, 'h1.fresh-title'), { role: 'heading', name: `Rename Notebook: ${title}` })
    assert.deepEqual(await accessible(app, '.fresh-author'), { role: 'button', name: 'Author: Nell Varga' })
    // Reached with the keyboard; Enter edits, with the whole title selected.
    await app.run('document.querySelector("h1.fresh-title").focus()')
    await press(app, keys.enter)
    await shown(app, 'input.fresh-title-input')
    assert.deepEqual(
      await app.run('const input = document.activeElement; return [input.className, input.value, input.selectionStart, input.selectionEnd]'),
      ['fresh-title fresh-title-input is-large editable-input', title, 0, title.length],
    )
    await press(app, ...'Salt Roads', keys.enter)
    await until('the new title', async () => (await book(app)).workingTitle === 'Salt Roads')
    await app.run('document.activeElement?.blur()')
    for (const id of ['notebook', 'oxblood']) {
      await styled(app, id)
      assert.deepEqual(await accessible(app, 'h1.fresh-title'), { role: 'heading', name: 'Rename Notebook: Salt Roads' }, id)
      await keepScreen(app, `page-fixes-cover-${id}`)
    }
    await styled(app, 'notebook')
  })

  it('selects with Ctrl+A only within a text field or a note', async () => {
    const { app } = suite
    await app.click('.fresh-intro .button-primary')
    await onScreen(app, 'ostrel')
    await clickButton(app, 'Skip for now')
    await onScreen(app, 'story')
    await shown(app, '.story-textarea')

    // Nothing focused, then a button focused: nothing is selected.
    for (const id of ['notebook', 'claret']) {
      await styled(app, id)
      await app.run('document.activeElement?.blur(); getSelection().removeAllRanges()')
      await selectAll(app)
      assert.deepEqual(await selection(app), { text: '', inside: null }, id)
      await keepScreen(app, `page-fixes-select-all-${id}`)
    }
    await styled(app, 'notebook')
    await app.run('[...document.querySelectorAll(".places-item")].find((item) => item.textContent === "Board").focus()')
    await selectAll(app)
    assert.deepEqual(await selection(app), { text: '', inside: null })

    // In the story's sentence: its own text.
    await app.run('document.querySelector(".story-textarea").focus()')
    await press(app, ...'Mara steals the logbook.')
    await selectAll(app)
    assert.deepEqual(
      await app.run('const field = document.activeElement; return [field.className, field.selectionStart, field.selectionEnd, field.value.length]'),
      ['story-textarea is-growing', 0, 24, 24],
    )

    // In a note: the note's text and nothing around it.
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await shown(app, '.notes-scroll .note-text')
    await app.type('.notes-scroll .note-text', 'One line of the synopsis.')
    await selectAll(app)
    assert.deepEqual(await selection(app, '.notes-scroll .note-text'), { text: 'One line of the synopsis.', inside: true })
    await app.run('document.activeElement?.blur(); getSelection().removeAllRanges()')
    await selectAll(app)
    assert.deepEqual(await selection(app), { text: '', inside: null })
  })

  it('draws the top bar timer’s own-minute fields without spinners, digits centred, in every binder style', async () => {
    const { app } = suite
    await app.click('.topbar-actions .focus-digits')
    await shown(app, '.focus-dropdown .focus-mode-option')
    await app.run('[...document.querySelectorAll(".focus-dropdown .focus-mode-option")][2].click()')
    await shown(app, '.focus-dropdown .focus-own input')
    await app.run('document.activeElement?.blur()')
    for (const id of ['notebook', 'oxblood', 'claret', 'forest']) {
      await styled(app, id)
      await keepScreen(app, `page-fixes-own-minutes-${id}`)
      expectPlainOwnFields(await ownFields(app), `in the top bar, ${id}`)
    }
    await styled(app, 'notebook')
    await clickButton(app, 'Done')
  })

  it('shows the Board’s title as a level-one heading and its byline as a paragraph, fits a long title and breaks names between words', async () => {
    const { app } = suite
    // Names that need two lines in their tiles, one a word wider than its tile.
    await app.run(
      `const t = window.__velloquineTest
       const now = new Date().toISOString()
       const card = (name, position) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, name, role: '', image: null, position })
       const cast = ['Nell Varga', 'Bartholomew'].map((name, i) => ({ ...card(name, i), playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' }))
       const world = ['The Varga hill'].map((name, i) => ({ ...card(name, i), description: '' }))
       t.setBook({ ...t.book, cast, world })`,
    )
    await clickButton(app, 'Board')
    await onScreen(app, 'board')

    assert.deepEqual(await accessible(app, 'h1.board-title'), { role: 'heading', name: 'Rename Notebook: Salt Roads' })
    const byline = await accessible(app, 'p.board-author')
    assert.notEqual(byline.role, 'button')
    assert.equal(byline.name, 'Author: Nell Varga')
    await app.run('document.querySelector("p.board-author").focus()')
    await press(app, keys.enter)
    await shown(app, 'input.board-author-input')
    await press(app, keys.escape)
    await shown(app, 'p.board-author')

    // Each name within its tile, on two lines, a word broken only when it
    // alone is wider than the tile.
    const names = await app.run(`await document.fonts.ready
      const lines = (range) => new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size
      return [...document.querySelectorAll('.board-name')].map((name) => {
        const text = name.firstChild
        const words = [...text.data.matchAll(/\\S+/g)].map((word) => {
          const range = document.createRange()
          range.setStart(text, word.index)
          range.setEnd(text, word.index + word[0].length)
          return [word[0], lines(range)]
        })
        const range = document.createRange()
        range.selectNodeContents(name)
        return { words, lines: lines(range), within: name.scrollWidth <= name.clientWidth }
      })`)
    assert.deepEqual(names, [
      { words: [['Nell', 1], ['Varga', 1]], lines: 2, within: true },
      { words: [['Bartholomew', 2]], lines: 2, within: true },
      { words: [['The', 1], ['Varga', 1], ['hill', 1]], lines: 2, within: true },
    ])

    // The long title of 40 capitals: one line, within the Board and centred
    // on it, at a size below the long size; so again after an edit is
    // cancelled and the heading comes back.
    await app.run('const t = window.__velloquineTest; t.setBook({ ...t.book, workingTitle: args[0] })', longTitle)
    await until('the long title', () => app.run('return document.querySelector("h1.board-title")?.textContent === args[0]', longTitle))
    const fit = () =>
      app.run(`await document.fonts.ready
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
        const heading = document.querySelector('h1.board-title')
        const content = document.querySelector('.board-content').getBoundingClientRect()
        const size = parseFloat(getComputedStyle(heading).fontSize)
        const range = document.createRange()
        range.selectNodeContents(heading)
        const text = range.getBoundingClientRect()
        return {
          size,
          fits: heading.scrollWidth <= heading.clientWidth + 1,
          within: text.left >= content.left && text.right <= content.right,
          centred: Math.abs((text.left + text.right) / 2 - (content.left + content.right) / 2) <= 1.5,
          lines: new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size,
        }`)
    const fitted = { fits: true, within: true, centred: true, lines: 1 }
    for (const id of ['notebook', 'oxblood']) {
      await styled(app, id)
      const { size, ...shape } = await fit()
      assert.ok(size < 44 && size >= 24, `the title at ${size} px`)
      assert.deepEqual(shape, fitted, id)
      await app.run('document.activeElement?.blur()')
      await keepScreen(app, `page-fixes-board-${id}`)
    }
    await app.run('document.querySelector("h1.board-title").focus()')
    await press(app, keys.enter)
    await shown(app, 'input.board-title-input')
    await press(app, keys.escape)
    await shown(app, 'h1.board-title')
    const { size, ...shape } = await fit()
    assert.deepEqual(shape, fitted, 'after the edit')
    assert.ok(size < 44)
    await styled(app, 'notebook')
  })

  it('leaves no tooltip of the Board over the focus card, whose own-minute fields are drawn plain in every binder style', async () => {
    const { app } = suite
    const focus = '.topbar-actions .topbar-button[aria-label="Focus"]'
    const back = '.focus-window-tool[aria-label="Back to the full Notebook"]'
    const card = () => until('the card drawn', () => app.run('return window.innerWidth === 380 && !!document.querySelector(".focus-window-body")'))
    const rest = async () => {
      // The card fits itself to its content in a few steps.
      let last = null
      await until('the card settled', async () => {
        const now = await app.run('return [window.innerWidth, window.innerHeight]')
        const same = last && now[0] === last[0] && now[1] === last[1]
        last = now
        return same
      })
    }
    // The tooltip the web view gives while the pointer rests on the title:
    // the toolkit's own window, which these tests can see.
    const title = await app.run('const box = document.querySelector("h1.board-title").getBoundingClientRect(); return [box.x + box.width / 2, box.y + box.height / 2]')
    await app.invoke('plugin:test|move_pointer', { x: title[0] - 2, y: title[1] })
    await app.invoke('plugin:test|move_pointer', { x: title[0], y: title[1] })
    await until('the title’s tooltip', async () => (await tooltips()).length === 1, 50)
    await app.invoke('plugin:test|move_pointer', { x: 4, y: 4 })
    await until('no tooltip', async () => (await tooltips()).length === 0, 50)

    // A first entry, noting where the Board's title stands while the window
    // is reshaped into the card under it.
    await app.run(`window.__squeezed = null
      const watch = setInterval(() => {
        const heading = document.querySelector('h1.board-title')
        if (!heading) return clearInterval(watch)
        if (window.innerWidth > 400) return
        const box = heading.getBoundingClientRect()
        window.__squeezed = [box.x + box.width / 2, box.y + box.height / 2]
      }, 2)`)
    await app.click(focus)
    await onScreen(app, 'focus')
    await card()
    await rest()
    const squeezed = await app.run('return window.__squeezed')
    assert.ok(squeezed, 'the Board showed in the narrowed window before the card')

    // The pointer rests there; back to the Board and into the card again
    // with it resting: the card comes under it with no tooltip.
    await app.invoke('plugin:test|move_pointer', { x: squeezed[0], y: squeezed[1] })
    for (const id of ['notebook', 'forest', 'notebook']) {
      await app.click(back)
      await onScreen(app, 'board')
      await until('the full window', () => app.run('return window.innerWidth > 1000'))
      await styled(app, id)
      // The pointer rests as a writer's would, long enough for a tooltip to
      // come if one were going to: a fixed wait on purpose.
      await sleep(800)
      await app.click(focus)
      await onScreen(app, 'focus')
      await card()
      await rest()
      // Looked at for a second and a half, for a tooltip that must not come:
      // a fixed wait on purpose.
      for (let look = 0; look < 6; look++) {
        assert.deepEqual(await tooltips(), [], `no tooltip over the card, ${id}`)
        await sleep(250)
      }
      await keepScreen(app, `page-fixes-focus-card-${id}`)
    }

    // The card's own picker, with the own-minute fields.
    await app.click('.focus-window-body .focus-digits')
    await shown(app, '.focus-window-body .focus-own input')
    await rest()
    await app.run('document.activeElement?.blur()')
    for (const id of ['notebook', 'oxblood', 'claret', 'forest']) {
      await styled(app, id)
      await keepScreen(app, `page-fixes-card-own-minutes-${id}`)
      expectPlainOwnFields(await ownFields(app), `on the focus card, ${id}`)
    }
    await clickButton(app, 'Done')
    await app.click(back)
    await onScreen(app, 'board')
  })
})
