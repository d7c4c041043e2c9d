// Links in the real window whose scheme is written in capitals: the mood
// board's mix link reaches the system's handler as typed.
import assert from 'node:assert/strict'
import { existsSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'

import { catchLinks, makeHome, startProgram, until } from './harness.mjs'

const screenId = (app) => app.run('return window.__velloquineTest.screen')
const onScreen = (app, id) => until(`the screen ${id}`, async () => (await screenId(app)) === id)
const shown = (app, selector) => until(selector, () => app.run('return !!document.querySelector(args[0])', selector))

describe('links in capitals', () => {
  const suite = { home: null, app: null }
  let opened

  // The system's handler for web links is a script of the test's own that
  // writes down each link it is given.
  before(async () => {
    suite.home = makeHome()
    opened = catchLinks(suite.home.home)
    suite.app = await startProgram(suite.home)
  })
  after(async () => {
    await suite.app?.close()
    suite.home?.remove()
  })

  it('opens a mix link whose scheme is in capitals with the system handler', async () => {
    const { app } = suite
    await shown(app, '.start-title')
    await app.type('.start-title', 'Salt Road')
    await app.invoke('plugin:test|answer_next_dialog', { path: join(suite.home.home, 'Documents', 'Salt Road.velloquine') })
    await app.click('.start-create')
    await shown(app, '.fresh-intro .button-primary')
    await app.click('.fresh-intro .button-primary')
    await shown(app, '.ostrel-actions .button-link')
    await app.click('.ostrel-actions .button-link')
    await shown(app, '.inside-tab.is-tab-4')
    await app.click('.inside-tab.is-tab-4')
    await onScreen(app, 'mood')

    const link = 'HTTPS://example.com/Mix'
    await app.type('#playlist-link', link)
    assert.equal(await app.run('return document.querySelector(".mood-mix-open").disabled'), false)
    await app.click('.mood-mix-open')
    await until('the link at the system handler', () => existsSync(opened) && readFileSync(opened, 'utf8') !== '', 100)
    assert.equal(readFileSync(opened, 'utf8'), `${link}\n`)
    assert.equal(await app.run('return document.querySelector(".notice")'), null)
  })
})
