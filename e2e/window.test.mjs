import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { invokeHeadless, makeHome, programForSuite, startProgram, until } from './harness.mjs'

const commands = [
  'book_open', 'book_save', 'book_create', 'recent_books', 'next_wip_number', 'default_books_dir', 'save_pdf',
  'send_feedback', 'set_notebook_menu', 'book_history_check', 'book_work_record',
]

describe('the program window', () => {
  const suite = programForSuite()

  it('opens "VELLOQUINE" at 1280 × 800 and will not shrink below 1240 × 780', async () => {
    assert.equal(await suite.app.title(), 'VELLOQUINE')
    assert.deepEqual(await suite.app.run('return [window.innerWidth, window.innerHeight]'), [1280, 800])
    await suite.app.invoke('plugin:window|set_size', { size: { width: 900, height: 500 } })
    let width = 0
    let height = 0
    // Two seconds for a shrink that must not come: a fixed wait on purpose.
    for (let i = 0; i < 20; i++) {
      await sleep(100)
      ;[width, height] = await suite.app.run('return [window.innerWidth, window.innerHeight]')
      if (width < 1280 || height < 800) break
    }
    assert.ok(width >= 1240 && height >= 780, `shrank to ${width} × ${height}`)
  })

  it('loads the page from the program with the three font families', async () => {
    const families = await suite.app.run(`
      await Promise.all(['16px Literata', 'italic 16px Literata', '16px "Special Elite"', '16px "Courier Prime"']
        .map((font) => document.fonts.load(font)))
      return [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, ''))`)
    for (const family of ['Literata', 'Special Elite', 'Courier Prime']) assert.ok(families.includes(family), family)
    assert.equal(await suite.app.run('return location.href'), 'velloquine://localhost/index.html')
    const missing = await suite.app.run('return (await fetch("/assets/no-such-file.js")).status')
    assert.equal(missing, 404)
  })

  it('carries every command name to the dispatcher and refuses unknown ones', async () => {
    for (const name of commands) {
      const answer = await suite.app.run(
        'try { return { ok: await window.__VELLOQUINE__.invoke(args[0], { style: 5, path: 7 }) } } catch (e) { return { err: e } }',
        name,
      )
      assert.ok(!('err' in answer) || !String(answer.err).includes('not found'), `${name}: ${JSON.stringify(answer)}`)
    }
    await assert.rejects(suite.app.invoke('book_delete'), { message: 'Command book_delete not found' })
    await assert.rejects(suite.app.invoke('book_open', {}), {
      message: 'invalid args `path` for command `book_open`: command book_open missing required key path',
    })
    assert.equal(await suite.app.invoke('next_wip_number'), 1)
  })

  it('hands the page answers with any characters exactly as the commands gave them', async () => {
    // Accents, CJK, emoji (two UTF-16 units each), line and paragraph
    // separators, control characters, quotes and backslashes, and text that
    // merely looks like an escape.
    const text = 'Œuvre — «Bücher» 日本語 😀🧵 \u2028\u2029 \u0001\u001f\t "quoted" \\ \\u0041 \\n é'
    const result = await suite.app.run(
      `const [text, folder] = args
       const v = window.__VELLOQUINE__
       const t = window.__velloquineTest
       const path = await v.invoke('book_create', {
         path: folder + '/' + text.slice(0, 26), state: JSON.stringify({ ...t.book, workingTitle: text }),
         at: '2026-03-01T09:00:00.000Z', replace: false,
       })
       const opened = await v.invoke('book_open', { path, at: '2026-03-01T09:00:00.000Z' })
       const recent = await v.invoke('recent_books')
       let refused = null
       try { await v.invoke(text) } catch (error) { refused = error }
       const listed = recent.find((book) => book.path === path)
       return { path, title: JSON.parse(opened.state).workingTitle, listed: listed?.title ?? null, refused }`,
      text,
      join(suite.home.home, 'Documents'),
    )
    const path = join(suite.home.home, 'Documents', `${text.slice(0, 26)}.velloquine`)
    assert.equal(result.path, path)
    assert.equal(result.title, text)
    assert.equal(result.listed, text)
    assert.equal(result.refused, `Command ${text} not found`)
  })

  it('refuses shell calls outside the permission list and file URLs through the opener', async () => {
    await assert.rejects(suite.app.invoke('plugin:dialog|message', { message: 'hi' }), { message: 'dialog.message is not allowed' })
    await assert.rejects(suite.app.invoke('plugin:fs|read_file', { path: '/etc/passwd' }), { message: 'fs.read_file is not allowed' })
    await assert.rejects(suite.app.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' }), {
      message: 'Not allowed to open url file:///etc/passwd',
    })
    assert.equal(await suite.app.invoke('plugin:app|version'), '0.6.0')
  })

  it('forwards menu choices as the event "menu" with the item id', async () => {
    await suite.app.run(`window.__menuSeen = []
      await window.__VELLOQUINE__.listen('menu', (id) => window.__menuSeen.push(id))`)
    for (const id of ['save', 'new-notebook', 'send-feedback', 'look-forest']) {
      await suite.app.invoke('plugin:test|choose_menu', { id })
    }
    await until('the four choices heard', () => suite.app.run('return window.__menuSeen.length >= 4'))
    assert.deepEqual(await suite.app.run('return window.__menuSeen'), ['save', 'new-notebook', 'send-feedback', 'look-forest'])
    assert.deepEqual(await suite.app.invoke('plugin:test|menu_labels'), ['_File', '_Notebook', '_Help'])
  })

  it('keeps the binder-style items in step with set_notebook_menu', async () => {
    const state = () => suite.app.invoke('plugin:test|menu_state')
    const all = (enabled, checkedId) =>
      Object.fromEntries(
        ['look-claret', 'look-forest', 'look-notebook', 'look-oxblood'].map((id) => [id, { enabled, checked: id === checkedId }]),
      )
    await suite.app.invoke('set_notebook_menu', { style: null })
    assert.deepEqual(await state(), all(false, null))
    await suite.app.invoke('set_notebook_menu', { style: 'claret' })
    assert.deepEqual(await state(), all(true, 'look-claret'))
    await suite.app.invoke('set_notebook_menu', { style: 'Claret' })
    assert.deepEqual(await state(), all(true, null))
    await suite.app.invoke('set_notebook_menu', {})
    assert.deepEqual(await state(), all(false, null))
  })

  it('saves the pending change on Exit before the window goes', async () => {
    const target = join(suite.home.home, 'Documents', 'Last')
    await suite.app.run(`const t = window.__velloquineTest
      if (!(await t.file.create(args[0], t.book))) throw new Error('create failed')`, target)
    // The shell learns the path with its next render.
    await until('the book’s path', () => suite.app.run('return window.__velloquineTest.file.path !== null'))
    // The change is still waiting for its autosave when Exit is chosen.
    await suite.app.run(`const t = window.__velloquineTest; t.setBook({ ...t.book, author: 'Last words' })`)
    const program = suite.app.programPid()
    assert.ok(program, 'no program process')
    await suite.app.invoke('plugin:test|choose_menu', { id: 'exit' })
    await until('the program to end', () => suite.app.programPid() === null)
    const path = `${target}.velloquine`
    const [opened, check] = await invokeHeadless(suite.home, [
      { cmd: 'book_open', args: { path, at: '2026-03-01T09:00:00.000Z' } },
      { cmd: 'book_history_check', args: { path } },
    ])
    assert.equal(JSON.parse(opened.ok.state).author, 'Last words')
    assert.deepEqual(check, { ok: { entries: 4, intact: true, broken_at: null } })
  })
})

describe('the page origin', () => {
  it('keeps local storage from one run to the next', async () => {
    const home = makeHome()
    try {
      let app = await startProgram(home)
      await app.run('localStorage.setItem("velloquine.author", "Ann Lee")')
      await app.invoke('plugin:window|destroy').catch(() => {})
      await until('the program to end', () => app.programPid() === null, 300)
      await app.close()
      app = await startProgram(home)
      assert.equal(await app.run('return localStorage.getItem("velloquine.author")'), 'Ann Lee')
      await app.close()
    } finally {
      home.remove()
    }
  })
})
