// The cast and world cards in the real window: people and places added
// with photos through the file input, reordered by drag, deleted through
// the card menu, and all of it in the book file and its writing history.
import assert from 'node:assert/strict'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { keepScreen, programForSuite, until } from './harness.mjs'
import { book, deleteThroughCardMenu, dragItem, newNotebook, portraitPicture as portrait, saved, shown, sqlite } from './helpers.mjs'

const tileNames = (app) => app.run('return [...document.querySelectorAll(".card-tile-name")].map((name) => name.textContent)')

// A tile of the grid dragged onto another, by events dispatched from the page.
const dragTile = (app, from, to) => dragItem(app, '.card-grid .card-tile', from, to)

describe('the cast and world cards in the real window', () => {
  const suite = programForSuite()
  const people = [
    { name: 'Mara Quell', role: 'the lighthouse keeper', colour: [154, 66, 41] },
    { name: 'Ivo Brandt', role: 'her brother', colour: [63, 104, 68] },
    { name: 'Tess Arden', role: 'the new teacher', colour: [35, 74, 122] },
  ]
  let path
  const photo = (index) => join(suite.home.home, `portrait-${index}.png`)

  it('adds three people with photos, reorders two by drag, deletes one with Yes and adds a place, all in the book file', async () => {
    const { app } = suite
    const home = suite.home.home
    people.forEach((person, index) => writeFileSync(photo(index), portrait(person.colour)))
    writeFileSync(join(home, 'harbour.png'), portrait([120, 140, 150], 480, 300))

    path = join(home, 'Documents', 'Harbour Lights.velloquine')
    await newNotebook(app, path, { title: 'Harbour Lights' })
    await shown(app, '.inside-tab.is-tab-2')
    await app.click('.inside-tab.is-tab-2')
    await shown(app, '.card-grid')
    assert.equal(await app.run('return document.querySelector("h2.cast-prompt")?.textContent.slice(0, 26)'), 'If this were a film or sho')

    for (const [index, person] of people.entries()) {
      await app.click('.card-add')
      // A new card opens with the caret in its name.
      await until('the caret in the new name', () =>
        app.run('return document.activeElement?.matches(".cast-name") && document.activeElement.value === ""'),
      )
      await app.type('.cast-name', person.name)
      await app.type('.cast-role', person.role)
      await app.type('.cast-detail input[type=file]', photo(index))
      await until(
        `${person.name}'s photo`,
        () => app.run('return !!document.querySelector(".card-tile.is-selected .card-tile-frame img") && !!document.querySelector(".cast-photo img")'),
        100,
      )
    }
    assert.deepEqual(await tileNames(app), people.map((person) => person.name))

    // The same file chosen again is imported again: a new picture for Tess.
    const before = await book(app)
    await app.type('.cast-detail input[type=file]', photo(2))
    const after = await until(
      'the second import',
      async () => {
        const now = await book(app)
        return Object.keys(now.images).length === Object.keys(before.images).length + 1 ? now : null
      },
      100,
    )
    assert.notEqual(after.cast[2].image, before.cast[2].image)
    assert.ok(after.cast[2].image in after.images)

    await app.type('.cast-question:nth-of-type(1) textarea', 'to be forgiven')
    const three = await saved(path, 'the three people', (state) => state.cast.map((member) => member.name).join() === people.map((p) => p.name).join())
    const [mara, ivo, tess] = three.cast.map((member) => member.id)

    // Mara dragged onto Tess takes Tess's place, after her.
    const drag = await dragTile(app, 0, 2)
    assert.deepEqual(drag, { types: ['application/x-velloquine-reorder'], accepted: true, marks: { dragging: true, target: true }, marked: 0 })
    assert.deepEqual(await tileNames(app), ['Ivo Brandt', 'Tess Arden', 'Mara Quell'])

    // Ivo, now first, goes with Yes.
    assert.equal(
      await deleteThroughCardMenu(app, '.card-grid > .card-tile:first-child .card-menu-button'),
      'Deleting Ivo Brandt here also removes them from Notes. Continue?',
    )
    await until('Ivo to go', async () => (await tileNames(app)).join() === 'Tess Arden,Mara Quell')

    // On to the world with the page's own button, and a place there.
    await app.click('.inside-next')
    await shown(app, '.card-grid .card-add')
    await app.click('.card-add')
    await until('the caret in the place name', () => app.run('return document.activeElement?.matches(".cast-name")'))
    await app.type('.cast-name', 'The Harbour')
    await app.type('.cast-question textarea', 'where it all ends')
    await app.type('.world-description-input', 'Salt and gulls.')
    await app.type('input[type=file]', join(home, 'harbour.png'))
    await until('the harbour picture', () => app.run('return !!document.querySelector(".world-photo img")'), 100)

    const state = await saved(path, 'the place', (stored) => stored.world[0]?.description === 'Salt and gulls.' && stored.world[0].image !== null)
    assert.deepEqual(
      state.cast.map(({ id, name, role, position }) => ({ id, name, role, position })),
      [
        { id: tess, name: 'Tess Arden', role: 'the new teacher', position: 0 },
        { id: mara, name: 'Mara Quell', role: 'the lighthouse keeper', position: 1 },
      ],
    )
    assert.equal(state.cast[0].wantsMost, 'to be forgiven')
    assert.deepEqual(
      state.world.map(({ name, role, description, position }) => ({ name, role, description, position })),
      [{ name: 'The Harbour', role: 'where it all ends', description: 'Salt and gulls.', position: 0 }],
    )
    assert.equal(state.selectedPlaceId, state.world[0].id)
    const pictures = sqlite(path, 'SELECT id, mime FROM images')
    for (const card of [...state.cast, ...state.world]) {
      assert.deepEqual(pictures.find((picture) => picture.id === card.image), { id: card.image, mime: 'image/webp' })
    }

    const history = sqlite(path, 'SELECT kind, path, data FROM history ORDER BY seq')
    const edits = (leaf) => history.filter((record) => record.kind === 'edit' && record.path === leaf).map((record) => JSON.parse(record.data))
    const typed = (leaf) => edits(leaf).reduce((sum, data) => [sum[0] + data.added, sum[1] + data.removed], [0, 0])
    const place = state.world[0].id
    for (const [leaf, text] of [
      [`cast/${tess}/name`, 'Tess Arden'],
      [`cast/${mara}/name`, 'Mara Quell'],
      [`cast/${mara}/role`, 'the lighthouse keeper'],
      [`cast/${tess}/wantsMost`, 'to be forgiven'],
      [`world/${place}/name`, 'The Harbour'],
      [`world/${place}/description`, 'Salt and gulls.'],
    ]) {
      assert.deepEqual(typed(leaf), [text.length, 0], leaf)
    }
    for (const leaf of [`cast/${tess}/image`, `cast/${mara}/image`, `world/${place}/image`]) assert.ok(edits(leaf).length >= 1, leaf)
    // Created at 0, moved to 2 and, with Ivo gone, back to 1.
    assert.ok(edits(`cast/${mara}/position`).length >= 2)
    assert.ok(history.some((record) => record.kind === 'remove' && record.path === `cast/${ivo}/name`))
    assert.ok(!history.some((record) => record.kind === 'edit' && record.path.startsWith(`cast/${ivo}/`) && record.path.endsWith('/updatedAt')))
    for (const card of [...state.cast, ...state.world]) {
      assert.ok(history.some((record) => record.kind === 'picture+' && record.path === card.image), card.name)
    }
  })

  it('leaves the card as it was when a damaged picture file is picked, with the trouble notice', async () => {
    const { app } = suite
    const home = suite.home.home
    const damaged = join(home, 'damaged.png')
    writeFileSync(damaged, Buffer.concat([portrait([10, 10, 10]).subarray(0, 40), Buffer.from('cut off here')]))
    const before = await book(app)
    const shownBefore = await app.run('return document.querySelector(".world-photo img").src')
    await app.type('input[type=file]', damaged)
    await until('the trouble notice', () => app.run('return !!document.querySelector(".notice.is-error")'), 100)
    assert.equal(
      await app.run('return document.querySelector(".notice.is-error").firstChild.textContent'),
      'Couldn’t open that picture. Try another, or save a copy to your computer first.',
    )
    // Time for a change to the card that must not come: a fixed wait on
    // purpose.
    await sleep(300)
    const after = await book(app)
    assert.deepEqual(after.world, before.world)
    assert.deepEqual(Object.keys(after.images).sort(), Object.keys(before.images).sort())
    assert.equal(await app.run('return document.querySelector(".world-photo img").src'), shownBefore)
    await app.click('.notice button')
  })

  it('lays out the cast page with a selected member and the world page as the look says', async () => {
    const { app } = suite
    const look = () =>
      app.run(`
        await document.fonts.ready
        const grid = getComputedStyle(document.querySelector('.card-grid'))
        const selected = document.querySelector('.card-tile.is-selected .card-tile-frame')
        const picture = document.querySelector('.card-tile .card-tile-frame img')
        const detail = document.querySelector('.cast-photo, .world-photo').getBoundingClientRect()
        return {
          columns: grid.gridTemplateColumns.split(' ').length,
          gap: grid.columnGap,
          // The longhands: the engine's shorthand can lag behind a change of style.
          outline: selected && ['outlineColor', 'outlineStyle', 'outlineWidth'].map((key) => getComputedStyle(selected)[key]).join(' '),
          picture: [getComputedStyle(picture).height, getComputedStyle(picture).objectPosition],
          detail: [Math.round(detail.width), Math.round(detail.height)],
        }`)

    const world = await look()
    assert.deepEqual(world, { columns: 3, gap: '22px', outline: 'rgb(154, 66, 41) solid 3px', picture: ['104px', '50% 50%'], detail: [world.detail[0], 196] })
    await keepScreen(app, 'world-black')

    await app.click('.inside-back')
    await shown(app, '.card-grid .card-tile')
    await app.click('.card-grid > .card-tile:nth-child(2) .card-tile-main')
    await until('Mara selected', () => app.run('return document.querySelector(".cast-name")?.value === "Mara Quell"'))
    assert.deepEqual(await look(), { columns: 3, gap: '22px', outline: 'rgb(154, 66, 41) solid 3px', picture: ['120px', '50% 20%'], detail: [160, 206] })
    await keepScreen(app, 'cast-black')

    // Three more with names and one left blank: the Board marker stands
    // after the fourth named card, before the fifth.
    for (const name of ['Old Jonas', 'The Mayor', 'Pip', '']) {
      await app.click('.card-add')
      await until('the caret in the new name', () => app.run('return document.activeElement?.matches(".cast-name")'))
      if (name) await app.type('.cast-name', name)
    }
    await app.click('.card-grid > .card-tile:nth-child(2) .card-tile-main')
    await until('Mara selected again', () => app.run('return document.querySelector(".cast-name")?.value === "Mara Quell"'))
    assert.deepEqual(
      await app.run('return [...document.querySelector(".card-grid").children].map((child) => child.className.split(" ")[0])'),
      ['card-tile', 'card-tile', 'card-tile', 'card-tile', 'card-board-note', 'card-tile', 'card-tile', 'card-add'],
    )
    assert.deepEqual((await tileNames(app)).slice(-1), ['Unnamed'])

    await app.invoke('plugin:test|choose_menu', { id: 'look-forest' })
    await until('Forest', () => app.run('return document.documentElement.getAttribute("data-notebook") === "forest"'))
    // The engine's computed style may take a frame or two to follow the new
    // variables.
    await until('the Forest outline', async () => (await look()).outline === 'rgb(122, 47, 34) solid 3px')
    await keepScreen(app, 'cast-forest')
    await app.click('.inside-next')
    await shown(app, '.world-photo')
    await keepScreen(app, 'world-forest')
  })

  it('lists the book on the start desk after New Notebook, and reopens it at its cover with everything there', async () => {
    const { app } = suite
    await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
    await shown(app, '.start-recent-item')
    assert.equal(await app.run('return document.querySelector(".start-recent-item").title'), path)
    await app.click('.start-recent-item')
    await shown(app, '.fresh-notebook')
    assert.equal(await app.run('return document.querySelector("h1.fresh-title").textContent'), 'Harbour Lights')

    // The binder leads back to the last inside page: the world.
    await app.click('.fresh-notebook')
    await shown(app, '.world-description-input')
    const pictureShown = 'const img = document.querySelector(args[0]); return !!img && img.complete && img.naturalWidth > 0'
    assert.deepEqual(
      await app.run('return [document.querySelector(".cast-name").value, document.querySelector(".world-description-input").value]'),
      ['The Harbour', 'Salt and gulls.'],
    )
    await until('the harbour picture', () => app.run(pictureShown, '.world-photo img'))
    await app.click('.inside-tab.is-tab-2')
    await shown(app, '.card-tile')
    // The first two as the first test left them, before the look test's.
    assert.deepEqual((await tileNames(app)).slice(0, 2), ['Tess Arden', 'Mara Quell'])
    for (const tile of [1, 2]) {
      await until(`picture ${tile}`, () => app.run(pictureShown, `.card-grid > .card-tile:nth-child(${tile}) .card-tile-frame img`))
    }
  })
})
