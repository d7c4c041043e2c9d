// Closing the window straight after typing, in the real window under a
// window manager: keys pressed on the X server's keyboard 5 ms apart,
// faster than the page takes them, then at once the window manager's close
// or File › Exit. The program ends by itself, and the book file holds every
// character typed before the close.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { displayName, makeHome, startProgram } from './harness.mjs'
import { createBook, enterNotebook, historyCount, storedState, waits } from './helpers.mjs'

// A loaded machine may take seconds for a screen or a save.
const { until, onScreen } = waits(300)
const stored = (path) => ({
  state: storedState(path),
  records: historyCount(path),
})

// The X tools, on the test display.
async function x(tool, ...args) {
  return execFileSync(tool, args, { encoding: 'utf8', env: { ...process.env, DISPLAY: await displayName() } }).trim()
}

// The program's window as the window manager knows it, made the active one
// so that the keyboard's keys go to it.
async function activeWindow() {
  const id = await until('the window on the display', async () => {
    try {
      return (await x('xdotool', 'search', '--onlyvisible', '--name', '^VELLOQUINE$')).split('\n')[0]
    } catch {
      return null
    }
  })
  await x('xdotool', 'windowactivate', '--sync', id)
  return id
}

// Keys pressed on the X server's keyboard, 5 ms apart.
const typeFast = (text) => x('xdotool', 'type', '--delay', '5', text)

/** @type {Record<string, (app: any, window: string) => Promise<unknown>>} */
const closeBy = {
  // The window manager's close, as its title bar's button asks for it.
  'the window manager': (app, window) => x('wmctrl', '-i', '-c', window),
  // File › Exit in the native menu bar. The window may be gone before the
  // page's answer has come back: whether it went is what the tests read.
  'File › Exit': (app) => app.invoke('plugin:test|choose_menu', { id: 'exit' }).catch(() => {}),
}

// Where the keys go: the story's first sentence, or the Synopsis note in
// the notes editor. `open` puts the focus there; `text` reads the field's
// text back from a stored state.
const fields = {
  "the story's sentence": {
    open: async () => {},
    text: (state) => state.story.sentence,
  },
  'the notes editor': {
    open: async (app) => {
      await app.click('.inside-tab.is-tab-5')
      await onScreen(app, 'notes')
      await until('the Synopsis editor', () => app.run('return !!document.querySelector(".notes-scroll .note-text")'))
      await app.click('.notes-scroll .note-text')
      await until('the caret in the Synopsis', () => app.run('return !!document.activeElement?.closest(".notes-scroll .note-text")'))
    },
    text: (state) => {
      const body = state.notes.find((note) => note.kind === 'synopsis')?.body ?? ''
      return body.replace(/<[^>]*>/g, '')
    },
  },
}

// A program of its own under the window manager, with a new book open on
// its story page, the first step's field focused and the book's file made
// (or, with `onCover`, still on its cover).
async function withNewBook(test, { onCover = false } = {}) {
  const home = makeHome({ windowManager: true })
  let app = null
  try {
    app = await startProgram(home)
    const path = join(home.home, 'Documents', 'Harbour.velloquine')
    await createBook(app, path, { tries: 300 })
    await onScreen(app, 'fresh')
    await until('the book file', () => existsSync(path))
    if (onCover) return await test(app, path)
    await enterNotebook(app, { tries: 300 })
    await until('the sentence field focused', () => app.run('return document.activeElement?.id === "story-step"'))
    await test(app, path)
  } finally {
    await app?.close()
    home.remove()
  }
}

// The program ends by itself once the window has gone.
const programEnds = (app) => until('the program to end', () => app.programPid() === null)

// What the file holds once the page has nothing left to save.
async function settled(app, path) {
  await app.run('await window.__velloquineTest.file.flush()')
  return stored(path)
}

const typed = 'Mara rows out past the harbour' // 30 characters

describe('closing straight after typing', () => {
  for (const [where, field] of Object.entries(fields)) {
    for (const [how, close] of Object.entries(closeBy)) {
      it(`keeps every character typed into ${where} when ${how} closes the window`, () =>
        withNewBook(async (app, path) => {
          await field.open(app)
          const window = await activeWindow()
          await typeFast(typed)
          await close(app, window)
          await programEnds(app)
          assert.equal(field.text(stored(path).state), typed)
        }))
    }
  }

  // A title is edited in place and kept when the writer leaves the field;
  // a close does not wait for that.
  for (const [how, close] of Object.entries(closeBy)) {
    it(`keeps a title still being edited in place when ${how} closes the window`, () =>
      withNewBook(
        async (app, path) => {
          await app.run('document.querySelector("h1.fresh-title").focus()')
          const window = await activeWindow()
          await x('xdotool', 'key', 'Return')
          await until('the title field', () => app.run('return document.activeElement?.matches("input.fresh-title-input")'))
          await typeFast('Harbour Lights')
          await close(app, window)
          await programEnds(app)
          assert.equal(stored(path).state.workingTitle, 'Harbour Lights')
        },
        { onCover: true },
      ))
  }

  it('keeps the keys typed while the page is busy', () =>
    withNewBook(async (app, path) => {
      const window = await activeWindow()
      // Two seconds of work in the page, starting as the keys come.
      await app.run('setTimeout(() => { const end = performance.now() + 2000; while (performance.now() < end); })')
      await typeFast(typed)
      await closeBy['the window manager'](app, window)
      await programEnds(app)
      assert.equal(stored(path).state.story.sentence, typed)
    }))

  it('keeps the keys typed while a save is in flight, and that save too', () =>
    withNewBook(async (app, path) => {
      // Each save takes a second and a half on its way to the file.
      await app.run(`const commands = window.__velloquineTest.bookCommands
        const save = commands.save
        window.__savesStarted = 0
        commands.save = async (...args) => {
          window.__savesStarted++
          await new Promise((done) => setTimeout(done, 1500))
          return save(...args)
        }`)
      const window = await activeWindow()
      await typeFast('Mara rows out ')
      await until('the autosave under way', () => app.run('return window.__savesStarted === 1'))
      await typeFast('past the harbour')
      await closeBy['File › Exit'](app, window)
      await programEnds(app)
      assert.equal(stored(path).state.story.sentence, typed)
    }))

  it('closes also when that last save fails', () =>
    withNewBook(async (app, path) => {
      await app.run(`window.__velloquineTest.bookCommands.save = async () => {
          throw 'No space left on device (os error 28)'
        }`)
      const window = await activeWindow()
      await typeFast(typed)
      await closeBy['File › Exit'](app, window)
      await programEnds(app)
      assert.equal(stored(path).state.story.sentence, '')
    }))

  for (const [how, close] of Object.entries(closeBy)) {
    it(`closes with nothing typed when ${how} asks, and writes nothing`, () =>
      withNewBook(async (app, path) => {
        const before = await settled(app, path)
        const window = await activeWindow()
        await close(app, window)
        await programEnds(app)
        assert.deepEqual(stored(path), before)
      }))
  }

  it('still closes, saving what is pending, when the marker never comes back', () =>
    withNewBook(async (app, path) => {
      // A frame of the page's own takes every key: the close request's
      // marker key ends there too and never comes back to the window.
      await app.run(`const frame = document.createElement('iframe')
        document.body.append(frame)
        frame.contentDocument.body.innerHTML = '<input>'
        frame.contentWindow.addEventListener('keydown', (event) => event.preventDefault(), true)
        frame.contentDocument.querySelector('input').focus()
        const t = window.__velloquineTest
        t.setBook({ ...t.book, author: 'Last words' })`)
      const window = await activeWindow()
      await closeBy['the window manager'](app, window)
      await programEnds(app)
      assert.equal(stored(path).state.author, 'Last words')
    }))

  // The window brings a page whose web process has gone back at once; a
  // close asked for meanwhile closes it, whether the page that is coming
  // back listens for it yet or not. On a busy machine the window can hear
  // that the process has gone only after it has given the close up waiting
  // for the page and told it anyway: a page that hangs, then goes, shows
  // that order.
  const pagesOf = (app) =>
    execFileSync('pgrep', ['-P', String(app.programPid()), '-f', 'WebKitWebProcess'], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .map(Number)
  const pageGoes = {
    'at once': async (app, close) => {
      for (const pid of pagesOf(app)) process.kill(pid, 'SIGKILL')
      await close()
    },
    'after hanging through the close': async (app, close) => {
      const pages = pagesOf(app)
      for (const pid of pages) process.kill(pid, 'SIGSTOP')
      await close()
      await new Promise((done) => setTimeout(done, 2500))
      for (const pid of pages) process.kill(pid, 'SIGKILL')
    },
  }
  for (const [how, goes] of Object.entries(pageGoes)) {
    it(`closes when asked while its page is gone or coming back: the page gone ${how}`, () =>
      withNewBook(async (app) => {
        const window = await activeWindow()
        await goes(app, () => closeBy['the window manager'](app, window))
        await programEnds(app)
      }))
  }
})
