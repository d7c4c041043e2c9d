// The start desk and the application shell in the real window: making
// notebooks through the save dialog, opening book files and recent
// notebooks that went bad, the Ctrl shortcuts and the binder-style menu.
import assert from 'node:assert/strict'
import { mkdirSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { invokeHeadless, keepScreen, programForSuite, until } from './harness.mjs'
import { chord as pressTogether, clickButton, keys, onScreen, pointerAt, saved, screenId } from './helpers.mjs'

// Holds the modifiers down, presses the key once and lets all go.
const chord = (app, modifiers, key) => pressTogether(app, ...modifiers.map((name) => keys[name]), key)

const theme = (app) => app.run('return document.documentElement.getAttribute("data-notebook")')
const notice = (app) =>
  app.run(`const n = document.querySelector('.notice'); return n ? { kind: n.classList.contains('is-error') ? 'error' : 'info', text: n.querySelector('span').textContent } : null`)
const dialogRequests = (app) => app.run('return window.__velloquineTest.dialogRequests.slice()')
const recentShown = (app) =>
  app.run(`return [...document.querySelectorAll('.start-recent-item')].map((item) => ({
    path: item.title,
    title: item.querySelector('.start-recent-title').textContent,
    meta: item.querySelector('.start-recent-meta')?.textContent ?? '',
  }))`)
const startForm = (app) =>
  app.run(`return {
    title: document.querySelector('.start-title').value,
    placeholder: document.querySelector('.start-title').placeholder,
    author: document.querySelector('.start-author').value,
    picked: document.querySelector('.start-style.is-picked .start-style-name').textContent,
  }`)
const dismissNotice = (app) => app.run(`document.querySelector('.notice button')?.click()`)
const menuState = (app) => app.invoke('plugin:test|menu_state')
// Opening a book puts it at the head of the recent list, opened now.
const stateOf = async (home, path) => {
  const [opened] = await invokeHeadless(home, [{ cmd: 'book_open', args: { path, at: new Date().toISOString() } }])
  return JSON.parse(opened.ok.state)
}

const pick = ({ wipNumber, workingTitle, author, binderStyle }) => ({ wipNumber, workingTitle, author, binderStyle })

function checkedStyle(state) {
  return Object.entries(state)
    .filter(([, item]) => item.checked)
    .map(([id]) => id)
}

// The pointer off to the desk's corner, so that nothing shows its hover look.
const pointerAway = (app) => pointerAt(app, 5, 700)

describe('the start desk in the real window', () => {
  const suite = programForSuite()
  const books = () => join(suite.home.home, 'Books')
  let first = null
  let second = null

  it('keeps the start desk and the author when the save dialog is cancelled', async () => {
    const { app } = suite
    await onScreen(app, 'start')
    await until('the start form', () => app.run('return document.activeElement?.classList.contains("start-title")'))
    assert.deepEqual(await menuState(app), {
      'look-notebook': { enabled: false, checked: false },
      'look-oxblood': { enabled: false, checked: false },
      'look-claret': { enabled: false, checked: false },
      'look-forest': { enabled: false, checked: false },
    })
    await app.type('.start-author', 'Ann Lee')
    await app.invoke('plugin:test|answer_next_dialog', {})
    await app.click('.start-create')
    await until('the save dialog', async () => (await dialogRequests(app)).length === 1)
    // Time for a move off the start desk that must not come: a fixed wait on
    // purpose.
    await sleep(300)
    assert.equal(await screenId(app), 'start')
    assert.deepEqual(await startForm(app), { title: '', placeholder: 'WIP No. 01', author: 'Ann Lee', picked: 'Black' })
    assert.equal(await app.run('return localStorage.getItem("velloquine.author")'), 'Ann Lee')
    assert.equal(await notice(app), null)
  })

  it('makes a notebook with the default title, suggesting its file name in the books folder', async () => {
    const { app, home } = suite
    mkdirSync(books(), { recursive: true })
    first = join(books(), 'First.velloquine')
    await app.invoke('plugin:test|answer_next_dialog', { path: first })
    await app.click('.start-create')
    await onScreen(app, 'fresh')
    const [, request] = (await dialogRequests(app))[1]
    assert.deepEqual(request, {
      filters: [{ name: 'VELLOQUINE book', extensions: ['velloquine', 'ostrel'] }],
      defaultPath: `${join(home.home, 'Documents', 'VELLOQUINE')}/WIP No. 01.velloquine`,
    })
    assert.equal(await app.run('return window.__velloquineTest.file.path'), first)
    assert.equal(await app.run('return localStorage.getItem("velloquine.lastDir")'), books())
    assert.deepEqual(pick(await stateOf(home, first)), {
      wipNumber: 1,
      workingTitle: 'WIP No. 01',
      author: 'Ann Lee',
      binderStyle: 'notebook',
    })
    // Off the start desk the style items check the book's style.
    assert.deepEqual(checkedStyle(await menuState(app)), ['look-notebook'])
    assert.ok(Object.values(await menuState(app)).every((item) => item.enabled))
  })

  it('saves on Ctrl+S in a text field without typing, once per press; Ctrl+Shift+S and Ctrl+Alt+N do nothing', async () => {
    const { app } = suite
    await app.click('.fresh-intro .button-primary')
    await onScreen(app, 'ostrel')
    await app.click('#ostrel-own')
    await chord(app, ['control'], 's')
    await until('"Saved"', async () => (await notice(app))?.text === 'Saved')
    assert.deepEqual(await notice(app), { kind: 'info', text: 'Saved' })
    assert.equal(await app.run('return document.querySelector("#ostrel-own").value'), '')
    await until('the notice to go', async () => (await notice(app)) === null)

    await chord(app, ['control', 'shift'], 's')
    await chord(app, ['control', 'alt'], 'n')
    // Time for a notice, a new screen or a new file that must not come: a
    // fixed wait on purpose.
    await sleep(600)
    assert.equal(await notice(app), null)
    assert.equal(await screenId(app), 'ostrel')
    assert.equal(await app.run('return window.__velloquineTest.file.path'), first)
  })

  it('changes the theme and the checked style from the menu; the checked style chosen again stays checked', async () => {
    const { app, home } = suite
    await app.run(`window.__menuHeard = []
      await window.__VELLOQUINE__.listen('menu', (id) => window.__menuHeard.push(id))`)
    const heard = () => app.run('return window.__menuHeard.length')
    // The item chosen, and the look it gives.
    const choices = [
      ['look-forest', 'forest'],
      ['look-oxblood', 'oxblood'],
      ['look-oxblood', 'oxblood'],
      ['look-notebook', null],
      ['look-notebook', null],
      ['look-claret', 'claret'],
    ]
    for (const [id, look] of choices) {
      const before = await heard()
      // Through GTK's activation of the item, as a click on it.
      await app.invoke('plugin:test|choose_menu', { id })
      await until(`the page to hear ${id}`, async () => (await heard()) > before)
      await until(`the look ${look}`, async () => (await theme(app)) === look)
      await until(`${id} checked`, async () => checkedStyle(await menuState(app)).join() === id)
      // Time for a wrong echo of the check marks, which must not come: a
      // fixed wait on purpose.
      await sleep(300)
      assert.deepEqual(checkedStyle(await menuState(app)), [id], `after ${id}`)
    }
    await saved(first, 'the Claret binder', (state) => state.binderStyle === 'claret', 300)
    assert.equal((await stateOf(home, first)).binderStyle, 'claret')
  })

  it('New Notebook saves and returns to the start desk, which lists the book; the style items do nothing there', async () => {
    const { app } = suite
    await app.invoke('plugin:test|choose_menu', { id: 'look-forest' })
    await until('the Forest look', async () => (await theme(app)) === 'forest')
    await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
    await onScreen(app, 'start')
    assert.equal((await stateOf(suite.home, first)).binderStyle, 'forest')
    assert.equal(await theme(app), null)
    assert.deepEqual(await recentShown(app), [{ path: first, title: 'WIP No. 01', meta: 'by Ann Lee · opened today' }])
    await until('the style items disabled', async () => Object.values(await menuState(app)).every((item) => !item.enabled && !item.checked))

    await app.invoke('plugin:test|choose_menu', { id: 'look-oxblood' })
    // Time for a look that must not come: a fixed wait on purpose.
    await sleep(400)
    assert.equal(await theme(app), null)
    assert.equal(await screenId(app), 'start')
    assert.ok(Object.values(await menuState(app)).every((item) => !item.enabled))
  })

  it('themes the start desk in the picked style, then makes the second notebook in the remembered folder', async () => {
    const { app, home } = suite
    assert.deepEqual(await startForm(app), { title: '', placeholder: 'WIP No. 02', author: 'Ann Lee', picked: 'Black' })
    await app.click('.start-style[data-notebook="forest"]')
    await until('the Forest look', async () => (await theme(app)) === 'forest')
    await keepScreen(app, 'start-desk-forest-one-book')

    second = join(books(), 'Second.velloquine')
    await app.invoke('plugin:test|answer_next_dialog', { path: second })
    await app.type('.start-title', 'Salt: the / sea\uE007')
    await onScreen(app, 'fresh')
    const requests = await dialogRequests(app)
    assert.equal(requests.at(-1)[1].defaultPath, `${books()}/Salt- the - sea.velloquine`)
    assert.equal(await theme(app), 'forest')
    assert.deepEqual(pick(await stateOf(home, second)), {
      wipNumber: 2,
      workingTitle: 'Salt: the / sea',
      author: 'Ann Lee',
      binderStyle: 'forest',
    })
    await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
    await onScreen(app, 'start')
    assert.equal(await theme(app), null)
    assert.deepEqual(
      (await recentShown(app)).map((entry) => entry.title),
      ['Salt: the / sea', 'WIP No. 01'],
    )
  })

  it('answers a file that is no book with the open failure, the start desk as it was', async () => {
    const { app } = suite
    const before = await recentShown(app)
    const bogus = join(books(), 'Shopping.velloquine')
    writeFileSync(bogus, 'eggs, flour, salt\n')
    await app.invoke('plugin:test|answer_next_dialog', { path: bogus })
    await app.click('.start-open-file')
    const shown = await until('the open failure', () => notice(app))
    assert.equal(shown.kind, 'error')
    assert.match(shown.text, /^Couldn't open that book: .+/)
    const [, request] = (await dialogRequests(app)).at(-1)
    assert.deepEqual(request, { multiple: false, filters: [{ name: 'VELLOQUINE book', extensions: ['velloquine', 'ostrel'] }], defaultPath: books() })
    assert.equal(await screenId(app), 'start')
    assert.deepEqual(await recentShown(app), before)
    assert.equal(await app.run('return window.__velloquineTest.file.path'), null)
    await dismissNotice(app)
  })

  it('drops a listed book whose file was deleted, or became a folder, after saying why', async () => {
    const { app } = suite
    rmSync(second)
    await app.click(`.start-recent-item[title="${second}"]`)
    const gone = await until('the open failure', () => notice(app))
    assert.deepEqual(gone, { kind: 'error', text: `Couldn't open that book: ${second} doesn't exist` })
    await until('the entry to go', async () => (await recentShown(app)).length === 1)
    assert.deepEqual((await recentShown(app)).map((entry) => entry.path), [first])
    await dismissNotice(app)

    rmSync(first)
    mkdirSync(first)
    await app.click(`.start-recent-item[title="${first}"]`)
    const folder = await until('the open failure', () => notice(app))
    assert.equal(folder.kind, 'error')
    assert.match(folder.text, /^Couldn't open that book: .+/)
    await until('the entry to go', async () => (await recentShown(app)).length === 0)
    assert.equal(await screenId(app), 'start')
    await dismissNotice(app)
  })

  it('shows three recent notebooks in Black and in Forest', async () => {
    const { app, home } = suite
    const day = 86_400_000
    /** @type {[string, string, number][]} */
    const made = [
      ['The Lighthouse Keeper’s Daughter and the Long Winter of the North', 'Ann Lee', 20 * day],
      ['Brine', '', 3 * day],
      ['Salt', 'Ann Lee', 60_000],
    ]
    for (const [title, author, ago] of made) {
      const path = join(books(), `${title.slice(0, 12)}.velloquine`)
      const state = JSON.stringify({ wipNumber: 3, workingTitle: title, author, binderStyle: 'notebook' })
      const [answer] = await invokeHeadless(home, [{ cmd: 'book_create', args: { path, state, at: new Date(Date.now() - ago).toISOString(), replace: true } }])
      assert.ok(answer.ok, JSON.stringify(answer))
    }
    // Back to the start desk reads the list again.
    await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
    await until('three books', async () => (await recentShown(app)).length === 3)
    const shown = await recentShown(app)
    assert.deepEqual(
      shown.map((entry) => [entry.title, entry.meta]),
      [
        ['Salt', 'by Ann Lee · opened today'],
        ['Brine', 'opened 3 days ago'],
        ['The Lighthouse Keeper’s Daughter and the Long Winter of the North', 'by Ann Lee · opened 3 weeks ago'],
      ],
    )
    // A long title stays on its line, cut with an ellipsis.
    const cut = await app.run(`const title = [...document.querySelectorAll('.start-recent-title')].at(-1)
      const style = getComputedStyle(title)
      return { clipped: title.scrollWidth > title.clientWidth, oneLine: style.whiteSpace === 'nowrap', ellipsis: style.textOverflow }`)
    assert.deepEqual(cut, { clipped: true, oneLine: true, ellipsis: 'ellipsis' })
    const box = await app.run(`const rect = (selector) => {
        const r = document.querySelector(selector).getBoundingClientRect()
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height }
      }
      return {
        page: innerWidth, pageHeight: innerHeight,
        form: rect('.start-new'), recent: rect('.start-recent'), title: rect('.start-title'), author: rect('.start-author'),
        frame: rect('.start-style-frame'), mini: rect('.start-style .closed-notebook'), byline: rect('.start-byline'),
        list: rect('.start-recent-list'), openFile: rect('.start-open-file'),
        bylineText: (() => {
          const range = document.createRange()
          range.selectNodeContents(document.querySelector('.start-byline'))
          return { bottom: range.getBoundingClientRect().bottom }
        })(),
      }`)
    assert.deepEqual(
      [box.form.width, box.recent.width, box.recent.left - box.form.right, Math.round(box.form.left - (box.page - box.recent.right))],
      [600, 380, 64, 0],
    )
    assert.deepEqual([box.title.height, box.author.height, box.frame.width, box.frame.height, box.mini.width, box.mini.height], [54, 40, 84, 108, 60, 93])
    assert.ok(box.list.height <= 340 && box.openFile.height >= 44)
    // The byline's text stands 22 px above the window's bottom edge.
    assert.equal(Math.round(box.pageHeight - box.bylineText.bottom), 22)
    await app.run('document.activeElement?.blur()')
    await pointerAway(app)
    await keepScreen(app, 'start-desk-black')
    await app.click('.start-style[data-notebook="forest"]')
    await until('the Forest look', async () => (await theme(app)) === 'forest')
    await app.run('document.activeElement?.blur()')
    await pointerAway(app)
    await keepScreen(app, 'start-desk-forest')
  })
})

const places = (app) =>
  app.run(`const nav = document.querySelector('nav.places')
    return nav ? [...nav.querySelectorAll('.places-item')].map((item) => item.textContent + (item.getAttribute('aria-current') ? '*' : '')) : null`)
const tabs = (app) =>
  app.run(`return [...document.querySelectorAll('.inside-tab')].map((tab) => [tab.textContent, tab.disabled, tab.getAttribute('aria-current') === 'page'])`)

describe('the road through a notebook in the real window', () => {
  const suite = programForSuite()

  it('leads from the cover through the ostrel to the story, cast, world and notes, by buttons and tabs', async () => {
    const { app, home } = suite
    await onScreen(app, 'start')
    const path = join(home.home, 'Documents', 'Road.velloquine')
    await app.invoke('plugin:test|answer_next_dialog', { path })
    await app.type('.start-title', 'Road\uE007')
    await onScreen(app, 'fresh')
    // Before the ostrel screen was ever left, the top bar offers no places.
    assert.equal(await places(app), null)
    await app.click('.fresh-intro .button-primary')
    await onScreen(app, 'ostrel')
    await clickButton(app, 'Skip for now')
    await onScreen(app, 'story')
    assert.deepEqual(await places(app), ['Notebook*', 'Board'])
    assert.deepEqual(await tabs(app), [
      ['STORY', false, true],
      ['CAST', false, false],
      ['WORLD', false, false],
      ['MOOD', false, false],
      ['NOTES', false, false],
    ])
    /** @type {[() => Promise<unknown>, string][]} */
    const road = [
      [() => clickButton(app, 'Meet the cast'), 'cast'],
      [() => clickButton(app, 'Build the world'), 'world'],
      [() => clickButton(app, 'Cast'), 'cast'],
      [() => clickButton(app, 'Story'), 'story'],
      [() => app.click('.inside-tab.is-tab-3'), 'world'],
      [() => app.click('.inside-tab.is-tab-2'), 'cast'],
      [() => app.click('.inside-tab.is-tab-5'), 'notes'],
      [() => app.click('.inside-tab.is-tab-3'), 'world'],
      [() => app.click('.inside-tab.is-tab-5'), 'notes'],
    ]
    for (const [go, screen] of road) {
      await go()
      await onScreen(app, screen)
    }
    // Tab 5 is the notes screen, opening on its first section; entering it
    // completed the book's notes, which the autosave keeps.
    assert.deepEqual((await tabs(app))[4], ['NOTES', false, true])
    assert.equal(await app.run(`return document.querySelector('.notes-page-title')?.textContent ?? null`), 'Synopsis')
    const sections = ['synopsis', 'outline', 'characters', 'setting', 'open_questions', 'thoughts']
    await until('the section notes saved', async () => {
      const { notes = [] } = await stateOf(home, path)
      return sections.every((kind) => notes.some((note) => note.kind === kind))
    })

    // Back to the mood board and on to the notes again; from the world page
    // on to it, back, and by its tab.
    await clickButton(app, 'Mood')
    await onScreen(app, 'mood')
    assert.deepEqual((await tabs(app))[3], ['MOOD', false, true])
    // Reached this way, the mood board leaves the playlist link alone.
    assert.equal(await app.run('return document.activeElement?.id === "playlist-link"'), false)
    await clickButton(app, 'On to your notes')
    await onScreen(app, 'notes')

    // The notes page goes on to the Board, whose Notebook goes back to the
    // notes; the places switch leads to the Board from inside the notebook.
    await clickButton(app, 'See your Board')
    await onScreen(app, 'board')
    assert.deepEqual(await places(app), ['Notebook', 'Board*'])
    await clickButton(app, 'Notebook')
    await onScreen(app, 'notes')
    await clickButton(app, 'Board')
    await onScreen(app, 'board')
    await clickButton(app, 'Notebook')
    await onScreen(app, 'notes')
    // The Focus button turns the window into the focus card, whose back tool
    // returns to the notes in the window as it was.
    await app.click('.topbar-actions .topbar-button[aria-label="Focus"]')
    await onScreen(app, 'focus')
    await until('the card 380 wide', async () => (await app.run('return window.innerWidth')) === 380)
    await app.click('.focus-window-tool[aria-label="Back to the full Notebook"]')
    await onScreen(app, 'notes')
    await until('the window as it was', async () =>
      (await app.run('return window.innerWidth + "×" + window.innerHeight')) === '1280×800')
    await app.click('.inside-tab.is-tab-3')
    await onScreen(app, 'world')
    await clickButton(app, 'Set the mood')
    await onScreen(app, 'mood')
    await clickButton(app, 'World')
    await onScreen(app, 'world')
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await until('the ostrel screen seen, saved', async () => (await stateOf(home, path)).ostrelScreenSeen === true)
  })

  it('reopens a notebook at its cover, whose ways lead to the last inside page', async () => {
    const { app } = suite
    const path = join(suite.home.home, 'Documents', 'Road.velloquine')
    await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
    await onScreen(app, 'start')
    await app.click(`.start-recent-item[title="${path}"]`)
    await onScreen(app, 'fresh')
    assert.deepEqual(await places(app), ['Notebook', 'Board'])
    await clickButton(app, 'Notebook')
    await onScreen(app, 'notes')
    await app.invoke('plugin:test|choose_menu', { id: 'your-notebooks' })
    await onScreen(app, 'start')
    await app.click(`.start-recent-item[title="${path}"]`)
    await onScreen(app, 'fresh')
    // The closed binder opens it too, once the ostrel screen has been seen.
    await app.click('.fresh-notebook')
    await onScreen(app, 'notes')
  })
})
