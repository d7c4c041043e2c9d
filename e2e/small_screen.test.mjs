// The notebook on a small laptop's screen, in the real window under a
// window manager: the window opens, maximises and comes back from the focus
// card inside the work area of a 1366 × 768 screen, and on every screen the
// lowest control is brought into view with the mouse wheel and clicked,
// while the top bar stays in place above the scrolling desk. On a
// 1024 × 600 screen the open binder also scrolls sideways to its tabs.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { displayName, elementKey, keepScreen, programForSuite } from './harness.mjs'
import { enterNotebook, screenId, waits } from './helpers.mjs'
import { rgbPng } from './png.mjs'

// A loaded machine may take seconds for a screen or a window change.
const { until, shown, onScreen } = waits(150)
const win = (app, call, args) => app.invoke(`plugin:window|${call}`, args)
const clickElement = (app, element) => app.request('POST', `/element/${element[elementKey]}/click`, {})

// The mouse wheel on the X server, with the pointer resting on the page.
async function wheel(app, screen, button, at) {
  await app.invoke('plugin:test|move_pointer', at)
  execFileSync('xdotool', ['click', String(button)], { env: { ...process.env, DISPLAY: await displayName(screen) } })
}
const wheelDown = 5
const wheelRight = 7

// The window on the screen, in the screen's pixels: its frame and the page.
async function windowOnScreen(app) {
  const [position, size, page, monitor] = await Promise.all([
    win(app, 'outer_position'),
    win(app, 'outer_size'),
    win(app, 'inner_position'),
    win(app, 'current_monitor'),
  ])
  const work = monitor.workArea
  const inside =
    position.x >= work.position.x &&
    position.y >= work.position.y &&
    position.x + size.width <= work.position.x + work.size.width &&
    position.y + size.height <= work.position.y + work.size.height
  return { position, size, page, work, inside, viewport: await app.run('return [innerWidth, innerHeight]') }
}

// The window's place once a change of its size has settled at a viewport
// `width` wide, inside the screen's work area. The place is read in five
// calls, and while the window manager is still at a change the page can
// have its new width before the window's frame reports its new size; a
// writer sees the window as it settles, and that is what is judged. If it
// never settles inside, the last place read is in the failure.
async function settledInside(app, what, width) {
  let place = null
  try {
    return await until(what, async () => {
      place = await windowOnScreen(app)
      return place.viewport[0] === width && place.inside && place
    })
  } catch (error) {
    assert.fail(`${error.message}; outside the work area or not ${width} wide: ${JSON.stringify(place)}`)
  }
}

// The controls of the screen that end lowest down (or furthest right) in
// its content, wherever its scrolling areas stand.
const extremeControls = (app, edge) =>
  app.run(
    `const [edge] = args
     const controls = [...document.querySelectorAll('button, input, textarea, select, a[href], [role=button], [contenteditable=true], [tabindex]')]
       .filter((el) => el.tabIndex >= 0 && !el.disabled && el.getClientRects().length > 0 && getComputedStyle(el).visibility === 'visible')
     const reach = (el) => {
       let end = el.getBoundingClientRect()[edge]
       for (let box = el.parentElement; box; box = box.parentElement) end += edge === 'bottom' ? box.scrollTop : box.scrollLeft
       return end
     }
     const furthest = Math.max(...controls.map(reach))
     return controls.filter((el) => reach(el) > furthest - 1)`,
    edge,
  )

// Whether the element is wholly in the page's view and nothing covers its
// middle, and whether the top bar is still at the top, uncovered.
const inView = (app, element) =>
  app.run(
    `const [el] = args
     const box = el.getBoundingClientRect()
     const middle = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2)
     const bar = document.querySelector('.topbar')?.getBoundingClientRect()
     const barShown = !!bar && bar.top === 0 && [0.05, 0.5, 0.95].every((along) =>
       document.elementFromPoint(bar.width * along, bar.height - 2)?.closest('.topbar'))
     return {
       whole: box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth,
       uncovered: !!middle && (middle === el || el.contains(middle)),
       barShown,
       box: [box.left, box.top, box.right, box.bottom],
     }`,
    element,
  )

// Turns the wheel over the desk (at the page's left edge, beside the binder
// and away from the scroll bars, over which the wheel turns the other way)
// until the element is in view; how it is seen then.
async function scrollIntoViewByWheel(app, screen, element, button) {
  const height = await app.run('return innerHeight')
  const at = { x: 6, y: Math.round(height / 2) }
  for (let turns = 0; turns < 40; turns++) {
    const view = await inView(app, element)
    if (view.whole && view.uncovered) return view
    await wheel(app, screen, button, at)
    // Until the page has moved under the wheel, or has come into view.
    await until('the page to move under the wheel', async () => {
      const now = await inView(app, element)
      return (now.whole && now.uncovered) || now.box.some((edge, i) => edge !== view.box[i])
    })
  }
  throw new Error(`still out of view: ${JSON.stringify(await inView(app, element))}`)
}

// Brings the screen's lowest control into view with the wheel, checks that
// it is on the screen with the top bar above it, keeps a picture of it, and
// gives the lowest controls back for the click.
async function reachLowest(app, screen, name, { startsHidden }) {
  const lowest = await extremeControls(app, 'bottom')
  assert.ok(lowest.length > 0, `${name}: no controls`)
  const element = lowest[0]
  const first = await inView(app, element)
  if (startsHidden) assert.equal(first.whole, false, `${name}: the lowest control is in view without scrolling`)
  const view = await scrollIntoViewByWheel(app, screen, element, wheelDown)
  assert.ok(view.barShown, `${name}: the top bar scrolled away or is covered`)
  const place = await windowOnScreen(app)
  assert.ok(place.page.y + view.box[3] <= place.work.position.y + place.work.size.height, `${name}: below the screen's work area`)
  await keepScreen(app, name)
  return { lowest }
}

// The first of the elements that the selector matches, or undefined (the
// elements one argument each: WebDriver hands over only those as elements).
async function firstMatching(app, elements, selector) {
  const index = await app.run('const selector = args.pop(); return args.findIndex((el) => el.matches(selector))', ...elements, selector)
  return elements[index]
}
const classesOf = (app, elements) => app.run('return args.map((el) => el.className)', ...elements)

/** @param {number[]} colour */
function picture([r, g, b], width = 320, height = 240) {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) rows.set([(r + x / 4) & 255, (g + y / 4) & 255, b], y * (width * 3 + 1) + 1 + x * 3)
  }
  return `data:image/png;base64,${rgbPng(width, height, rows).toString('base64')}`
}

// A cast, places and mood pictures, so that each screen is drawn full.
const furnish = (app) =>
  app.run(
    `const [pictures] = args
     const t = window.__velloquineTest
     const now = new Date().toISOString()
     const images = { ...t.book.images }
     const stored = (url) => { const id = crypto.randomUUID(); images[id] = url; return id }
     const mood = pictures.map((url, position) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, image: stored(url), caption: '', position }))
     const member = (name, position, image = null) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, name, role: 'Keeper of the lamp',
       image, position, playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '' })
     const place = (name, position, image = null) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, name, role: '', image, position,
       description: 'Salt and wind' })
     t.setBook({ ...t.book, mood, images,
       cast: [member('Mara Quell', 0, stored(pictures[0])), member('Ivo Brandt', 1), member('Tess Arden', 2, stored(pictures[2]))],
       world: [place('The Harbour', 0, stored(pictures[1])), place('Gull Rock', 1)],
       story: { ...t.book.story, sentence: 'A lighthouse keeper finds a letter that was never sent.' } })`,
    [[154, 66, 41], [63, 104, 68], [35, 74, 122], [196, 160, 72], [110, 52, 120]].map((colour) => picture(colour)),
  )

// The start desk's form filled in with real clicks and keys: the binder's
// style and the title; the save dialog that creating opens will be
// answered with a file in the books folder.
async function fillStartForm(app, home, style, title) {
  await shown(app, `.start-style[data-notebook=${style}]`)
  await app.click(`.start-style[data-notebook=${style}]`)
  await app.type('.start-title', title)
  await app.invoke('plugin:test|answer_next_dialog', { path: join(home, 'Documents', `${title}.velloquine`) })
}

describe('the notebook on a 1366 × 768 laptop screen', () => {
  const screen = '1366x768'
  const suite = programForSuite({ windowManager: true, screen })

  it('opens and maximises inside the work area', async () => {
    const { app } = suite
    const opened = await until('the window inside the work area', async () => {
      const place = await windowOnScreen(app)
      return place.inside && place
    })
    // The opening width stays; the height is what the work area can hold.
    assert.equal(opened.viewport[0], 1280)
    assert.ok(opened.viewport[1] < 780, `${opened.viewport[1]} high`)
    assert.ok(opened.size.height <= opened.work.size.height)

    // Narrower than 1240 it will not go; shorter than what fits, neither.
    await win(app, 'set_size', { size: { type: 'Logical', width: 900, height: 500 } })
    // Time for a shrink that must not come: a fixed wait on purpose.
    await sleep(500)
    const [width, height] = await app.run('return [innerWidth, innerHeight]')
    assert.ok(width >= 1240, `shrank to ${width} wide`)
    assert.equal(height, opened.viewport[1])

    await win(app, 'maximize')
    await until('the window maximised', () => win(app, 'is_maximized'))
    const maximised = await settledInside(app, 'the maximised window settled', 1366)
    assert.equal(maximised.position.y + maximised.size.height, maximised.work.position.y + maximised.work.size.height)
  })

  for (const [style, name] of [['notebook', 'black'], ['forest', 'forest']]) {
    it(`brings every screen's lowest control into view with the wheel and clicks it, in the ${name} binder`, async () => {
      const { app } = suite
      const home = suite.home.home
      const shot = (screenName) => `small-${name}-${screenName}`
      await onScreen(app, 'start')
      // Black in the maximised window, Forest in the window as the writer
      // left it before (as narrow as it goes).
      if (style === 'forest') {
        await win(app, 'unmaximize')
        await settledInside(app, 'the window unmaximised', 1240)
      }
      await fillStartForm(app, home, style, `Tide Book ${name}`)

      // The start desk: creating the notebook.
      let { lowest } = await reachLowest(app, screen, shot('start'), { startsHidden: false })
      let element = await firstMatching(app, lowest, '.start-create')
      assert.ok(element, `the lowest is not the create button: ${await classesOf(app, lowest)}`)
      await clickElement(app, element)
      await onScreen(app, 'fresh')

      // The cover: its lowest control is the WIP stamp, which the click
      // gives the focus (Enter would edit it); the intro's button opens.
      ;({ lowest } = await reachLowest(app, screen, shot('cover'), { startsHidden: false }))
      element = await firstMatching(app, lowest, '.fresh-wip')
      assert.ok(element, `the lowest is not the WIP stamp: ${await classesOf(app, lowest)}`)
      await clickElement(app, element)
      assert.equal(await app.run('return document.activeElement === args[0]', element), true)
      await app.click('.fresh-intro .button-primary')
      await onScreen(app, 'ostrel')

      // The ostrel card, with a line picked.
      await app.click('.ostrel-preset:nth-child(2)')
      ;({ lowest } = await reachLowest(app, screen, shot('ostrel'), { startsHidden: false }))
      element = await firstMatching(app, lowest, '.ostrel-actions .button-primary')
      assert.ok(element, `the lowest is not the ostrel's set button: ${await classesOf(app, lowest)}`)
      await clickElement(app, element)
      await onScreen(app, 'story')
      await furnish(app)

      // The open binder: its way on, and on two pages its way back too.
      const pages = [
        ['story', 'cast', []],
        ['cast', 'world', []],
        ['world', 'mood', ['cast']],
        ['mood', 'notes', []],
        ['notes', 'board', ['mood']],
      ]
      for (const [page, next, backTo] of pages) {
        await onScreen(app, page)
        for (const previous of backTo) {
          ;({ lowest } = await reachLowest(app, screen, shot(`${page}-back`), { startsHidden: true }))
          const back = await firstMatching(app, lowest, '.inside-back')
          assert.ok(back, `${page}: the way back is not among the lowest (${await classesOf(app, lowest)})`)
          await clickElement(app, back)
          await onScreen(app, previous)
          await app.click('.inside-next')
          await onScreen(app, page)
        }
        ;({ lowest } = await reachLowest(app, screen, shot(page), { startsHidden: true }))
        const forward = await firstMatching(app, lowest, '.inside-next')
        assert.ok(forward, `${page}: the way on is not among the lowest (${await classesOf(app, lowest)})`)
        await clickElement(app, forward)
        await onScreen(app, next)
      }

      // The Board: its lowest row leads back into the notebook.
      ;({ lowest } = await reachLowest(app, screen, shot('board'), { startsHidden: true }))
      element = lowest[0]
      const target = await app.run(
        `const [el] = args
         if (!el.closest('.board-strip')) return null
         return el.closest('.board-cast') ? 'cast' : el.closest('.board-world') ? 'world' : 'mood'`,
        element,
      )
      assert.ok(target, 'the lowest control of the Board is not in its bottom row')
      await clickElement(app, element)
      await onScreen(app, target)

      if (style === 'notebook') {
        await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
        await onScreen(app, 'start')
      }
    })
  }

  it('comes back from the focus card maximised, inside the work area', async () => {
    const { app } = suite
    await win(app, 'maximize')
    const maximised = await until('the window maximised', async () => {
      const place = await windowOnScreen(app)
      return place.viewport[0] === 1366 && place
    })
    await app.click('.topbar-actions .topbar-button[aria-label="Focus"]')
    await onScreen(app, 'focus')
    await until('the card', async () => (await app.run('return innerWidth')) === 380)
    await keepScreen(app, 'small-forest-focus-card')
    await app.click('.focus-window-tool[aria-label="Back to the full Notebook"]')
    await until('the window maximised again', async () => (await screenId(app)) !== 'focus' && (await win(app, 'is_maximized')))
    const back = await settledInside(app, 'the window back at its size', 1366)
    assert.deepEqual(back.viewport, maximised.viewport)
  })
})

describe('the notebook on a 1024 × 600 screen', () => {
  const screen = '1024x600'
  const suite = programForSuite({ windowManager: true, screen })

  it('opens inside the work area and scrolls the open binder down to its way on and sideways to its tabs', async () => {
    const { app } = suite
    const opened = await until('the window inside the work area', async () => {
      const place = await windowOnScreen(app)
      return place.inside && place
    })
    assert.ok(opened.viewport[0] < 1024 && opened.viewport[1] < 600, `${opened.viewport}`)

    await fillStartForm(app, suite.home.home, 'forest', 'Narrow Book')
    await app.click('.start-create')
    await enterNotebook(app, { ostrel: 3, tries: 150 })

    // The rightmost control, the current tab, starts beyond the window's
    // right edge; the tab of the notes beside it leads there.
    const rightmost = await extremeControls(app, 'right')
    const tab = await firstMatching(app, rightmost, '.inside-tab.is-current')
    assert.ok(tab, `the current tab is not the rightmost: ${await classesOf(app, rightmost)}`)
    assert.equal((await inView(app, tab)).whole, false)
    const view = await scrollIntoViewByWheel(app, screen, tab, wheelRight)
    assert.ok(view.barShown, 'the top bar scrolled away or is covered')
    await keepScreen(app, 'narrow-forest-tabs')
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')

    const { lowest } = await reachLowest(app, screen, 'narrow-forest-notes', { startsHidden: true })
    const forward = await firstMatching(app, lowest, '.inside-next')
    assert.ok(forward, `the way on is not among the lowest: ${await classesOf(app, lowest)}`)
    await clickElement(app, forward)
    await onScreen(app, 'board')
  })
})
