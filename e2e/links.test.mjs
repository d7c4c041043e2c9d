// Links in the real window whose scheme is written in capitals: the mood
// board's mix link reaches the system's handler as typed.
import assert from 'node:assert/strict'
import { existsSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { catchLinks, programForSuite, until } from './harness.mjs'
import { newNotebook, onScreen, shown } from './helpers.mjs'

describe('links in capitals', () => {
  let opened

  // The system's handler for web links is a script of the test's own that
  // writes down each link it is given.
  const suite = programForSuite(undefined, (home) => {
    opened = catchLinks(home.home)
  })

  it('opens a mix link whose scheme is in capitals with the system handler', async () => {
    const { app } = suite
    await newNotebook(app, join(suite.home.home, 'Documents', 'Salt Road.velloquine'), { title: 'Salt Road' })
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
