// Pictures dragged in from a file manager, in the real window: a drag from
// another program's window, offering the files as file managers do (a list
// of file:// links), carried over by the display's own pointer and let go
// on the mood board, on a person's photo in the notes and on the Board.
// The pictures arrive in the order of the drag; other files are left out,
// a picture that cannot be opened gets the page's notice, and where nothing
// takes files, a drop changes nothing.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { dragFilesOnto } from './file_drag.mjs'
import { displayName, programForSuite } from './harness.mjs'
import { bandPicture, book, clickButton, newNotebook, onScreen, portraitPicture, screenId, shown, waits } from './helpers.mjs'

// A loaded machine may take seconds for a screen or a picture.
const { until } = waits(300)

// The sizes of the mood board's pictures, in their order: each one is
// smaller than the stored size, so it keeps its own.
const moodSizes = (app) =>
  app.run(`const { book } = window.__velloquineTest
    return Promise.all(book.mood.map(async (item) => {
      const bitmap = await createImageBitmap(await (await fetch(book.images[item.image])).blob())
      return [bitmap.width, bitmap.height]
    }))`)
const notice = (app) => app.run('return document.querySelector(".notice")?.firstChild.textContent ?? null')
const pictureTrouble = 'Couldn’t open that picture. Try another, or save a copy to your computer first.'

describe('pictures dragged in from a file manager', () => {
  const suite = programForSuite()
  // Names as people give them, which the file manager's links spell with
  // percent signs.
  const file = (name, bytes) => {
    const path = join(suite.home.home, 'Pictures', name)
    mkdirSync(join(suite.home.home, 'Pictures'), { recursive: true })
    writeFileSync(path, bytes)
    return path
  }

  it('adds the pictures of one drag to the mood board in their order, leaving out the other files', async () => {
    const { app } = suite
    await newNotebook(app, join(suite.home.home, 'Documents', 'Salt Road.velloquine'), { title: 'Salt Road' })
    await shown(app, '.inside-tab.is-tab-4')
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')

    const files = [
      file('harbour at dawn.png', bandPicture([154, 66, 41], 320, 240)),
      file('notes for chapter 2.txt', Buffer.from('not a picture')),
      file('Élan #2.png', bandPicture([63, 104, 68], 200, 300)),
      // A picture on another machine is no file here.
      'file://elsewhere.example/srv/pictures/far.png',
      file('100% salt.png', bandPicture([35, 74, 122], 260, 260)),
    ]
    const drag = await dragFilesOnto(app, files, '.mood-board', { over: '.mood-board.is-files-over .mood-drop-overlay' })
    assert.deepEqual([drag.end, drag.gave.includes('text/uri-list')], ['dropped', true])
    await until('three pictures', async () => (await book(app)).mood.length === 3)
    assert.deepEqual(await moodSizes(app), [
      [320, 240],
      [200, 300],
      [260, 260],
    ])
    await until('the tiles drawn', () => app.run('return document.querySelectorAll(".mood-grid .mood-tile img").length === 3'))
    assert.deepEqual(await app.run('return [document.querySelector(".mood-board").className, document.querySelector(".mood-drop-overlay")]'), [
      'mood-board',
      null,
    ])
    assert.equal(await notice(app), null)
  })

  it('still reorders the pictures by a real drag after a drag of files was called off over them', async () => {
    const { app } = suite
    const before = (await book(app)).mood.map((item) => item.image)
    const called = await dragFilesOnto(app, [join(suite.home.home, 'Pictures', 'harbour at dawn.png')], '.mood-grid .mood-tile', {
      over: '.mood-board.is-files-over',
      cancel: true,
    })
    assert.equal(called.end, 'failed user-cancelled')
    await until('the board unmarked', () => app.run('return !document.querySelector(".mood-board.is-files-over")'))
    assert.equal(await notice(app), null)

    // The first picture carried onto the third by the pointer, in the page's own drag.
    const env = { ...process.env, DISPLAY: await displayName() }
    const pointer = (...args) => execFileSync('xdotool', args.map(String), { env })
    const origin = await app.invoke('plugin:test|page_origin')
    const tile = async (n) => {
      const [x, y] = await app.run(
        'const box = document.querySelectorAll(".mood-grid .mood-tile")[args[0]].getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2]',
        n,
      )
      return [Math.round(origin.x + x), Math.round(origin.y + y)]
    }
    const [fromX, fromY] = await tile(0)
    const [toX, toY] = await tile(2)
    // The pauses are the pace of the hand's drag, not waits for the page.
    pointer('mousemove', fromX, fromY)
    await sleep(200)
    pointer('mousedown', 1)
    for (let step = 1; step <= 12; step++) {
      pointer('mousemove', Math.round(fromX + ((toX - fromX) * step) / 12), Math.round(fromY + ((toY - fromY) * step) / 12))
      await sleep(100)
    }
    await until('the third picture marked', async () => {
      pointer('mousemove', toX, toY + 1)
      await sleep(150)
      pointer('mousemove', toX, toY)
      return app.run('return !!document.querySelector(".mood-grid .mood-tile.is-drop-target")')
    }, 100)
    pointer('mouseup', 1)
    await until('the first picture moved to the third place', async () => (await book(app)).mood.map((item) => item.image).join() === [before[1], before[2], before[0]].join())
    await until('the marks gone', () => app.run('return !document.querySelector(".mood-tile.is-dragging, .mood-tile.is-drop-target, .mood-board.is-files-over")'))
    assert.equal(await notice(app), null)
  })

  it('takes nothing from a drag of other files, and says so when a dragged picture cannot be opened', async () => {
    const { app } = suite
    const before = await book(app)
    const text = await dragFilesOnto(app, [join(suite.home.home, 'Pictures', 'notes for chapter 2.txt')], '.mood-board', {
      over: '.mood-board.is-files-over',
    })
    assert.equal(text.end, 'dropped')
    // Time for a picture or a notice that must not come: a fixed wait on
    // purpose.
    await sleep(1000)
    assert.deepEqual([(await book(app)).mood, await notice(app)], [before.mood, null])

    const damaged = file('cut off.png', Buffer.concat([bandPicture([10, 10, 10]).subarray(0, 40), Buffer.from('cut off here')]))
    const broken = await dragFilesOnto(app, [damaged], '.mood-board', { over: '.mood-board.is-files-over' })
    assert.equal(broken.end, 'dropped')
    await until('the trouble notice', () => app.run('return !!document.querySelector(".notice.is-error")'))
    assert.equal(await notice(app), pictureTrouble)
    assert.deepEqual((await book(app)).mood, before.mood)
    await app.click('.notice button')
  })

  it('gives a person the photo dragged onto their card in the notes', async () => {
    const { app } = suite
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await clickButton(app, 'Your Cast')
    await until('the Your Cast page', () => app.run('return document.querySelector(".notes-page-title")?.textContent === "Your Cast"'))
    await app.click('.notes-page-actions .notes-head-button')
    await until('the new name field focused', () => app.run('return !!document.activeElement?.matches(".notes-toggle.is-open .notes-line-input.is-name")'))
    await app.type('.notes-toggle.is-open .notes-line-input.is-name', 'Mara Quell')
    await until('Mara in the book', async () => (await book(app)).cast[0]?.name === 'Mara Quell')

    const face = file('Mara (1962).png', portraitPicture([120, 60, 110], 240, 320))
    const drag = await dragFilesOnto(app, [face], '.notes-toggle.is-open .notes-photo', { over: '.notes-photo.is-over' })
    assert.equal(drag.end, 'dropped')
    const mara = await until('Mara’s photo', async () => (await book(app)).cast.find((member) => member.image !== null))
    const size = await app.run(
      `const { book } = window.__velloquineTest
       const bitmap = await createImageBitmap(await (await fetch(book.images[args[0]])).blob())
       return [bitmap.width, bitmap.height]`,
      mara.image,
    )
    assert.deepEqual([mara.name, size], ['Mara Quell', [240, 320]])
    await until('the photo shown', () => app.run('return !!document.querySelector(".notes-toggle.is-open .notes-photo:not(.is-empty) img")'))
    assert.equal(await notice(app), null)
  })

  it('adds pictures dragged onto the Board’s mosaic, and nothing where the Board takes no files', async () => {
    const { app } = suite
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    const before = await book(app)
    const page = await app.run('return location.href')

    // The people's row takes no files: the drop there leaves all as it was.
    const sea = file('sea.png', bandPicture([90, 140, 160], 300, 200))
    const away = await dragFilesOnto(app, [sea], '.board-cast')
    assert.equal(away.end, 'dropped')
    // Time for a picture, a new page or a notice that must not come: a fixed
    // wait on purpose.
    await sleep(1000)
    assert.deepEqual(
      [await app.run('return location.href'), await screenId(app), (await book(app)).mood, await notice(app)],
      [page, 'board', before.mood, null],
    )

    const lamp = file('lamp.png', bandPicture([210, 170, 60], 220, 180))
    const drag = await dragFilesOnto(app, [lamp, sea], '.board-mosaic', { over: '.board-mosaic-wrap.is-files-over .board-drop-overlay' })
    assert.equal(drag.end, 'dropped')
    await until('two more pictures', async () => (await book(app)).mood.length === before.mood.length + 2)
    assert.deepEqual((await moodSizes(app)).slice(-2), [
      [220, 180],
      [300, 200],
    ])
    assert.deepEqual(await app.run('return [document.querySelector(".board-mosaic-wrap").className, document.querySelector(".board-drop-overlay")]'), [
      'board-mosaic-wrap',
      null,
    ])
    assert.equal(await notice(app), null)
  })
})
