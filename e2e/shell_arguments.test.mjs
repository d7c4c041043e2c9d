// The shell's own services given badly typed or missing arguments from the
// page, in the real window: each call is answered with its error text, and
// the program goes on answering, its services working as before.
import assert from 'node:assert/strict'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { programForSuite, until } from './harness.mjs'

const bad = (call, key, reason) => `invalid args \`${key}\` for command \`${call}\`: ${reason}`
const missing = (call, key) => bad(call, key, `command ${call} missing required key ${key}`)

const books = { name: 'Books', extensions: ['velloquine'] }
const size = { type: 'Logical', width: 1280, height: 800 }

// [call, arguments, the error text]
const cases = [
  // Events: the listener's id is a whole number, the event a text.
  ['event|listen', { event: 'menu', id: 'one' }, bad('event|listen', 'id', 'invalid type: string "one", expected an integer')],
  ['event|listen', { event: 'menu', id: 1.5 }, bad('event|listen', 'id', 'invalid type: floating point `1.5`, expected an integer')],
  ['event|listen', { event: 'menu' }, missing('event|listen', 'id')],
  ['event|listen', { event: 5, id: 1 }, bad('event|listen', 'event', 'invalid type: integer `5`, expected a string')],
  ['event|listen', ['menu', 1], missing('event|listen', 'event')],
  ['event|unlisten', { event: 'menu', id: 'one' }, bad('event|unlisten', 'id', 'invalid type: string "one", expected an integer')],
  ['event|unlisten', { event: 'menu', id: { n: 1 } }, bad('event|unlisten', 'id', 'invalid type: map, expected an integer')],
  ['event|emit', { payload: 1 }, missing('event|emit', 'event')],
  ['event|emit_to', { event: ['menu'] }, bad('event|emit_to', 'event', 'invalid type: sequence, expected a string')],
  // File dialogs: refused before any dialog is shown.
  ['dialog|open', { filters: [{ name: 5, extensions: ['velloquine'] }] },
    bad('dialog|open', 'filters[0].name', 'invalid type: integer `5`, expected a string')],
  ['dialog|open', { filters: [books, { name: 'Old', extensions: [7] }] },
    bad('dialog|open', 'filters[1].extensions[0]', 'invalid type: integer `7`, expected a string')],
  ['dialog|save', { filters: [{ name: 'Books', extensions: 'velloquine' }] },
    bad('dialog|save', 'filters[0].extensions', 'invalid type: string "velloquine", expected a sequence')],
  ['dialog|save', { filters: [{ extensions: ['velloquine'] }] }, bad('dialog|save', 'filters[0]', 'missing field `name`')],
  ['dialog|save', { filters: [{ name: 'Books' }] }, bad('dialog|save', 'filters[0]', 'missing field `extensions`')],
  ['dialog|open', { filters: books }, bad('dialog|open', 'filters', 'invalid type: map, expected a sequence')],
  ['dialog|open', { filters: [['Books', ['velloquine']]] }, bad('dialog|open', 'filters[0]', 'invalid type: sequence, expected a map')],
  ['dialog|save', { title: 3 }, bad('dialog|save', 'title', 'invalid type: integer `3`, expected a string')],
  ['dialog|save', { defaultPath: true }, bad('dialog|save', 'defaultPath', 'invalid type: boolean `true`, expected a string')],
  // Window operations: sizes and points are maps of numbers with a kind of pixel.
  ['window|set_size', { size: { ...size, type: 1 } }, bad('window|set_size', 'size.type', 'invalid type: integer `1`, expected a string')],
  ['window|set_size', { size: { ...size, type: 'Sideways' } },
    bad('window|set_size', 'size.type', 'unknown variant `Sideways`, expected `Logical` or `Physical`')],
  ['window|set_size', { size: { ...size, width: '1280' } }, bad('window|set_size', 'size.width', 'invalid type: string "1280", expected a number')],
  ['window|set_size', { size: { type: 'Logical', width: 1280 } }, bad('window|set_size', 'size', 'missing field `height`')],
  ['window|set_size', { size: [1280, 800] }, bad('window|set_size', 'size', 'invalid type: sequence, expected a map')],
  ['window|set_size', {}, missing('window|set_size', 'size')],
  ['window|set_position', { position: { type: 2, x: 0, y: 0 } },
    bad('window|set_position', 'position.type', 'invalid type: integer `2`, expected a string')],
  ['window|set_position', { position: { type: 'Physical', x: null, y: 0 } },
    bad('window|set_position', 'position.x', 'invalid type: null, expected a number')],
  ['window|set_min_size', { size: { type: true, width: 1240, height: 780 } },
    bad('window|set_min_size', 'size.type', 'invalid type: boolean `true`, expected a string')],
  ['window|set_min_size', { size: 'small' }, bad('window|set_min_size', 'size', 'invalid type: string "small", expected a map')],
  ['window|set_always_on_top', { value: 'yes' }, bad('window|set_always_on_top', 'value', 'invalid type: string "yes", expected a boolean')],
  ['window|set_always_on_top', {}, missing('window|set_always_on_top', 'value')],
  // The opener.
  ['opener|open_url', { url: 42 }, bad('opener|open_url', 'url', 'invalid type: integer `42`, expected a string')],
  ['opener|open_url', {}, missing('opener|open_url', 'url')],
  ['opener|reveal_item_in_dir', { path: ['/tmp'] }, bad('opener|reveal_item_in_dir', 'path', 'invalid type: sequence, expected a string')],
  // The end-to-end build's own hooks read their arguments the same way.
  ['test|frame_log', { start: 'yes' }, bad('test|frame_log', 'start', 'invalid type: string "yes", expected a boolean')],
  ['test|choose_menu', { id: 5 }, bad('test|choose_menu', 'id', 'invalid type: integer `5`, expected a string')],
  ['test|move_pointer', { x: '10', y: 10 }, bad('test|move_pointer', 'x', 'invalid type: string "10", expected a number')],
]

describe("the shell's services given bad arguments, in the real window", () => {
  const suite = programForSuite()

  it('answers each with its error text and goes on answering', async () => {
    const { app } = suite
    const program = app.programPid()
    assert.ok(program, 'no program process')
    for (const [call, args, text] of cases) {
      const what = `${call} ${JSON.stringify(args)}`
      await assert.rejects(app.invoke(`plugin:${call}`, args), { message: text }, what)
      assert.equal(await app.invoke('plugin:app|version'), '0.6.0', `no answer after ${what}`)
    }
    assert.equal(app.programPid(), program)
  })

  it('still runs the same services given good arguments', async () => {
    const { app } = suite
    // An event the page listens for reaches it.
    await app.run(`window.__seen = []
      await window.__VELLOQUINE__.listen('shell-arguments', (payload) => window.__seen.push(payload))`)
    await app.invoke('plugin:event|emit', { event: 'shell-arguments', payload: { n: 1 } })
    assert.deepEqual(await until('the event', () => app.run('return window.__seen.length ? window.__seen : null')), [{ n: 1 }])
    // A file dialog answers (the test's answer, given unseen).
    const path = join(suite.home.home, 'Documents', 'Chosen.velloquine')
    await app.invoke('plugin:test|answer_next_dialog', { path })
    assert.equal(await app.invoke('plugin:dialog|open', { filters: [books], defaultPath: null, title: 'Open' }), path)
    // The window takes a size.
    assert.equal(await app.invoke('plugin:window|set_size', { size }), null)
    assert.deepEqual(await app.run('return [window.innerWidth, window.innerHeight]'), [1280, 800])
  })
})
