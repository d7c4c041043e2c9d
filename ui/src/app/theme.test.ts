// @vitest-environment jsdom
import { describe, expect, it } from 'vitest'

import { applyTheme, syncNotebookMenu } from './theme'

describe('applyTheme', () => {
  it.each([
    ['oxblood', 'oxblood'],
    ['claret', 'claret'],
    ['forest', 'forest'],
    ['notebook', null],
    ['Forest', null],
    ['look-forest', null],
    ['', null],
    [null, null],
    [undefined, null],
  ])('%j leaves data-notebook %j', (style, attribute) => {
    const root = document.documentElement
    root.setAttribute('data-notebook', 'claret')
    applyTheme(style)
    expect(root.getAttribute('data-notebook')).toBe(attribute)
  })
})

describe('syncNotebookMenu', () => {
  it.each([
    [null, null],
    ['notebook', 'notebook'],
    ['oxblood', 'oxblood'],
    ['forest', 'forest'],
    ['sepia', 'notebook'],
    ['', 'notebook'],
  ])('%j sends style %j', async (style, sent) => {
    const calls: [string, unknown][] = []
    await syncNotebookMenu(style, async (command, args) => {
      calls.push([command, args])
      return null as never
    })
    expect(calls).toEqual([['set_notebook_menu', { style: sent }]])
  })

  it('ignores a failing command', async () => {
    await expect(syncNotebookMenu('forest', () => Promise.reject(new Error('no menu')))).resolves.toBeUndefined()
  })
})
