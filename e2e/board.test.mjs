// The Board in the real window: the whole notebook at a glance, a title
// edited in place, a picture added from an empty slot, a drag in each row,
// every way from the Board to the pages and back, and all of it in the
// book file.
import assert from 'node:assert/strict'
import { existsSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { catchLinks, keepScreen, programForSuite, until } from './harness.mjs'
import {
  bandPicture as picture,
  book,
  clickButton,
  dataUrl,
  dragItem,
  dropFiles,
  editInPlace,
  newNotebook,
  onScreen,
  saved,
  screenId,
  shown,
  sqlite,
} from './helpers.mjs'

// A slot of a row dragged onto another, its hint read on the way.
const dragSlot = (app, row, from, to) => dragItem(app, `.board-${row} > .board-slot`, from, to, { hint: true })

// Files dropped on the mosaic's third slot as the engine hands them over.
const dropOnMosaic = (app, files) =>
  dropFiles(app, files, {
    area: '.board-mosaic-wrap',
    on: '.board-mosaic > .board-slot:nth-child(3)',
    overlay: '.board-drop-overlay',
    targetMark: 'slotMarked',
  })

// What the Board shows, as a writer reads it.
const boardShows = (app) =>
  app.run(`await document.fonts.ready
    const text = (selector) => document.querySelector(selector)?.textContent ?? null
    const slots = (row) => [...document.querySelectorAll('.board-' + row + ' > .board-slot')]
    const tile = (slot) => {
      const button = slot.firstElementChild
      if (button.classList.contains('board-empty')) return '+' + button.textContent.slice(1)
      return button.getAttribute('aria-label') + (button.querySelector('img.pic') ? ' (photo)' : '')
    }
    const image = (img) => !!img && img.complete && img.naturalWidth > 0
    return {
      ostrel: text('.board-ostrel'),
      title: text('h1.board-title'),
      author: text('p.board-author'),
      sentence: text('.board-sentence'),
      pictures: slots('mosaic').map((slot) => (slot.querySelector('img.pic') ? image(slot.querySelector('img.pic')) : slot.textContent)),
      cast: slots('cast').map(tile),
      world: slots('world').map(tile),
      mix: [text('.board-mix'), document.querySelector('.board-mix')?.getAttribute('aria-label')],
    }`)

// The shown pictures, by the ids of their images in the book.
const mosaicImages = (app) =>
  app.run(`const { book } = window.__velloquineTest
    return book.mood.slice(0, 5).map((item) => item.image)`)

describe('the Board in the real window', () => {
  let path
  let opened

  // The system's handler for web links is a script of the test's own that
  // writes down each link it is given.
  const suite = programForSuite(undefined, (home) => {
    opened = catchLinks(home.home)
  })
  const colours = [
    [154, 66, 41],
    [63, 104, 68],
    [35, 74, 122],
    [196, 160, 72],
    [110, 52, 120],
  ]
  const names = { cast: ['Mara Quell', 'Ivo Brandt', '', 'Tess Arden', 'Old Jonas'], world: ['The Harbour', 'The Lamp Room', 'Gull Rock', 'The Ferry'] }

  it('shows the ostrel, title, author, sentence, five pictures, four people, four places and the mix; edits and reorders them', async () => {
    const { app } = suite
    const home = suite.home.home
    writeFileSync(join(home, 'fifth.png'), picture(colours[4], 300, 400))

    path = join(home, 'Documents', 'Harbour Lights.velloquine')
    await newNotebook(app, path, { title: 'Harbour Lights', ostrel: 1 })

    // The rest of the notebook, as the other pages would have made it: four
    // mood pictures, five people of whom the third has neither name nor
    // photo, four places and a mix.
    const pictures = colours.slice(0, 4).map((colour) => dataUrl(picture(colour)))
    const portraits = [dataUrl(picture([90, 60, 50], 240, 320)), dataUrl(picture([50, 70, 90], 240, 320))]
    await app.run(
      `const [pictures, portraits, names] = args
       const t = window.__velloquineTest
       const now = new Date().toISOString()
       const images = { ...t.book.images }
       const stored = (url) => { const id = crypto.randomUUID(); images[id] = url; return id }
       const card = (name, position, image = null) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, name, role: '', image, position })
       const mood = pictures.map((url, position) => ({ id: crypto.randomUUID(), createdAt: now, updatedAt: now, image: stored(url), caption: '', position }))
       const cast = names.cast.map((name, position) => ({
         ...card(name, position, position === 0 || position === 3 ? stored(portraits[position === 0 ? 0 : 1]) : null),
         playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '',
       }))
       const world = names.world.map((name, position) => ({ ...card(name, position, position === 1 ? stored(pictures[2]) : null), description: '' }))
       t.setBook({
         ...t.book,
         author: 'Ann Lee',
         story: { ...t.book.story, sentence: 'A lighthouse keeper finds letters that were never sent.' },
         storyStep: 2,
         mood, cast, world, images,
         playlist: { url: 'https://music.example/harbour', label: 'Salt Mix' },
       })`,
      pictures,
      portraits,
      names,
    )
    const prepared = await saved(path, 'the prepared notebook', (state) => state.world?.length === 4 && state.mood.length === 4)
    const ids = { cast: prepared.cast.map((m) => m.id), world: prepared.world.map((p) => p.id), mood: prepared.mood.map((p) => p.image) }

    // To the Board by the places switch.
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    assert.deepEqual(
      await app.run(`return [...document.querySelectorAll('nav.places .places-item')].map((item) => item.textContent + (item.getAttribute('aria-current') ? '*' : ''))`),
      ['Notebook', 'Board*'],
    )

    // The fifth picture from an empty slot's file input, imported as WebP.
    await app.type('.board-mosaic-wrap input[type=file]', join(home, 'fifth.png'))
    await until('the fifth picture', async () => (await book(app)).mood.length === 5, 150)
    await until('five pictures drawn', async () => (await boardShows(app)).pictures.every((drawn) => drawn === true))
    assert.deepEqual(await boardShows(app), {
      ostrel: 'CAN’T FIX A BLANK PAGE.',
      title: 'Harbour Lights',
      author: 'BY ANN LEE',
      sentence: 'A lighthouse keeper finds letters that were never sent.',
      pictures: [true, true, true, true, true],
      cast: ['Mara Quell (photo)', 'Ivo Brandt', 'Tess Arden (photo)', 'Old Jonas'],
      world: ['The Harbour', 'The Lamp Room (photo)', 'Gull Rock', 'The Ferry'],
      mix: ['Salt Mix', 'Open playlist: Salt Mix'],
    })
    const fifth = (await book(app)).mood[4].image
    ids.mood.push(fifth)

    // The look: one large picture left of four small ones, the rows' columns.
    const look = await app.run(`const box = (element) => { const r = element.getBoundingClientRect(); return [Math.round(r.width), Math.round(r.height)] }
      const frames = [...document.querySelectorAll('.board-mosaic .board-frame')].map(box)
      const board = document.querySelector('.board')
      return {
        board: box(board),
        radius: getComputedStyle(board).borderRadius,
        large: frames[0][0] > frames[1][0] * 1.9 && frames[0][1] > frames[1][1] * 1.9,
        small: frames.slice(1).every((size) => size[0] === frames[1][0] && size[1] === frames[1][1]),
        cast: getComputedStyle(document.querySelector('.board-cast')).gridTemplateColumns,
        world: getComputedStyle(document.querySelector('.board-world')).gridTemplateColumns,
        title: [getComputedStyle(document.querySelector('h1.board-title')).fontSize, getComputedStyle(document.querySelector('h1.board-title')).fontStyle],
        photo: getComputedStyle(document.querySelector('.board-cast img.pic')).height,
      }`)
    assert.deepEqual(look, {
      board: [1080, 700],
      radius: '22px',
      large: true,
      small: true,
      cast: '64px 64px 64px 64px',
      world: '88px 88px 88px 88px',
      title: ['56px', 'italic'],
      photo: '58px',
    })
    await app.run('document.activeElement?.blur()')
    await keepScreen(app, 'board-filled-black')
    await app.invoke('plugin:test|choose_menu', { id: 'look-oxblood' })
    await until('Oxblood', () => app.run('return document.documentElement.getAttribute("data-notebook") === "oxblood"'))
    assert.equal(await app.run('return getComputedStyle(document.querySelector("p.board-author")).color'), 'rgb(232, 217, 184)')
    await keepScreen(app, 'board-filled-oxblood')

    // A title edited in place, and the author.
    await editInPlace(app, 'h1.board-title', 'input.board-title-input', 'The Lighthouse Keeper’s Letters')
    await until('the long title', () => app.run('return document.querySelector("h1.board-title").textContent === "The Lighthouse Keeper’s Letters"'))
    assert.equal(await app.run('return getComputedStyle(document.querySelector("h1.board-title")).fontSize'), '44px')
    await editInPlace(app, 'p.board-author', 'input.board-author-input', 'Ann Lee-Marsh')
    await until('the byline', () => app.run('return document.querySelector("p.board-author").textContent === "BY ANN LEE-MARSH"'))

    // A drag in each row. The large picture onto the fourth; Mara onto Old
    // Jonas, whose slot is the fourth but who stands fifth in the cast; the
    // third place onto the first.
    const reorder = { hint: 'Drag to reorder', types: ['application/x-velloquine-reorder'], accepted: true, marks: { dragging: true, target: true }, marked: 0 }
    assert.deepEqual(await dragSlot(app, 'mosaic', 0, 3), reorder)
    assert.deepEqual(await mosaicImages(app), [ids.mood[1], ids.mood[2], ids.mood[3], ids.mood[0], ids.mood[4]])
    assert.deepEqual(await dragSlot(app, 'cast', 0, 3), reorder)
    assert.deepEqual((await boardShows(app)).cast, ['Ivo Brandt', 'Tess Arden (photo)', 'Old Jonas', 'Mara Quell (photo)'])
    assert.deepEqual(await dragSlot(app, 'world', 2, 0), reorder)
    assert.deepEqual((await boardShows(app)).world, ['Gull Rock', 'The Harbour', 'The Lamp Room (photo)', 'The Ferry'])
    // No mark is left, and nothing was taken for a file drop.
    assert.equal((await book(app)).mood.length, 5)

    const state = await saved(path, 'the edits and the moves', (stored) => stored.workingTitle === 'The Lighthouse Keeper’s Letters' && stored.world[0].name === 'Gull Rock')
    assert.equal(state.author, 'Ann Lee-Marsh')
    assert.deepEqual(
      state.mood.map(({ image, position }) => [image, position]),
      [ids.mood[1], ids.mood[2], ids.mood[3], ids.mood[0], ids.mood[4]].map((image, position) => [image, position]),
    )
    assert.deepEqual(
      state.cast.map(({ id, name, position }) => [id, name, position]),
      [1, 2, 3, 4, 0].map((old, position) => [ids.cast[old], names.cast[old], position]),
    )
    assert.deepEqual(
      state.world.map(({ id, position }) => [id, position]),
      [2, 0, 1, 3].map((old, position) => [ids.world[old], position]),
    )
    const stored = sqlite(path, 'SELECT id, mime FROM images ORDER BY id')
    for (const image of ids.mood.slice(0, 4)) assert.deepEqual(stored.find((row) => row.id === image), { id: image, mime: 'image/png' })
    assert.deepEqual(stored.find((row) => row.id === fifth), { id: fifth, mime: 'image/webp' })
    const history = sqlite(path, `SELECT kind, path FROM history WHERE kind = 'edit' ORDER BY seq`)
    assert.ok(history.some((record) => record.path === 'workingTitle'))
    assert.ok(history.some((record) => record.path === `cast/${ids.cast[0]}/position`))
  })

  it('leads from each element to its page and back', async () => {
    const { app } = suite
    const board = async () => {
      await clickButton(app, 'Board')
      await onScreen(app, 'board')
    }

    // The ostrel: its screen, and after Set back to the Board.
    await app.click('.board-ostrel')
    await onScreen(app, 'ostrel')
    await app.click('.ostrel-preset:nth-child(2)')
    await app.click('.ostrel-actions .button-primary')
    await onScreen(app, 'board')
    assert.equal(await app.run('return document.querySelector(".board-ostrel").getAttribute("aria-label")'), 'Change ostrel')
    const ostrel = (await book(app)).ostrel
    assert.equal(await app.run('return document.querySelector(".board-ostrel").textContent'), ostrel.toUpperCase())
    // Skip comes back too.
    await app.click('.board-ostrel')
    await onScreen(app, 'ostrel')
    await clickButton(app, 'Skip for now')
    await onScreen(app, 'board')

    // The sentence: the story's first step.
    await app.click('.board-sentence')
    await onScreen(app, 'story')
    assert.equal((await book(app)).storyStep, 0)

    // A person and a place: their cards, selected.
    await board()
    await app.click('.board-cast > .board-slot:nth-child(2) .board-person')
    await onScreen(app, 'cast')
    await until('Tess selected', () => app.run('return document.querySelector(".cast-name")?.value === "Tess Arden"'))
    await board()
    await app.click('.board-world > .board-slot:nth-child(3) .board-person')
    await onScreen(app, 'world')
    await until('the Lamp Room selected', () => app.run('return document.querySelector(".cast-name")?.value === "The Lamp Room"'))

    // A picture: the mood page, with no field asked for.
    await board()
    await app.click('.board-mosaic > .board-slot:nth-child(2) .board-frame')
    await onScreen(app, 'mood')
    await app.run('await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))')
    assert.equal(await app.run('return document.activeElement?.id === "playlist-link"'), false)

    // The mix with a link: the system's handler gets it and the Board stays.
    await board()
    await app.click('.board-mix')
    await until('the link at the system handler', () => existsSync(opened) && readFileSync(opened, 'utf8') !== '', 100)
    assert.equal(readFileSync(opened, 'utf8'), 'https://music.example/harbour\n')
    assert.equal(await screenId(app), 'board')

    // The top bar's Notebook goes to the notes, whose last button comes back.
    await clickButton(app, 'Notebook')
    await onScreen(app, 'notes')
    await clickButton(app, 'See your Board')
    await onScreen(app, 'board')

    const state = await saved(path, 'the selections', (stored) => stored.storyStep === 0 && stored.selectedPlaceId !== null)
    assert.equal(state.cast.find((member) => member.id === state.selectedCastId).name, 'Tess Arden')
    assert.equal(state.world.find((place) => place.id === state.selectedPlaceId).name, 'The Lamp Room')
    assert.equal(state.ostrel, ostrel)
  })

  it('shows an empty notebook with every slot free, each leading to its page, and takes a file drop on the mosaic', async () => {
    const { app } = suite
    const home = suite.home.home
    await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
    const empty = join(home, 'Documents', 'Blank.velloquine')
    await newNotebook(app, empty, { title: 'Blank' })
    await clickButton(app, 'Board')
    await onScreen(app, 'board')

    assert.deepEqual(await boardShows(app), {
      ostrel: 'Add a ostrel',
      title: 'Blank',
      author: 'BY YOUR NAME',
      sentence: 'Your story in a sentence goes here.',
      pictures: Array(5).fill('Add a picture'),
      cast: Array(4).fill('+Add someone'),
      world: Array(4).fill('+Add a place'),
      mix: ['Blank MIX', 'Add a playlist link below'],
    })
    assert.deepEqual(
      await app.run(`return [document.querySelector('.board-ostrel').className, document.querySelector('.board-sentence').className]`),
      ['board-ostrel is-empty', 'board-sentence is-empty'],
    )
    await app.run('document.activeElement?.blur()')
    await keepScreen(app, 'board-empty-black')
    await app.invoke('plugin:test|choose_menu', { id: 'look-forest' })
    await until('Forest', () => app.run('return document.documentElement.getAttribute("data-notebook") === "forest"'))
    await keepScreen(app, 'board-empty-forest')

    await app.click('.board-cast > .board-slot:nth-child(1) .board-empty')
    await onScreen(app, 'cast')
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    await app.click('.board-world > .board-slot:nth-child(4) .board-empty')
    await onScreen(app, 'world')
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    // Without a link the mix leads to the mood page with the link field ready.
    await app.click('.board-mix')
    await onScreen(app, 'mood')
    await until('the link field focused', () => app.run('return document.activeElement?.id === "playlist-link"'))
    // Files dropped on the mosaic: the picture is added, the text file left out.
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    const drop = await dropOnMosaic(app, [
      ['notes.txt', 'text/plain', Buffer.from('not a picture')],
      ['dropped.png', 'image/png', picture(colours[1], 400, 300)],
    ])
    assert.deepEqual(drop, { types: ['Files'], accepted: true, marked: true, overlay: 'Drop to add', slotMarked: false, after: false })
    await until('the dropped picture drawn', async () => (await boardShows(app)).pictures[0] === true, 150)
    assert.deepEqual((await boardShows(app)).pictures.slice(1), Array(4).fill('Add a picture'))

    const state = await saved(empty, 'the dropped picture', (stored) => stored.binderStyle === 'forest' && stored.mood.length === 1)
    assert.deepEqual([state.cast, state.world, state.selectedCastId], [[], [], null])
    assert.deepEqual(sqlite(empty, 'SELECT id, mime FROM images'), [{ id: state.mood[0].image, mime: 'image/webp' }])
  })
})
