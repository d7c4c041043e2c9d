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

import { displayName, invokeHeadless, makeHome, programForSuite, settled, startPlainProgram } from './harness.mjs'
import { bandPicture, newNotebook, sqlite, waits } from './helpers.mjs'

// A loaded machine may take seconds for a screen, a save or a new web process.
const { until, shown, onScreen } = waits(300)

async function xprop(window, property) {
  return execFileSync('xprop', ['-id', window, property], { encoding: 'utf8', env: { ...process.env, DISPLAY: await displayName() } })
}

async function x(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8', env: { ...process.env, DISPLAY: await displayName() } }).trim()
}

// The menus shown by the web view, once one is up; then Escape closes it.
// Where a menu may rightly not come, [] after a second without one.
/** @param {any} app @param {number} x0 @param {number} y0 @param {{ expected?: boolean }} [options] */
async function rightClickMenu(app, x0, y0, { expected = false } = {}) {
  await app.invoke('plugin:test|move_pointer', { x: Math.round(x0), y: Math.round(y0) })
  await x('click', '3')
  let menus = []
  if (expected) {
    menus = await until('the menu', () => app.invoke('plugin:test|popup_menus').then((shown) => shown.length > 0 && shown), 300)
  }
  // A second for a menu that may not come: a fixed wait on purpose.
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
    await until('the word in the field', () => app.run('return document.querySelector("#story-step").value === "Rowwws"'))
    await settled(app)
    const [fx, fy] = await app.run(`const box = document.querySelector('#story-step').getBoundingClientRect()
      return [box.left + 20, box.top + box.height / 2]`)
    const inField = await rightClickMenu(app, fx, fy, { expected: true })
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
    // Time for a reload that must not come: a fixed wait on purpose.
    await sleep(1500)
    assert.equal(await app.run('return window.__stillThisPage === true'), true)
  })
})

// The window as a screen reader reads it: every node of the tree, flat.
function accessibles(tree) {
  const all = []
  const walk = (node) => {
    if (!node) return
    all.push(node)
    node.children.forEach(walk)
  }
  walk(tree)
  return all
}

// Waits until the program's window shows a node that `test` takes, and
// gives it.
function accessible(program, what, test) {
  return until(what, () => {
    try {
      return accessibles(program.tree()).find((node) => node.showing && test(node)) ?? null
    } catch {
      return null
    }
  })
}

const named = (role, name) => (node) => node.role === role && node.name.includes(name)

// A real click in the middle of a node.
async function clickNode(node) {
  const [left, top, width, height] = node.box
  await x('mousemove', String(Math.round(left + width / 2)), String(Math.round(top + height / 2)))
  await x('click', '1')
}

// The program's web processes.
function webProcesses(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid), '-f', 'WebKitWebProcess'], { encoding: 'utf8' }).trim().split('\n').map(Number)
  } catch {
    return []
  }
}

const bookReopened = 'VELLOQUINE had to reopen the notebook. What you typed in the last moments before may not have been saved.'

describe('a page whose web process has gone', () => {
  // The shipped program with a book open on its story page, the sentence's
  // field taking keys; the book was made by the headless tool and opened
  // once, so that the start desk lists it.
  async function withBookOnStory(test, state = {}) {
    const home = makeHome({ windowManager: true })
    const path = join(home.home, 'Documents', 'Harbour.velloquine')
    const [made, opened] = await invokeHeadless(home, [
      { cmd: 'book_create', args: { path, state: JSON.stringify({ workingTitle: 'Harbour', author: 'Mara', ...state }), at: '2026-03-01T09:00:00.000Z', replace: true } },
      { cmd: 'book_open', args: { path, at: '2026-03-01T09:00:01.000Z' } },
    ])
    assert.ok(made.ok && opened.ok, JSON.stringify([made, opened]))
    const program = await startPlainProgram(home)
    try {
      await clickNode(await accessible(program, 'the book on the start desk', (node) => node.role === 'push button' && node.name.includes('Harbour')))
      await clickNode(await accessible(program, 'the cover', named('push button', 'Open the Notebook')))
      await clickNode(await accessible(program, 'the ostrel screen', named('push button', 'Skip for now')))
      await accessible(program, 'the sentence field focused', (node) => node.role === 'entry' && node.focused)
      await test({ ...program, home }, path)
    } finally {
      await program.close()
      home.remove()
    }
  }

  // Read in the file, for a book too large to be read whole here.
  const stored = (path, field) => sqlite(path, `SELECT json_extract(state, '$.${field}') AS value FROM book`)[0].value
  const sentence = (path) => stored(path, 'story.sentence')

  it('comes back with its book and says so when the web process is killed while the writer types', () =>
    withBookOnStory(async (program, path) => {
      await x('type', '--delay', '20', 'Mara rows out ')
      await until('the first words saved', () => sentence(path) === 'Mara rows out ')
      const typing = x('type', '--delay', '40', 'past the harbour wall')
      await sleep(300)
      const [gone] = webProcesses(program.pid)
      process.kill(gone, 'SIGKILL')
      await typing
      await accessible(program, 'the notice', (node) => node.text.includes(bookReopened))
      await accessible(program, 'the book on its cover', named('heading', 'Harbour'))
      assert.ok(!webProcesses(program.pid).includes(gone))
      assert.deepEqual(sqlite(path, 'PRAGMA integrity_check'), [{ integrity_check: 'ok' }])
      const kept = sentence(path)
      assert.ok('Mara rows out past the harbour wall'.startsWith(kept) && kept.startsWith('Mara rows out '), kept)
      // The page takes keys again, into the same book.
      await clickNode(await accessible(program, 'the notebook', named('push button', 'Notebook')))
      await accessible(program, 'the sentence field focused', (node) => node.role === 'entry' && node.focused)
      await x('key', 'ctrl+End')
      await x('type', '--delay', '20', ' again')
      await until('the new words saved', () => sentence(path) === `${kept} again`)
    }))

  it('comes back with its book, whole, when the web process is killed during a save', () =>
    withBookOnStory(
      async (program, path) => {
        // The book's long note makes every save write for a while: its
        // journal is there from the save's first write to its commit.
        const journal = `${path}-journal`
        await until('the ostrel screen’s save', () => stored(path, 'ostrelScreenSeen') === 1 && !existsSync(journal))
        await x('type', '--delay', '20', 'Mara rows out')
        const waited = Date.now()
        while (!existsSync(journal)) {
          assert.ok(Date.now() - waited < 60000, 'no save began')
          await sleep(1)
        }
        const [gone] = webProcesses(program.pid)
        process.kill(gone, 'SIGKILL')
        await accessible(program, 'the notice', (node) => node.text.includes(bookReopened))
        await accessible(program, 'the book on its cover', named('heading', 'Harbour'))
        assert.ok(!existsSync(journal))
        assert.deepEqual(sqlite(path, 'PRAGMA integrity_check'), [{ integrity_check: 'ok' }])
        assert.equal(sentence(path), 'Mara rows out')
        const [check] = await invokeHeadless(program.home, [{ cmd: 'book_history_check', args: { path } }])
        assert.equal(check.ok.intact, true)
      },
      { notes: [longNote] },
    ))

  it('comes back as the main window when the web process is killed under the focus card', () =>
    withBookOnStory(async (program) => {
      const window = (await x('search', '--onlyvisible', '--name', '^VELLOQUINE$')).split('\n')[0]
      const onTop = async () => (await xprop(window, '_NET_WM_STATE')).includes('_NET_WM_STATE_ABOVE')
      const width = async () => Number(/Geometry: (\d+)x/.exec(await x('getwindowgeometry', window))[1])
      await clickNode(await accessible(program, 'the top bar', named('push button', 'Focus')))
      await until('the focus card', async () => (await onTop()) && (await width()) < 600)
      const [gone] = webProcesses(program.pid)
      process.kill(gone, 'SIGKILL')
      await accessible(program, 'the notice', (node) => node.text.includes(bookReopened))
      await until('the main window', async () => !(await onTop()) && (await width()) >= 1240)
    }))
})

// A note of some 20 MB.
const longNote = {
  id: '6d1c1f0e-0b6f-4c55-9d3a-6a8f1f9f7c11',
  createdAt: '2026-03-01T09:00:00.000Z',
  updatedAt: '2026-03-01T09:00:00.000Z',
  kind: 'thoughts',
  title: 'Thoughts',
  body: `<p>${'The lamp is lit at dusk. '.repeat(800000)}</p>`,
  position: 0,
  open: true,
  linkedCardId: null,
}
