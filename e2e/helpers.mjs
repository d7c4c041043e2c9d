// What the end-to-end tests and the page benchmarks do again and again,
// beside the harness that starts the program: pictures made on the spot,
// the book file read with sqlite3, waits for the page, keys and pointer
// actions through WebDriver, the drags and drops the engine does not deliver
// under WebDriver, and the ways into a notebook.
import { execFileSync } from 'node:child_process'
import { randomBytes } from 'node:crypto'
import { setTimeout as sleep } from 'node:timers/promises'

import { elementKey, invokeHeadless, until } from './harness.mjs'
import { rgbPng } from './png.mjs'

// Pictures

/** @typedef {number[]} Colour red, green and blue, 0 to 255 */

// A picture in one colour with a light band across its upper third.
/** @param {Colour} colour */
export function bandPicture([r, g, b], width = 320, height = 240) {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const band = y > height / 4 && y < height / 3
      rows.set(band ? [236, 222, 200] : [r, g, b], y * (width * 3 + 1) + 1 + x * 3)
    }
  }
  return rgbPng(width, height, rows)
}

// A picture in two colours, split by a diagonal, so that each one is told
// apart on the screen.
/** @param {Colour} colour @param {Colour} other */
export function diagonalPicture([r, g, b], [r2, g2, b2], width = 360, height = 270) {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  const one = Buffer.from([r, g, b])
  const two = Buffer.from([r2, g2, b2])
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1) + 1
    // The diagonal crosses this row at x = width × (1 − y / height).
    const split = Math.ceil(width * (1 - y / height))
    for (let x = 0; x < width; x++) (x < split ? one : two).copy(rows, row + x * 3)
  }
  return rgbPng(width, height, rows)
}

// A portrait in one colour with a light head a quarter of the way down, so
// a crop that keeps the top shows it.
/** @param {Colour} colour */
export function portraitPicture([r, g, b], width = 240, height = 320) {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1)
    for (let x = 0; x < width; x++) {
      const head = (x - width / 2) ** 2 + (y - height / 4) ** 2 < (width / 5) ** 2
      rows.set(head ? [240, 226, 205] : [r, g, b], row + 1 + x * 3)
    }
  }
  return rgbPng(width, height, rows)
}

// A PNG of noise, which does not compress; `noise(y, length)` gives a row's
// bytes (random ones unless told).
export function noisePng(width, height, noise = (y, length) => randomBytes(length)) {
  const rows = []
  for (let y = 0; y < height; y++) rows.push(Buffer.from([0]), noise(y, width * 3))
  return rgbPng(width, height, Buffer.concat(rows))
}

export const dataUrl = (png) => `data:image/png;base64,${png.toString('base64')}`

// The book file

// A query's rows, read with sqlite3 while the program may hold the file.
export function sqlite(path, sql) {
  const out = execFileSync('sqlite3', ['-json', '-cmd', '.timeout 5000', path, sql], { encoding: 'utf8' })
  return out.trim() === '' ? [] : JSON.parse(out)
}
export const storedState = (path) => JSON.parse(sqlite(path, 'SELECT state FROM book')[0].state)
export const historyCount = (path) => sqlite(path, 'SELECT count(*) AS n FROM history')[0].n

// A PNG file put among the book's pictures under `id` with sqlite3, as
// another program would.
export const storePicture = (path, id, file, at) =>
  sqlite(path, `INSERT INTO images (id, mime, bytes, created_at) VALUES ('${id}', 'image/png', readfile('${file}'), '${at}')`)

// Waits until the state in the book file passes `test`, and gives it.
export const saved = (path, what, test, tries = 100) =>
  until(
    `the book file to hold ${what}`,
    () => {
      const state = storedState(path)
      return test(state) ? state : null
    },
    tries,
  )

// A book file made without the window, as a book of that size is saved:
// made with its texts, then given its cards, notes and pictures.
export async function writeBook(home, path, state, images) {
  const [created, written] = await invokeHeadless(home, [
    { cmd: 'book_create', args: { path, state: JSON.stringify({ ...state, cast: [], world: [], notes: [] }), at: '2026-03-01T09:00:00.000Z', replace: true } },
    { cmd: 'book_save', args: { path, request: { state: JSON.stringify(state), add_images: images, changes: ['everything'], at: '2026-03-01T09:01:00.000Z' } } },
  ])
  if (created.err || written.err) throw new Error(created.err ?? written.err)
}

// The cast and world of a large notebook, as the page benchmarks make it:
// 40 people and 20 places, each with a picture. `id(kind, n)` names the nth
// person (kind 1) or place (kind 2); `picture(n)` stores the nth picture
// (the places' after the people's) and gives its id.
export function largeCards(id, picture, now = '2026-03-01T09:00:00.000Z') {
  const cast = Array.from({ length: 40 }, (_, i) => ({
    id: id(1, i), createdAt: now, updatedAt: now, name: `Person ${i + 1}`, role: 'a keeper of lights',
    image: picture(i), position: i, playedBy: '', wantsMost: 'to be answered', internalConflict: 'doubt', externalConflict: 'the sea',
  }))
  const world = Array.from({ length: 20 }, (_, i) => ({
    id: id(2, i), createdAt: now, updatedAt: now, name: `Place ${i + 1}`, role: 'where it happens',
    image: picture(40 + i), position: i, description: 'Salt, wind and the lamp.',
  }))
  return { cast, world }
}

// The page

export const screenId = (app) => app.run('return window.__velloquineTest.screen')
export const book = (app) => app.run('return window.__velloquineTest.book')

// The waits for the page, each polling `tries` times (a loaded machine may
// take seconds for a screen, an editor or a save).
export function waits(tries = 50) {
  const wait = (what, test, times = tries) => until(what, test, times)
  return {
    until: wait,
    shown: (app, selector) => wait(selector, () => app.run('return !!document.querySelector(args[0])', selector)),
    gone: (app, selector) => wait(`${selector} to go`, () => app.run('return !document.querySelector(args[0])', selector)),
    onScreen: (app, id) => wait(`the screen ${id}`, async () => (await screenId(app)) === id),
  }
}
export const { shown, gone, onScreen } = waits()

// Waits until the page has its fonts and every picture its styles and
// images use, decoded: the start desk asks for its paper and grain after
// the page has loaded, and paints them when they come.
export function pageLoaded(app) {
  return app.run(`
    await document.fonts.ready
    const urls = new Set([...document.images].map((image) => image.currentSrc || image.src))
    for (const element of document.querySelectorAll('*')) {
      for (const pseudo of [null, '::before', '::after']) {
        const style = getComputedStyle(element, pseudo)
        for (const value of [style.backgroundImage, style.webkitMaskImage, style.borderImageSource]) {
          for (const [, url] of (value || '').matchAll(/url\\("?([^")]+)"?\\)/g)) urls.add(url)
        }
      }
    }
    await Promise.all([...urls].filter(Boolean).map((url) => {
      const image = new Image()
      image.src = url
      return image.decode().catch(() => {})
    }))`)
}

// In the page: waits for an element, then for two frames, so that the one
// showing it has been drawn; gives the time then.
export const drawnInPage = `(selector) => new Promise((done) => {
    const look = () => document.querySelector(selector)
      ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())))
      : requestAnimationFrame(look)
    look()
  })`

// In the page: the range of the first `word` in the text under `root`, or
// null.
export const wordRangeInPage = `(root, word) => {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT)
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(word)
      if (at < 0) continue
      const range = document.createRange()
      range.setStart(node, at)
      range.setEnd(node, at + word.length)
      return range
    }
    return null
  }`

// Keys and the pointer

export const keys = {
  backspace: '\uE003',
  tab: '\uE004',
  enter: '\uE007',
  shift: '\uE008',
  control: '\uE009',
  alt: '\uE00A',
  escape: '\uE00C',
  end: '\uE010',
  arrowUp: '\uE013',
}

// Keys pressed together on whatever has the focus, then all let go.
export async function chord(app, ...values) {
  const down = values.map((value) => ({ type: 'keyDown', value }))
  const up = values.toReversed().map((value) => ({ type: 'keyUp', value }))
  await app.request('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }] })
  await app.request('DELETE', '/actions')
}
export const pressKey = (app, key) => chord(app, key)

// Typed key by key into whatever has the focus, as a person types.
export async function typeKeys(app, text) {
  const actions = [...text].flatMap((value) => [
    { type: 'keyDown', value },
    { type: 'keyUp', value },
  ])
  await app.request('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] })
  await app.request('DELETE', '/actions')
}

// The middle of the first element `selector` finds, on the screen, for the
// display's own pointer (xdotool).
export async function screenPoint(app, selector) {
  const [origin, middle] = await Promise.all([
    app.invoke('plugin:test|page_origin'),
    app.run(
      `const box = document.querySelector(args[0]).getBoundingClientRect()
       return [box.left + box.width / 2, box.top + box.height / 2]`,
      selector,
    ),
  ])
  return { x: Math.round(origin.x + middle[0]), y: Math.round(origin.y + middle[1]) }
}

// The mouse, through WebDriver's pointer actions: its button stays down
// from one call to the next until a pointerUp or releaseActions.
export const pointerTo = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 })
export const pointer = (app, ...actions) =>
  app.request('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] })
export const releaseActions = (app) => app.request('DELETE', '/actions')

// A click at a point of the page.
export async function clickAt(app, x, y) {
  await pointer(app, { type: 'pointerMove', origin: 'viewport', x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 })
  await releaseActions(app)
}

// The pointer to a point of the page, so that nothing shows its hover look.
export async function pointerAt(app, x, y) {
  await pointer(app, { type: 'pointerMove', origin: 'viewport', x, y })
  await releaseActions(app)
}

// A double click on the element, the pointer then off to the desk's corner
// so that no tooltip stays up.
export async function doubleClick(app, selector) {
  // Clicks closer than the double-click time to the last ones would count on
  // from them, wherever they were. That time is the toolkit's, a fixed span
  // and no state of the page: the one fixed wait here.
  await sleep(500)
  const origin = { [elementKey]: await app.find(selector) }
  const press = [
    { type: 'pointerDown', button: 0 },
    { type: 'pointerUp', button: 0 },
  ]
  await pointer(app, { type: 'pointerMove', origin, x: 0, y: 0 }, ...press, ...press, { type: 'pointerMove', origin: 'viewport', x: 1270, y: 790 })
  await releaseActions(app)
}

// Edits an in-place text: on a loaded machine the two presses can land
// further apart than the double-click time, and then they are two single
// clicks, so it presses again. The whole old text is selected: typing
// replaces it.
export async function editInPlace(app, shownSelector, inputSelector, text) {
  for (let attempt = 1; ; attempt++) {
    await doubleClick(app, shownSelector)
    try {
      await until(inputSelector, () => app.run('return !!document.querySelector(args[0])', inputSelector), 20)
      break
    } catch (error) {
      if (attempt === 3) throw error
    }
  }
  await app.type(inputSelector, text + keys.enter)
  await until(`${shownSelector} again`, () => app.run('return !!document.querySelector(args[0])', shownSelector))
}

// The button that reads `text`, clicked.
export async function clickButton(app, text) {
  const found = await app.request('POST', '/element', { using: 'xpath', value: `//button[normalize-space()="${text}"]` })
  await app.request('POST', `/element/${found[elementKey]}/click`, {})
}

// A card deleted through the ⋮ button `menuButton`: Delete, then Yes to the
// question it asks. The answer is the question as it read.
/** @param {any} app @param {string} menuButton @param {{ tries?: number }} [options] */
export async function deleteThroughCardMenu(app, menuButton, { tries } = {}) {
  const wait = waits(tries)
  await app.click(menuButton)
  await wait.shown(app, '.card-menu-popup [role=menuitem]')
  await app.click('.card-menu-popup [role=menuitem]')
  await wait.shown(app, '.card-menu-question')
  const question = await app.run('return document.querySelector(".card-menu-question").getAttribute("aria-label")')
  await app.click('.card-menu-question .is-danger')
  return question
}

// Drags and drops

// WebKitWebDriver's pointer actions start an HTML5 drag in WebKitGTK (the
// page sees dragstart) but never deliver dragover, drop or dragend: the
// drag is left to the toolkit, which sees no real pointer. So the drag's
// events are dispatched from the page, carrying one DataTransfer as the
// engine would. The item `from` of those `items` finds is dragged onto the
// item `to`; the answer holds the drag's types, whether the target took it,
// the marks on the two while over it, with `area`'s file-drop mark if one is
// named, the dragged item's hint if `hint` is asked for, and how many marks
// are left once the drag has ended.
export function dragItem(app, items, from, to, { area = null, hint = false } = {}) {
  return app.run(
    `const [items, from, to, area, withHint] = args
     const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
     const all = () => [...document.querySelectorAll(items)]
     const transfer = new DataTransfer()
     const fire = (element, type) =>
       element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }))
     const source = all()[from]
     const target = all()[to]
     const title = source.title
     fire(source, 'dragstart')
     await frame()
     const types = [...transfer.types]
     fire(target, 'dragenter')
     const accepted = !fire(target, 'dragover')
     // The marks come with the grid's next render, which a busy machine
     // may hold back for a few frames.
     const marked = () => ({ dragging: source.classList.contains('is-dragging'), target: target.classList.contains('is-drop-target') })
     for (let i = 0; i < 120 && !(marked().dragging && marked().target); i++) await frame()
     const marks = area ? { ...marked(), filesOver: document.querySelector(area).classList.contains('is-files-over') } : marked()
     fire(target, 'drop')
     fire(source, 'dragend')
     const left = () => all().filter((item) => /is-(dragging|drop-target)/.test(item.className)).length
     for (let i = 0; i < 120 && left() > 0; i++) await frame()
     return { ...(withHint ? { hint: title } : {}), types, accepted, marks, marked: left() }`,
    items,
    from,
    to,
    area,
    hint,
  )
}

// In the page: `transfer`, one DataTransfer holding the files of args[0], as
// the engine hands dropped or pasted files over, made from their bytes.
export const filesInPage = `const transfer = new DataTransfer()
  for (const [name, type, base64] of args[0]) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))
    transfer.items.add(new File([bytes], name, { type }))
  }`
// The files, [name, type, bytes] each, as filesInPage takes them.
export const fileArgs = (files) => files.map(([name, type, bytes]) => [name, type, bytes.toString('base64')])

// Files dropped on the first element `on` finds (else on `area`): whether it
// took them, whether `area` was marked while they were over it, the text of
// the `overlay` then, whether the element was marked as a drop target (under
// the name `targetMark`), and whether the area's mark was gone after.
export function dropFiles(app, files, { area, on, overlay, targetMark }) {
  return app.run(
    `${filesInPage}
     const [, area, on, overlay, targetMark] = args
     const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
     const wrap = document.querySelector(area)
     const target = document.querySelector(on) ?? wrap
     const fire = (element, type) =>
       element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }))
     fire(target, 'dragenter')
     const accepted = !fire(target, 'dragover')
     for (let i = 0; i < 120 && !wrap.classList.contains('is-files-over'); i++) await frame()
     const marked = wrap.classList.contains('is-files-over')
     const shownOverlay = document.querySelector(overlay)?.textContent ?? null
     const targetMarked = target.classList.contains('is-drop-target')
     fire(target, 'drop')
     for (let i = 0; i < 120 && wrap.classList.contains('is-files-over'); i++) await frame()
     return { types: [...transfer.types], accepted, marked, overlay: shownOverlay, [targetMark]: targetMarked, after: wrap.classList.contains('is-files-over') }`,
    fileArgs(files),
    area,
    on,
    overlay,
    targetMark,
  )
}

// Into a notebook

// A new book from the start desk: its title typed in (if one is given), the
// save dialog answered with `path`, and Create clicked.
/** @param {any} app @param {string} path @param {{ title?: string | null, tries?: number }} [options] */
export async function createBook(app, path, { title = null, tries } = {}) {
  const wait = waits(tries)
  await wait.shown(app, '.start-title')
  if (title !== null) await app.type('.start-title', title)
  await app.invoke('plugin:test|answer_next_dialog', { path })
  await app.click('.start-create')
}

// From a new book's cover into the notebook, to its story page: the ostrel
// screen set with the preset that is the `ostrel`th (counting from 1), or
// skipped without one.
/** @param {any} app @param {{ ostrel?: number | null, tries?: number }} [options] */
export async function enterNotebook(app, { ostrel = null, tries } = {}) {
  const wait = waits(tries)
  await wait.shown(app, '.fresh-intro .button-primary')
  await app.click('.fresh-intro .button-primary')
  await wait.onScreen(app, 'ostrel')
  if (ostrel === null) {
    await app.click('.ostrel-actions .button-link')
  } else {
    await app.click(`.ostrel-preset:nth-child(${ostrel})`)
    await app.click('.ostrel-actions .button-primary')
  }
  await wait.onScreen(app, 'story')
}

// A new book made from the start desk and gone into, to its story page.
/** @param {any} app @param {string} path @param {{ title?: string | null, ostrel?: number | null, tries?: number }} [options] */
export async function newNotebook(app, path, { title = null, ostrel = null, tries } = {}) {
  await createBook(app, path, { title, tries })
  await enterNotebook(app, { ostrel, tries })
}

// A book opened through File › Open and its dialog, until the page holds it.
/** @param {any} app @param {string} path @param {{ tries?: number }} [options] */
export async function openBook(app, path, { tries } = {}) {
  await app.invoke('plugin:test|answer_next_dialog', { path })
  await app.invoke('plugin:test|choose_menu', { id: 'open-notebook' })
  await waits(tries).until(`the book ${path} open`, () => app.run('return window.__velloquineTest.file.path === args[0]', path))
}
