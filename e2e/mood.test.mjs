// The mood board in the real window: pictures added by the add tile's file
// input, a file drop and a paste, each made WebP by the import; reordered by
// drag, seen whole and closed with Escape, deleted in two steps; the
// playlist link's rules and the system opener it goes to; and all of it in
// the book file.
import assert from 'node:assert/strict'
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { catchLinks, keepScreen, programForSuite, until } from './harness.mjs'
import {
  book,
  diagonalPicture as picture,
  dragItem,
  dropFiles,
  fileArgs,
  filesInPage,
  keys,
  newNotebook,
  onScreen,
  pressKey,
  saved,
  shown,
  sqlite,
} from './helpers.mjs'

// The pictures in the order the board shows them, by the book's image ids.
const shownImages = (app) =>
  app.run(`const book = window.__velloquineTest.book
    return [...document.querySelectorAll('.mood-grid .mood-tile img')].map((img, index) => book.mood[index].image)`)
const tileCount = (app) => app.run('return document.querySelectorAll(".mood-grid .mood-tile").length')

// The size a WebP file gives in its header (a lossy frame or an extended one).
function webpSize(bytes) {
  assert.equal(bytes.subarray(0, 4).toString('latin1'), 'RIFF')
  assert.equal(bytes.subarray(8, 12).toString('latin1'), 'WEBP')
  const chunk = bytes.subarray(12, 16).toString('latin1')
  if (chunk === 'VP8 ') return [bytes.readUInt16LE(26) & 0x3fff, bytes.readUInt16LE(28) & 0x3fff]
  if (chunk === 'VP8X') return [bytes.readUIntLE(24, 3) + 1, bytes.readUIntLE(27, 3) + 1]
  if (chunk === 'VP8L') {
    const bits = bytes.readUInt32LE(21)
    return [(bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1]
  }
  throw new Error(`unknown WebP chunk ${chunk}`)
}

// Files dropped on the first tile, or on the board while it has none.
const dropOnBoard = (app, files) =>
  dropFiles(app, files, { area: '.mood-board', on: '.mood-grid .mood-tile', overlay: '.mood-drop-overlay', targetMark: 'tileMarked' })

function pasteFiles(app, files, selector = null) {
  return app.run(
    `${filesInPage}
     const target = args[1] ? document.querySelector(args[1]) : document.body
     const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true, clipboardData: transfer })
     target.dispatchEvent(event)
     return { files: event.clipboardData?.files.length ?? null, suppressed: event.defaultPrevented }`,
    fileArgs(files),
    selector,
  )
}

// Dispatched from the page as in the card grids: WebKitWebDriver's pointer
// actions never deliver dragover or drop in this engine.
const dragTile = (app, from, to) => dragItem(app, '.mood-grid .mood-tile', from, to, { area: '.mood-board' })
const escape = keys.escape

describe('the mood board in the real window', () => {
  let opened
  let handler
  let path

  // The system's handler for web links is a script of the test's own that
  // writes down each link it is given.
  const suite = programForSuite(undefined, (home) => {
    opened = catchLinks(home.home)
    handler = join(home.home, 'data', 'applications', 'link-catcher.desktop')
  })

  const colours = [
    [[154, 66, 41], [233, 196, 150]],
    [[63, 104, 68], [200, 214, 170]],
    [[35, 74, 122], [240, 226, 205]],
    [[120, 60, 110], [250, 200, 120]],
    [[30, 30, 36], [200, 90, 60]],
    [[210, 170, 60], [90, 50, 30]],
    [[90, 140, 160], [20, 40, 60]],
    [[230, 120, 120], [60, 30, 40]],
  ]
  const file = (index) => join(suite.home.home, `mood-${index}.png`)

  it('takes pictures by the add tile, a drop and a paste, reorders, shows one whole, deletes one, and keeps it all in the book file', async () => {
    const { app } = suite
    const home = suite.home.home
    colours.forEach(([one, two], index) => writeFileSync(file(index), picture(one, two)))
    // A wide photo, made smaller on the way in.
    writeFileSync(join(home, 'wide.png'), picture([12, 80, 90], [250, 240, 220], 2000, 1000))

    path = join(home, 'Documents', 'Salt Road.velloquine')
    await newNotebook(app, path, { title: 'Salt Road' })
    await shown(app, '.inside-tab.is-tab-4')
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    assert.deepEqual(
      await app.run(`return [document.querySelector('.inside-page-left .eyebrow').textContent, document.querySelector('.mood-hint').textContent,
        document.querySelector('.mood-add').textContent]`),
      ['MOOD BOARD', 'Drop, paste or drag pictures in · drag to reorder · click to see one whole', 'Add pictures'],
    )

    // The add tile opens the board's file input; the test then chooses the
    // files in it as the file chooser would (a click would open the real one).
    await app.run(`window.__inputOpened = 0
      document.querySelector('.mood-board input[type=file]').addEventListener('click', (event) => {
        window.__inputOpened++
        event.preventDefault()
      }, { once: true })`)
    await app.click('.mood-add')
    assert.equal(await app.run('return window.__inputOpened'), 1)
    await app.type('.mood-board input[type=file]', [file(0), file(1), join(home, 'wide.png')].join('\n'))
    await until('three pictures', async () => (await tileCount(app)) === 3, 150)
    assert.equal(await app.run('return document.querySelector(".mood-board input[type=file]").value'), '')

    // A drop of two pictures with a text file among them: the text is left out.
    const drop = await dropOnBoard(app, [
      ['two.png', 'image/png', readFileSync(file(2))],
      ['notes.txt', 'text/plain', Buffer.from('not a picture')],
      ['three.png', 'image/png', readFileSync(file(3))],
    ])
    assert.deepEqual(drop, { types: ['Files'], accepted: true, marked: true, overlay: 'Drop to add', tileMarked: false, after: false })
    await until('five pictures', async () => (await tileCount(app)) === 5, 150)

    // A paste with nothing focused adds at the end; into the link field it adds nothing.
    assert.deepEqual(await pasteFiles(app, [['four.png', 'image/png', readFileSync(file(4))]]), { files: 1, suppressed: true })
    await until('six pictures', async () => (await tileCount(app)) === 6, 150)
    assert.deepEqual(await pasteFiles(app, [['five.png', 'image/png', readFileSync(file(5))]], '#playlist-link'), { files: 1, suppressed: false })
    // Time for a picture that must not come: a fixed wait on purpose.
    await sleep(500)
    assert.equal(await tileCount(app), 6)

    const added = await book(app)
    assert.equal(added.mood.length, 6)
    for (const one of added.mood) assert.ok(added.images[one.image].startsWith('data:image/webp;base64,'), one.image)
    // The Board marker stands between the fifth and the sixth.
    assert.deepEqual(
      await app.run('return [...document.querySelector(".mood-grid").children].map((child) => child.className.split(" ")[0])'),
      ['mood-tile', 'mood-tile', 'mood-tile', 'mood-tile', 'mood-tile', 'card-board-note', 'mood-tile', 'card-add'],
    )
    const [a, b, wide, c, d, e] = added.mood.map((one) => one.image)

    // The first picture dragged onto the third takes its place.
    const drag = await dragTile(app, 0, 2)
    assert.deepEqual(drag, {
      types: ['application/x-velloquine-reorder'],
      accepted: true,
      marks: { dragging: true, target: true, filesOver: false },
      marked: 0,
    })
    assert.deepEqual(await shownImages(app), [b, wide, a, c, d, e])

    // The second tile seen whole, closed with Escape; the focus goes back to it.
    await app.click('.mood-grid > .mood-tile:nth-child(2)')
    await shown(app, '.mood-viewer')
    const viewer = await app.run(`const frame = document.querySelector('.mood-viewer-frame')
      await frame.decode()
      const box = frame.getBoundingClientRect()
      const style = getComputedStyle(document.querySelector('.mood-viewer'))
      return { src: frame.src === document.querySelector('.mood-grid > .mood-tile:nth-child(2) img').src, natural: [frame.naturalWidth, frame.naturalHeight],
        fits: box.width <= innerWidth - 120 && box.height <= innerHeight - 120, cursor: style.cursor, focused: document.activeElement.getAttribute('aria-label'),
        inBody: document.querySelector('.mood-viewer').parentElement === document.body }`)
    assert.deepEqual(viewer, { src: true, natural: [1600, 800], fits: true, cursor: 'zoom-out', focused: 'Close', inBody: true })
    await keepScreen(app, 'mood-viewer')
    await pressKey(app, escape)
    await until('the viewer to close', () => app.run('return !document.querySelector(".mood-viewer")'))
    assert.equal(await app.run('return document.activeElement.getAttribute("aria-label")'), 'See picture 2 whole')

    // The fourth deleted: the first press only asks again.
    await app.click('.mood-grid > .mood-tile:nth-child(4) .card-menu-button')
    await shown(app, '.card-menu-popup [role=menuitem]')
    assert.equal(await app.run('return document.querySelector(".card-menu-popup [role=menuitem]").textContent'), 'Delete picture')
    await app.click('.card-menu-popup [role=menuitem]')
    await until('the second step', () => app.run('return document.querySelector(".card-menu-popup [role=menuitem]")?.textContent === "Delete it for good"'))
    assert.equal(await tileCount(app), 6)
    await app.click('.card-menu-popup [role=menuitem]')
    await until('five pictures again', async () => (await tileCount(app)) === 5)
    assert.deepEqual(await shownImages(app), [b, wide, a, d, e])

    const state = await saved(path, 'the five pictures in their order', (stored) => stored.mood.map((one) => one.image).join() === [b, wide, a, d, e].join())
    assert.deepEqual(
      state.mood.map((one) => one.position),
      [0, 1, 2, 3, 4],
    )
    const stored = sqlite(path, 'SELECT id, mime, hex(bytes) AS bytes FROM images')
    for (const one of state.mood) {
      const row = stored.find((image) => image.id === one.image)
      assert.equal(row?.mime, 'image/webp', one.image)
      const size = webpSize(Buffer.from(row.bytes, 'hex'))
      assert.deepEqual(size, one.image === wide ? [1600, 800] : [360, 270], one.image)
    }
    // The deleted picture's data is no longer saved.
    assert.ok(!stored.some((image) => image.id === c))
    const history = sqlite(path, 'SELECT kind, path FROM history ORDER BY seq')
    for (const one of state.mood) assert.ok(history.some((record) => record.kind === 'picture+' && record.path === one.image), one.image)
  })

  it('shows the trouble notice for a damaged picture and keeps the pictures as they were', async () => {
    const { app } = suite
    const damaged = join(suite.home.home, 'damaged.png')
    writeFileSync(damaged, Buffer.concat([readFileSync(file(6)).subarray(0, 40), Buffer.from('cut off here')]))
    const before = await book(app)
    await app.type('.mood-board input[type=file]', damaged)
    await until('the trouble notice', () => app.run('return !!document.querySelector(".notice.is-error")'), 100)
    assert.equal(
      await app.run('return document.querySelector(".notice.is-error").firstChild.textContent'),
      'Couldn’t open that picture. Try another, or save a copy to your computer first.',
    )
    // Among good ones, the good ones come in.
    await app.type('.mood-board input[type=file]', [file(6), damaged, file(7)].join('\n'))
    await until('seven pictures', async () => (await tileCount(app)) === 7, 150)
    const after = await book(app)
    assert.deepEqual(after.mood.slice(0, 5), before.mood)
    assert.equal(Object.keys(after.images).length, Object.keys(before.images).length + 2)
    await app.click('.notice button')
  })

  it('keeps the link until it is one, and hands it to the system, or to the page when the system cannot open it', async () => {
    const { app } = suite
    const error = () => app.run('return document.querySelector(".mood-mix-error")?.textContent ?? null')
    const openEnabled = () => app.run('return !document.querySelector(".mood-mix-open").disabled')
    assert.equal(
      await app.run('return document.querySelector(".mood-mix-name-input").placeholder'),
      'Salt Road MIX',
    )
    await app.type('.mood-mix-name-input', 'Late Drive Home Toniht, Slowly')
    assert.equal(await app.run('return document.querySelector(".mood-mix-name-input").value'), 'Late Drive Home Toni')

    await app.type('#playlist-link', '   ')
    assert.deepEqual([await error(), await openEnabled()], [null, false])
    await app.type('#playlist-link', 'https://x')
    assert.deepEqual([await error(), await openEnabled()], ["That doesn't look like a link yet. It should start with https://", false])
    await app.type('#playlist-link', '.example/salt-road  ')
    assert.deepEqual([await error(), await openEnabled()], [null, true])
    await app.click('.mood-mix-open')
    await until('the link at the system handler', () => existsSync(opened) && readFileSync(opened, 'utf8') !== '', 100)
    assert.equal(readFileSync(opened, 'utf8'), 'https://x.example/salt-road\n')

    // The name and the link may reach the file in two saves: wait for the
    // one that holds the link as well.
    const mix = { url: '   https://x.example/salt-road  ', label: 'Late Drive Home Toni' }
    const state = await saved(path, 'the mix', (stored) => stored.playlist.label === mix.label && stored.playlist.url === mix.url)
    assert.deepEqual(state.playlist, mix)

    // Without a handler the system cannot open it, and the page is asked to
    // open it in a new browsing context instead.
    rmSync(handler)
    rmSync(join(suite.home.home, 'config', 'mimeapps.list'))
    const failure = await until(
      'the system to have no handler',
      () => app.invoke('plugin:opener|open_url', { url: 'https://x.example/probe' }).then(() => null, (reason) => reason.message),
      100,
    )
    assert.ok(failure !== '')
    rmSync(opened, { force: true })
    // The page's own way goes through to the engine, which this program
    // never lets open a window: the page stays as it was, without a notice.
    await app.run(`window.__opened = []
      const open = window.open
      window.open = (...args) => {
        const opened = open.apply(window, args)
        window.__opened.push([...args, opened === null])
        return opened
      }`)
    const page = await app.run('return location.href')
    await app.click('.mood-mix-open')
    await until('the page asked', () => app.run('return window.__opened.length === 1'))
    assert.deepEqual(await app.run('return window.__opened'), [['https://x.example/salt-road', '_blank', 'noopener', true]])
    // Time for a move away or a notice that must not come: a fixed wait on
    // purpose.
    await sleep(500)
    assert.deepEqual(await app.run('return [location.href, window.__velloquineTest.screen, document.querySelector(".notice")]'), [page, 'mood', null])
    assert.ok(!existsSync(opened))
  })

  it('lays out eight pictures as the look says, in two binder styles', async () => {
    const { app } = suite
    await app.type('.mood-board input[type=file]', file(5))
    await until('eight pictures', async () => (await tileCount(app)) === 8, 150)
    await app.run('document.activeElement?.blur()')
    const look = () =>
      app.run(`await document.fonts.ready
        const css = (selector, ...keys) => { const style = getComputedStyle(document.querySelector(selector)); return keys.map((key) => style[key]) }
        const grid = getComputedStyle(document.querySelector('.mood-grid'))
        return {
          columns: grid.gridTemplateColumns.split(' ').length,
          gap: [grid.columnGap, grid.rowGap],
          tile: css('.mood-tile', 'paddingTop', 'backgroundColor'),
          picture: css('.mood-tile img', 'height', 'objectFit'),
          add: css('.mood-add', 'fontSize').concat(Math.round(document.querySelector('.mood-add').getBoundingClientRect().height) >= 162),
          name: css('.mood-mix-name-input', 'height', 'fontSize', 'fontWeight', 'textDecorationLine'),
          link: css('.mood-mix-link', 'height', 'backgroundColor'),
          rule: css('.mood-mix', 'borderTopStyle', 'borderTopColor'),
        }`)
    const black = await look()
    assert.deepEqual(black, {
      columns: 3,
      gap: ['14px', '14px'],
      tile: ['6px', 'rgb(255, 246, 238)'],
      picture: ['150px', 'cover'],
      add: ['22px', true],
      name: ['40px', '19px', '700', 'underline'],
      link: ['44px', 'rgb(255, 246, 238)'],
      rule: ['solid', 'rgb(234, 211, 194)'],
    })
    await keepScreen(app, 'mood-black')
    // The rest of the grid: the last pictures and the add tile.
    await app.run('const scroller = document.querySelector(".mood-board .card-grid-scroll"); scroller.scrollTop = scroller.scrollHeight')
    await keepScreen(app, 'mood-black-end')
    await app.run('document.querySelector(".mood-board .card-grid-scroll").scrollTop = 0')
    await app.invoke('plugin:test|choose_menu', { id: 'look-oxblood' })
    await until('Oxblood', () => app.run('return document.documentElement.getAttribute("data-notebook") === "oxblood"'))
    await until('the Oxblood frames', async () => (await look()).tile[1] === 'rgb(236, 226, 207)')
    await keepScreen(app, 'mood-oxblood')

    // Under a drag: files over the board, then a tile over another.
    const marks = await app.run(`${filesInPage}
      const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
      const board = document.querySelector('.mood-board')
      const fire = (element, type, data) =>
        element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }))
      fire(board, 'dragenter', transfer)
      fire(board, 'dragover', transfer)
      while (!document.querySelector('.mood-drop-overlay')) await frame()
      const css = (element, ...keys) => { const style = getComputedStyle(element); return keys.map((key) => style[key]) }
      return {
        outline: css(board, 'outlineStyle', 'outlineWidth', 'outlineColor', 'outlineOffset'),
        overlay: css(document.querySelector('.mood-drop-overlay'), 'backgroundColor', 'fontSize', 'fontWeight', 'color'),
      }`, fileArgs([['one.png', 'image/png', readFileSync(file(0))]]))
    assert.deepEqual(marks, {
      outline: ['dashed', '3px', 'rgb(110, 26, 32)', '4px'],
      // --paper at 75 %, as the engine writes a mixed colour.
      overlay: ['color(srgb 0.894118 0.835294 0.729412 / 0.75)', '24px', '700', 'rgb(110, 26, 32)'],
    })
    await keepScreen(app, 'mood-oxblood-files-over')
    await app.run(`const board = document.querySelector('.mood-board')
      board.dispatchEvent(new DragEvent('dragleave', { bubbles: true, relatedTarget: document.body, dataTransfer: new DataTransfer() }))
      while (document.querySelector('.mood-drop-overlay')) await new Promise((done) => requestAnimationFrame(done))
      const tiles = document.querySelectorAll('.mood-grid .mood-tile')
      window.__held = new DataTransfer()
      const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: window.__held }))
      fire(tiles[0], 'dragstart')
      await new Promise((done) => requestAnimationFrame(done))
      fire(tiles[2], 'dragenter')
      fire(tiles[2], 'dragover')
      while (!tiles[2].classList.contains('is-drop-target')) await new Promise((done) => requestAnimationFrame(done))`)
    assert.deepEqual(
      await app.run(`const bar = getComputedStyle(document.querySelector('.mood-tile.is-drop-target'), '::before')
        const tile = document.querySelector('.mood-tile.is-dragging')
        return [bar.width, bar.left, bar.backgroundColor, getComputedStyle(tile).opacity]`),
      ['3px', '-9px', 'rgb(110, 26, 32)', '0.4'],
    )
    await keepScreen(app, 'mood-oxblood-reorder')
    await app.run(`document.querySelector('.mood-tile.is-dragging').dispatchEvent(new DragEvent('dragend', { bubbles: true, dataTransfer: window.__held }))`)
    await until('the marks to go', () => app.run('return !document.querySelector(".mood-tile.is-dragging, .mood-tile.is-drop-target")'))
  })
})
