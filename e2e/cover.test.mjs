// The cover and the ostrel screen in the real window: the title's fit in
// the program's own web engine and fonts, the oxblood frame, and the
// ostrel's word limit, reached the way a writer reaches them.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { invokeHeadless, keepScreen, programForSuite, until } from './harness.mjs'
import { createBook, editInPlace, keys, shown } from './helpers.mjs'

const enterKey = keys.enter

// The cover's title renamed in place.
async function rename(app, title) {
  await editInPlace(app, 'h1.fresh-title', 'input.fresh-title-input', title)
  await until(`the title ${title}`, () =>
    app.run('return document.querySelector("h1.fresh-title")?.textContent === args[0]', title),
  )
}

// The title as the engine lays it out: its inline and computed sizes, its
// lines, and whether one pixel more would still fit on one line.
function measureTitle(app) {
  return app.run(`
    await document.fonts.ready
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
    const title = document.querySelector('h1.fresh-title')
    const style = getComputedStyle(title)
    const range = document.createRange()
    range.selectNodeContents(title)
    const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size
    const size = parseFloat(style.fontSize)
    const fits = title.scrollWidth <= title.clientWidth + 1
    const kept = title.style.fontSize
    title.style.fontSize = (size + 1) + 'px'
    const largerFits = title.scrollWidth <= title.clientWidth + 1
    title.style.fontSize = kept
    return {
      sizeClass: ['is-large', 'is-medium', 'is-small'].find((name) => title.classList.contains(name)),
      inline: title.style.fontSize,
      size,
      noWrap: style.whiteSpace === 'nowrap',
      lines,
      fits,
      largerFits,
      width: title.getBoundingClientRect().width,
      colour: style.color,
    }`)
}

function frames(app) {
  return app.run(`
    const area = document.querySelector('.fresh-title-area').getBoundingClientRect()
    const piece = (selector) => {
      const frame = document.querySelector(selector)
      const style = getComputedStyle(frame)
      const painted = getComputedStyle(frame, '::before')
      const box = frame.getBoundingClientRect()
      return {
        display: style.display,
        size: [box.width, box.height],
        centred: Math.abs(box.left + box.width / 2 - (area.left + area.width / 2)) < 0.5,
        fromTop: box.top - area.top,
        fromBottom: area.bottom - box.bottom,
        colour: painted.backgroundColor,
        mask: (painted.maskImage || painted.webkitMaskImage || '').match(/frame-(top|bottom)/)?.[0] ?? null,
        maskSize: painted.maskSize || painted.webkitMaskSize,
      }
    }
    return { area: [area.width, area.height], top: piece('.fresh-frame.is-top'), bottom: piece('.fresh-frame.is-bottom') }`)
}

const style = (app) => app.run('return document.documentElement.getAttribute("data-notebook")')

// Chooses a binder style from the menu; gives the menu events the page
// heard meanwhile and the checked items once the style shows.
async function chooseStyle(app, id, expected) {
  await app.run(`window.__coverMenuSeen = []
    window.__coverStopMenu?.()
    window.__coverStopMenu = await window.__VELLOQUINE__.listen('menu', (id) => window.__coverMenuSeen.push(id))`)
  await app.invoke('plugin:test|choose_menu', { id })
  await until(`the style ${id}`, async () => (await style(app)) === expected)
  const checkedItems = async () =>
    Object.entries(await app.invoke('plugin:test|menu_state'))
      .filter(([, item]) => item.checked)
      .map(([item]) => item)
  // The page sets the check marks in reply, a moment later; a wrong echo of
  // them as a choice would arrive by then or just after. The wait for the
  // echo that must not come is fixed on purpose.
  await until(`the check mark on ${id}`, async () => (await checkedItems()).includes(id))
  await sleep(300)
  const checked = await checkedItems()
  return { heard: await app.run('return window.__coverMenuSeen'), checked, style: await style(app) }
}

describe('the cover and the ostrel screen in the real window', () => {
  const suite = programForSuite()

  it('fits the title in Black and Oxblood, refitting and framing it when the style changes', async () => {
    const { app } = suite
    await createBook(app, join(suite.home.home, 'Documents', 'Salt.velloquine'), { title: 'Salt' })
    await shown(app, '.fresh-desk h1.fresh-title')

    // Short: one line at the largest size.
    let title = await measureTitle(app)
    assert.deepEqual(
      { sizeClass: title.sizeClass, inline: title.inline, noWrap: title.noWrap, lines: title.lines, fits: title.fits },
      { sizeClass: 'is-large', inline: '38px', noWrap: true, lines: 1, fits: true },
    )
    assert.equal(title.colour, 'rgb(242, 231, 218)')
    assert.equal((await frames(app)).top.display, 'none')
    await keepScreen(app, 'cover-black-short')

    // Too wide at 38 px: the largest size below that fits on one line.
    await rename(app, 'Saltmarshes.')
    title = await measureTitle(app)
    assert.equal(title.inline, `${title.size}px`)
    assert.ok(title.size > 24 && title.size < 38, `fitted at ${title.size} px`)
    assert.deepEqual([title.noWrap, title.lines, title.fits, title.largerFits], [true, 1, true, false])

    // Too wide even at 24 px: it wraps at its size class, inside 170 px.
    const long = 'The Unbearable Saltiness of Letters Home'
    await rename(app, long)
    title = await measureTitle(app)
    assert.deepEqual(
      { sizeClass: title.sizeClass, inline: title.inline, size: title.size, noWrap: title.noWrap },
      { sizeClass: 'is-small', inline: '', size: 24, noWrap: false },
    )
    assert.ok(title.lines >= 2, `${title.lines} line(s)`)
    assert.ok(title.width <= 170, `${title.width} px wide`)
    await keepScreen(app, 'cover-black-long')

    // Forty characters with no place to break still stay inside the box.
    await rename(app, '/:'.repeat(20))
    title = await measureTitle(app)
    assert.deepEqual([title.inline, title.size, title.noWrap], ['', 24, false])
    assert.ok(title.lines >= 2 && title.width <= 170, `${title.lines} line(s), ${title.width} px wide`)
    await rename(app, long)

    // A stale size on the heading is replaced by the fit the oxblood style
    // brings, with the frame shown around the larger title area.
    await app.run('const title = document.querySelector("h1.fresh-title"); title.style.fontSize = "50px"; title.style.whiteSpace = "nowrap"')
    // The page hears the one choice, not the check marks it sets in reply.
    assert.deepEqual(await chooseStyle(app, 'look-oxblood', 'oxblood'), {
      heard: ['look-oxblood'],
      checked: ['look-oxblood'],
      style: 'oxblood',
    })
    title = await measureTitle(app)
    assert.deepEqual([title.inline, title.size, title.noWrap, title.lines >= 2], ['', 24, false, true])
    assert.equal(title.colour, 'rgb(232, 217, 184)')
    const framed = await frames(app)
    assert.deepEqual(framed.area, [360, 224])
    for (const [piece, mask] of [
      [framed.top, 'frame-top'],
      [framed.bottom, 'frame-bottom'],
    ]) {
      assert.deepEqual(
        { display: piece.display, size: piece.size, centred: piece.centred, colour: piece.colour, mask: piece.mask },
        { display: 'block', size: [300, 57], centred: true, colour: 'rgb(184, 151, 94)', mask },
      )
    }
    assert.deepEqual([framed.top.fromTop, framed.bottom.fromBottom], [0, 0])
    await keepScreen(app, 'cover-oxblood-long')

    await rename(app, 'Salt')
    title = await measureTitle(app)
    assert.deepEqual([title.inline, title.lines], ['38px', 1])
    await keepScreen(app, 'cover-oxblood-short')
  })

  it('refuses nine words on the ostrel screen with the count', async () => {
    const { app } = suite
    await app.click('.fresh-intro .button-primary')
    await shown(app, '.ostrel-card')
    await app.type('#ostrel-own', 'one two three four five six seven eight nine')
    const state = () =>
      app.run(`
        const input = document.querySelector('#ostrel-own')
        const message = document.querySelector('#ostrel-too-long')
        return {
          message: message?.textContent ?? null,
          role: message?.getAttribute('role') ?? null,
          describedBy: input.getAttribute('aria-describedby'),
          underline: getComputedStyle(input).borderBottomColor,
          setDisabled: document.querySelector('.ostrel-actions .button-primary').disabled,
        }`)
    assert.deepEqual(await state(), {
      message: '9 words. Keep it to 8 or fewer.',
      role: 'status',
      describedBy: 'ostrel-too-long',
      underline: 'rgb(110, 26, 32)',
      setDisabled: true,
    })
    await app.type('#ostrel-own', enterKey)
    assert.equal(await app.run('return window.__velloquineTest.screen'), 'ostrel')
    await keepScreen(app, 'ostrel-oxblood-too-long')

    assert.deepEqual(await chooseStyle(app, 'look-notebook', null), {
      heard: ['look-notebook'],
      checked: ['look-notebook'],
      style: null,
    })
    assert.equal((await state()).underline, 'rgb(154, 66, 41)')
    await keepScreen(app, 'ostrel-black-too-long')

    await app.click('.ostrel-preset:nth-child(2)')
    const picked = await state()
    assert.deepEqual([picked.message, picked.setDisabled], [null, false])
    assert.equal(await app.run('return document.querySelector("#ostrel-own").value'), '')
    await app.click('.ostrel-actions .button-primary')
    await until('the story', async () => (await app.run('return window.__velloquineTest.screen')) === 'story')
    assert.deepEqual(await app.run('const { book } = window.__velloquineTest; return [book.ostrel, book.ostrelScreenSeen]'), [
      'Simplify.',
      true,
    ])
    // And in the book file, once the autosave has run.
    const path = await app.run('return window.__velloquineTest.file.path')
    const stored = await until('the ostrel in the book file', async () => {
      const [opened] = await invokeHeadless(suite.home, [{ cmd: 'book_open', args: { path, at: '2026-03-01T09:00:00.000Z' } }])
      const state = JSON.parse(opened.ok.state)
      return state.ostrel === 'Simplify.' ? state : null
    })
    assert.equal(stored.ostrelScreenSeen, true)
  })
})
