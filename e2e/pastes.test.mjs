// Pastes in the real window, as a writer on an X desktop makes them: a
// middle click pastes the primary selection (the text last selected in
// another program, here owned by xclip) with different text on the
// clipboard, and Ctrl+V pastes the clipboard, here markup alone. What lands
// in the field or note is what was pasted, and the book's history counts
// exactly the plain text of it.
import assert from 'node:assert/strict'
import { execFileSync, spawn } from 'node:child_process'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { displayName, programForSuite } from './harness.mjs'
import { book, newNotebook, screenPoint, sqlite, waits } from './helpers.mjs'

const { until, shown, onScreen } = waits(300)

async function x(tool, ...args) {
  return execFileSync(tool, args.map(String), { encoding: 'utf8', env: { ...process.env, DISPLAY: await displayName() } })
}

// Another program owns the selection (or the clipboard) with `bytes` of
// `type`, as xclip holds it until another takes it.
async function own(selection, type, bytes) {
  const owner = spawn('xclip', ['-selection', selection, '-t', type, '-i'], {
    env: { ...process.env, DISPLAY: await displayName() },
    stdio: ['pipe', 'ignore', 'ignore'],
  })
  owner.stdin.end(bytes)
  await until(`xclip holding the ${selection}`, async () => {
    try {
      return (await x('xclip', '-selection', selection, '-t', 'TARGETS', '-o')).includes(type)
    } catch {
      return false
    }
  })
}

const clipboardText = 'WORDS ON THE CLIPBOARD'

async function middleClick(app, selector) {
  const { x: left, y: top } = await screenPoint(app, selector)
  await x('xdotool', 'mousemove', left, top)
  await x('xdotool', 'click', 2)
}

// The characters the history has counted as pasted in all.
const pastedInAll = (path) =>
  sqlite(path, "SELECT coalesce(sum(json_extract(data, '$.characters')), 0) AS n FROM history WHERE kind = 'paste'")[0].n

describe('pastes in the real window', () => {
  const suite = programForSuite({ windowManager: true })
  let path

  // After a paste: the book saved with what the page holds, and what the
  // history has counted since `before`.
  async function countedSince(app, before) {
    await app.run('await window.__velloquineTest.file.flush()')
    return pastedInAll(path) - before
  }

  it('pastes the selection with a middle click into the story, a card and a note, and counts just its characters', async () => {
    const { app, home } = suite
    path = join(home.home, 'Documents', 'Pastes.velloquine')
    await newNotebook(app, path, { title: 'Pastes' })
    await own('clipboard', 'UTF8_STRING', clipboardText)

    /** @type {[string, () => Promise<void>, string, () => Promise<string>, string][]} */
    const fields = [
      ['the story', async () => {}, '#story-step', () => app.run('return document.querySelector("#story-step").value'), 'Mara rows  out'],
      [
        'a card’s name',
        async () => {
          await app.click('.inside-tab.is-tab-2')
          await onScreen(app, 'cast')
          await app.click('.card-add')
          await shown(app, '.cast-name')
        },
        '.cast-name',
        () => app.run('return document.querySelector(".cast-name").value'),
        'Old Tobin',
      ],
      [
        'a note',
        async () => {
          await app.click('.inside-tab.is-tab-5')
          await onScreen(app, 'notes')
          await shown(app, '.notes-scroll .note-text')
        },
        '.notes-scroll .note-text',
        () => app.run('return document.querySelector(".notes-scroll .note-text").textContent'),
        'The lamp was lit at dusk',
      ],
    ]
    for (const [where, open, selector, shownText, selected] of fields) {
      await open()
      await own('primary', 'text/plain', selected)
      const before = pastedInAll(path)
      await middleClick(app, selector)
      await until(`the selection in ${where}`, async () => (await shownText()).includes(selected))
      assert.ok(!(await shownText()).includes(clipboardText), where)
      assert.equal(await countedSince(app, before), [...selected.replace(/\s+/g, ' ')].length, where)
    }
    const stored = await book(app)
    assert.equal(stored.story.sentence, 'Mara rows  out')
    assert.equal(stored.cast[0].name, 'Old Tobin')
  })

  it('counts the plain text of markup pasted alone with Ctrl+V: into a note what lands, into a text field nothing', async () => {
    const { app } = suite
    await own('clipboard', 'text/html', '<p>Salt on the <b>lamp</b> glass</p>')
    let before = pastedInAll(path)
    await app.click('.notes-scroll .note-text')
    await x('xdotool', 'key', 'ctrl+End', 'ctrl+v')
    await until('the markup in the note', () => app.run('return document.querySelector(".notes-scroll .note-text").textContent.includes("Salt on the lamp glass")'))
    assert.equal(await countedSince(app, before), 'Salt on the lamp glass'.length)

    await app.click('.inside-tab.is-tab-1')
    await onScreen(app, 'story')
    before = pastedInAll(path)
    const sentence = await app.run('return document.querySelector("#story-step").value')
    await app.click('#story-step')
    await x('xdotool', 'key', 'ctrl+v')
    // Time for a paste that must not come: a fixed wait on purpose.
    await sleep(500)
    assert.equal(await app.run('return document.querySelector("#story-step").value'), sentence)
    assert.equal(await countedSince(app, before), 0)
  })
})
