// Feedback while pictures are read and books open, in the real window:
// twenty large photos added at once on the mood board count themselves
// while they are read, a second add waits, and the first of them comes into
// view, in the order of the files; a card photo and the Board's mosaic are
// busy while theirs are read; and the start desk, or the screen that chose
// Open in the menu, says that a book with large pictures is being opened.
import assert from 'node:assert/strict'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { invokeHeadless, keepScreen, programForSuite, until } from './harness.mjs'
import { book, diagonalPicture as picture, newNotebook, noisePng, onScreen, screenId, shown, storePicture } from './helpers.mjs'

const tileCount = (app) => app.run('return document.querySelectorAll(".mood-grid .mood-tile").length')

// The stored height of a photo of width × 3000: the longer edge made 1,600.
const storedHeight = (width) => Math.round((3000 * 1600) / width)

// Watches the page for a busy area and the texts of what marks it, from
// before the action until `seen` is read.
function watch(app, area, mark) {
  return app.run(
    `const [area, mark] = args
     window.__seenWatch?.disconnect()
     const seen = (window.__seen = { busy: false, texts: [] })
     const look = () => {
       if (document.querySelector(area)?.getAttribute('aria-busy') === 'true') seen.busy = true
       const marked = document.querySelector(mark)
       const text = marked && (marked.getAttribute('aria-valuetext') ?? marked.textContent)
       if (text && seen.texts.at(-1) !== text) seen.texts.push(text)
     }
     window.__seenWatch = new MutationObserver(look)
     window.__seenWatch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true })`,
    area,
    mark,
  )
}
const seen = (app) => app.run('window.__seenWatch.disconnect(); return window.__seen')

// Whether the element is wholly inside its scrolling area and the window.
const inView = (app, selector, scroller) =>
  app.run(
    `const box = document.querySelector(args[0]).getBoundingClientRect()
     const area = document.querySelector(args[1]).getBoundingClientRect()
     return box.top >= area.top - 1 && box.bottom <= area.bottom + 1 && box.top >= 0 && box.bottom <= innerHeight`,
    selector,
    scroller,
  )

describe('feedback while pictures are read and books open', () => {
  const suite = programForSuite()
  let path = ''
  const photo = (index) => join(suite.home.home, `photo-${index}.png`)

  it('counts twenty large photos on the mood board while they are read, lets no second add through, and shows the first of them, in the order of the files', async () => {
    const { app } = suite
    const home = suite.home.home
    // Photos of 4000 × 3000 and a little narrower each, so that each is
    // known by its stored height; and seven small pictures before them.
    for (let index = 0; index < 20; index++) {
      writeFileSync(photo(index), picture([(index * 53) % 256, 90, 60], [230, 210, (index * 31) % 256], 4000 - 10 * index, 3000))
    }
    const small = (index) => join(home, `small-${index}.png`)
    for (let index = 0; index < 7; index++) writeFileSync(small(index), picture([40, 60 + index * 20, 90], [240, 230, 210], 360, 270))

    path = join(home, 'Documents', 'Busy Pictures.velloquine')
    await newNotebook(app, path, { title: 'Busy Pictures' })
    await shown(app, '.inside-tab.is-tab-4')
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    await app.type('.mood-board input[type=file]', Array.from({ length: 7 }, (_, index) => small(index)).join('\n'))
    await until('the seven small pictures', async () => (await tileCount(app)) === 7, 150)

    // The add tile opens the file input, which the test answers as the
    // chooser would; every later opening of the input is counted.
    await app.run(`window.__inputOpened = 0
      document.querySelector('.mood-board input[type=file]').addEventListener('click', (event) => {
        window.__inputOpened++
        event.preventDefault()
      })
      document.querySelector('.mood-board .card-grid-scroll').scrollTop = 0`)
    await watch(app, '.mood-board', '.mood-board [role=progressbar]')
    await app.click('.mood-add')
    await app.type('.mood-board input[type=file]', Array.from({ length: 20 }, (_, index) => photo(index)).join('\n'))

    // While they are read: the board is busy, the count stands where they
    // will come in, and the add tile says it waits and opens nothing.
    await until('the board busy', () => app.run('return document.querySelector(".mood-board").getAttribute("aria-busy") === "true"'))
    const busy = await app.run(`const bar = document.querySelector('.mood-grid > [role=progressbar]')
      const add = document.querySelector('.mood-add')
      return { max: bar.getAttribute('aria-valuemax'), before: bar.nextElementSibling === add, waits: add.getAttribute('aria-disabled') }`)
    assert.deepEqual(busy, { max: '20', before: true, waits: 'true' })
    await keepScreen(app, 'picture-busy-mood-black')
    await app.click('.mood-add')
    assert.equal(await app.run('return window.__inputOpened'), 1)

    // Twenty photos of 12 megapixels take a few seconds on a quiet machine,
    // and minutes beside the other suites with the software renderer.
    await until('the twenty photos', async () => (await tileCount(app)) === 27, 4000)
    // The board is drawn with the photos, then with the reading over: on a
    // busy machine the test may look between the two drawings.
    const after = () => app.run(`return { busy: document.querySelector('.mood-board').hasAttribute('aria-busy'),
      bar: !!document.querySelector('[role=progressbar]'), waits: document.querySelector('.mood-add').hasAttribute('aria-disabled') }`)
    await until('the reading over', async () => !(await after()).busy)
    assert.deepEqual(await after(), { busy: false, bar: false, waits: false })
    const watched = await seen(app)
    assert.equal(watched.busy, true)
    assert.equal(watched.texts[0], 'Reading 0 of 20 pictures…')
    const counts = watched.texts.map((text) => Number(/^Reading (\d+) of 20 pictures…$/.exec(text)?.[1] ?? NaN))
    assert.ok(counts.every((count, index) => count >= 0 && count <= 20 && (index === 0 || count > counts[index - 1])), watched.texts.join(' | '))
    assert.ok(counts.length > 2, watched.texts.join(' | '))

    // The first of them (the eighth tile) is in view.
    assert.equal(await inView(app, '.mood-grid > .mood-tile:nth-child(9)', '.mood-board .card-grid-scroll'), true)
    await keepScreen(app, 'picture-busy-mood-done')
    // In the order of the files: each known by its height.
    const heights = await app.run(`const { mood, images } = window.__velloquineTest.book
      return Promise.all(mood.slice(7).map(async (one) => {
        const image = new Image()
        image.src = images[one.image]
        await image.decode()
        return [image.naturalWidth, image.naturalHeight]
      }))`)
    assert.deepEqual(
      heights,
      Array.from({ length: 20 }, (_, index) => [1600, storedHeight(4000 - 10 * index)]),
    )
    assert.ok((await book(app)).mood.slice(7).every((one, index, all) => all.indexOf(one) === index))
  })

  it('busies a card photo while its photo is read, and the Board mosaic while its pictures are, in two more binder styles', async () => {
    const { app } = suite
    await app.invoke('plugin:test|choose_menu', { id: 'look-forest' })
    await app.click('.inside-tab.is-tab-2')
    await onScreen(app, 'cast')
    await app.click('.card-add')
    await until('the new card', () => app.run('return document.activeElement?.matches(".cast-name")'))
    await app.type('.cast-name', 'Nell')
    await watch(app, '.cast-photo', '.cast-photo .picture-reading-note')
    await app.type('.cast-detail input[type=file]', photo(0))
    await until('the photo busy', () => app.run('return document.querySelector(".cast-photo").getAttribute("aria-busy") === "true"'))
    await keepScreen(app, 'picture-busy-card-forest')
    await until(
      'the photo',
      () => app.run('return !!document.querySelector(".cast-photo img") && !document.querySelector(".cast-photo").hasAttribute("aria-busy")'),
      300,
    )
    assert.deepEqual(await seen(app), { busy: true, texts: ['Reading the picture…'] })
    assert.equal(await inView(app, '.cast-photo', '.inside-page-left'), true)
    const member = (await book(app)).cast[0]
    assert.ok(member.image !== null && (await book(app)).images[member.image].startsWith('data:image/webp;base64,'))

    // The Board, whose mosaic is full: the pictures go to the end of the
    // mood list, and the mosaic is busy until they are in.
    await app.invoke('plugin:test|choose_menu', { id: 'look-oxblood' })
    await app.run(`[...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'Board').click()`)
    await onScreen(app, 'board')
    const moodBefore = (await book(app)).mood.length
    await watch(app, '.board-mosaic-wrap', '.board-mosaic-wrap [role=progressbar]')
    await app.type('.board-mosaic-wrap input[type=file]', Array.from({ length: 8 }, (_, index) => photo(index + 4)).join('\n'))
    await until('the mosaic busy', () => app.run('return document.querySelector(".board-mosaic-wrap").getAttribute("aria-busy") === "true"'))
    await keepScreen(app, 'picture-busy-board-oxblood')
    await until('the eight pictures', async () => (await book(app)).mood.length === moodBefore + 8, 600)
    await until('the mosaic no longer busy', () => app.run('return !document.querySelector(".board-mosaic-wrap").hasAttribute("aria-busy")'))
    const watched = await seen(app)
    assert.equal(watched.busy, true)
    assert.equal(watched.texts[0], 'Reading 0 of 8 pictures…')
    assert.equal(await app.run('return !!document.querySelector("[role=progressbar]")'), false)
  })

  it('shows the start desk busy while a book with large pictures opens, and says so where Open was chosen from the menu', async () => {
    const { app } = suite
    const home = suite.home.home
    // A book with six photos of 1600 × 1200 that compress to nothing (some
    // 35 MB), made as an older book would be: PNG pictures in its file.
    const large = join(home, 'Documents', 'Large Pictures.velloquine')
    const at = '2025-06-01T09:00:00.000Z'
    const ids = Array.from({ length: 6 }, (_, index) => `large-${index}`)
    const state = {
      workingTitle: 'Large Pictures',
      ostrelScreenSeen: true,
      mood: ids.map((image, index) => ({ id: `m-${index}`, createdAt: at, updatedAt: at, image, caption: '', position: index })),
    }
    const [made] = await invokeHeadless(suite.home, [{ cmd: 'book_create', args: { path: large, state: JSON.stringify(state), at, replace: true } }])
    assert.equal(made.ok, large)
    for (const id of ids) {
      const file = join(home, `${id}.png`)
      writeFileSync(file, noisePng(1600, 1200))
      storePicture(large, id, file, at)
    }

    // From the start desk's recent list.
    await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
    await onScreen(app, 'start')
    await shown(app, `.start-recent-item[title="${large}"]`)
    await watch(app, '.start-recent', '.start-recent [role=status]')
    await app.click(`.start-recent-item[title="${large}"]`)
    await onScreen(app, 'fresh')
    assert.deepEqual(await seen(app), { busy: true, texts: ['Opening the notebook…'] })
    assert.equal((await book(app)).mood.length, 6)
    assert.equal(await app.run('return !!document.querySelector(".opening-note")'), false)

    // From the menu, on the mood board.
    await app.click('.fresh .topbar-button[aria-label="Open Notebook"]')
    await until('an inside page', async () => ['story', 'cast', 'world', 'mood', 'notes'].includes(await screenId(app)))
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    await watch(app, '.opening-note', '.opening-note')
    await app.invoke('plugin:test|answer_next_dialog', { path })
    await app.invoke('plugin:test|choose_menu', { id: 'open-notebook' })
    await until('the other book', async () => (await screenId(app)) === 'fresh' && (await book(app)).workingTitle === 'Busy Pictures', 300)
    assert.deepEqual(await seen(app), { busy: true, texts: ['Opening the notebook…'] })
    assert.equal(await app.run('return !!document.querySelector(".opening-note")'), false)
  })
})
