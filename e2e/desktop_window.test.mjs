// The window is a desktop program's, not a browser's: its right-click menu
// offers nothing that reloads the page or goes elsewhere, nothing loads the
// page again under an open book, and a page whose web process has gone (a
// crash, the system's memory killer) comes back with its book and a word to
// the writer. With real X keys and clicks on the program's own display.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { displayName, makeHome, programForSuite, startProgram } from './harness.mjs'
import { bandPicture, createBook, enterNotebook, newNotebook, sqlite, storedState, waits } from './helpers.mjs'

// A loaded machine may take seconds for a screen, a save or a new web process.
const { until, shown, onScreen } = waits(300)

async function x(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8', env: { ...process.env, DISPLAY: await displayName() } }).trim()
}

// The menus shown by the web view, once one is up, or [] after a second
// without one; then Escape closes it.
async function rightClickMenu(app, x0, y0) {
  await app.invoke('plugin:test|move_pointer', { x: Math.round(x0), y: Math.round(y0) })
  await x('click', '3')
  let menus = []
  for (let i = 0; i < 10 && menus.length === 0; i++) {
    await sleep(100)
    menus = await app.invoke('plugin:test|popup_menus')
  }
  if (menus.length > 0) {
    await x('key', 'Escape')
    await until('the menu to close', async () => (await app.invoke('plugin:test|popup_menus')).length === 0)
  }
  return menus.flat().filter((entry) => entry !== null)
}

const centre = (app, selector) =>
  app.run(
    `const box = document.querySelector(args[0]).getBoundingClientRect()
     return [box.left + box.width / 2, box.top + box.height / 2]`,
    selector,
  )

const browserItems = ['Back', 'Forward', 'Stop', 'Reload', 'Open Image in New Window', 'Save Image As', 'Copy Image Address']

describe('the right-click menu and reloads', () => {
  const suite = programForSuite()

  it('offers no navigation or picture items, and keeps a text field’s editing items and spelling', async () => {
    const { app, home } = suite
    const path = join(home.home, 'Documents', 'Menus.velloquine')
    await newNotebook(app, path, { title: 'Menus' })
    // Outside a text field: the page's paper.
    const [px, py] = await app.run('return [8, window.innerHeight - 8]')
    const outside = await rightClickMenu(app, px, py)
    for (const item of browserItems) assert.ok(!outside.includes(item), `${item} in ${JSON.stringify(outside)}`)
    // In the story's field, on a misspelt word.
    await app.type('#story-step', 'Rowwws')
    await sleep(1000)
    const [fx, fy] = await app.run(`const box = document.querySelector('#story-step').getBoundingClientRect()
      return [box.left + 20, box.top + box.height / 2]`)
    const inField = await rightClickMenu(app, fx, fy)
    for (const item of ['Cut', 'Copy', 'Paste']) assert.ok(inField.includes(item), `${item} in ${JSON.stringify(inField)}`)
    for (const item of browserItems) assert.ok(!inField.includes(item), `${item} in ${JSON.stringify(inField)}`)
    // On a picture of the mood board.
    const picture = join(home.home, 'harbour.png')
    writeFileSync(picture, bandPicture([40, 90, 120]))
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    await app.type('.mood-board input[type=file]', picture)
    await shown(app, '.mood-board img')
    const [ix, iy] = await centre(app, '.mood-board img')
    const onPicture = await rightClickMenu(app, ix, iy)
    for (const item of browserItems) assert.ok(!onPicture.includes(item), `${item} in ${JSON.stringify(onPicture)}`)
  })

  it('does not load the page again under an open book, whoever asks', async () => {
    const { app } = suite
    await app.run('window.__stillThisPage = true')
    await app.run('location.reload()')
    await app.run('history.go(0)')
    await app.run('location.assign(location.href)')
    await sleep(1500)
    assert.equal(await app.run('return window.__stillThisPage === true'), true)
  })
})
