import assert from 'node:assert/strict'
import { describe, it } from 'node:test'

import { programForSuite, until } from './harness.mjs'

describe('the native menu bar', () => {
  const suite = programForSuite()

  it('shows each label with its shortcut text as written, no key bound to any item', async () => {
    const item = (...texts) => ({ texts, boundKeys: 0 })
    assert.deepEqual(await suite.app.invoke('plugin:test|menu_texts'), [
      {
        menu: '_File',
        entries: [
          item('New Notebook…', 'Ctrl+N'),
          item('Open…', 'Ctrl+O'),
          item('Your Notebooks', 'Ctrl+Shift+O'),
          null,
          item('Save', 'Ctrl+S'),
          item('Show in File Explorer'),
          null,
          item('Show Your Work…'),
          null,
          item('Exit'),
        ],
      },
      { menu: '_Notebook', entries: [item('Black'), item('Oxblood'), item('Claret'), item('Forest')] },
      { menu: '_Help', entries: [item('Send Feedback…'), null, item('About VELLOQUINE')] },
    ])
  })

  it('shows the About box with the program icon, never the missing-image sign', async () => {
    await suite.app.invoke('plugin:test|open_about')
    const box = await until('the About box', () => suite.app.invoke('plugin:test|about_box'), 300).catch(() => null)
    assert.ok(box, 'the About box did not open')
    await suite.app.invoke('plugin:test|close_about')
    assert.deepEqual({ logo: box.logo, logoIconName: box.logoIconName }, { logo: { width: 128, height: 128 }, logoIconName: null })
  })
})
