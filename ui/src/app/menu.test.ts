// @vitest-environment jsdom
import { describe, expect, it } from 'vitest'

import { handleMenu, shortcutId, shortcutListener } from './menu'
import type { ScreenId } from './flows'
import { fakeHost } from './testHost'

describe('handleMenu', () => {
  type Case = [id: string, screen: ScreenId, path: string | null, log: string[], style: string]
  const cases: Case[] = [
    ['new-notebook', 'cast', '/b/Salt.velloquine', ['close', 'start data', 'fresh form'], 'notebook'],
    ['your-notebooks', 'story', '/b/Salt.velloquine', ['close', 'start data', 'fresh form'], 'notebook'],
    ['save', 'story', '/b/Salt.velloquine', ['save now'], 'notebook'],
    ['send-feedback', 'start', null, ['feedback'], 'notebook'],
    ['look-forest', 'story', '/b/Salt.velloquine', [], 'forest'],
    ['look-oxblood', 'fresh', '/b/Salt.velloquine', [], 'oxblood'],
    // The style items do nothing on the start desk.
    ['look-claret', 'start', null, [], 'notebook'],
    ['look-sepia', 'story', '/b/Salt.velloquine', [], 'notebook'],
    ['show-your-work', 'story', '/b/Salt.velloquine', ['show your work'], 'notebook'],
    ['show-your-work', 'start', null, ['say info: Open a notebook first, then choose Show Your Work again.'], 'notebook'],
    ['show-in-finder', 'story', '/b/Salt.velloquine', ['reveal /b/Salt.velloquine'], 'notebook'],
    ['show-in-finder', 'start', null, [], 'notebook'],
    ['exit', 'story', '/b/Salt.velloquine', [], 'notebook'],
    ['', 'story', '/b/Salt.velloquine', [], 'notebook'],
  ]
  it.each(cases)('%s on %s (book file %s)', async (id, screen, path, log, style) => {
    const host = fakeHost()
    Object.assign(host.current, { screen, path })
    await handleMenu(host, id)
    expect(host.log).toEqual(log)
    expect(host.current.book.binderStyle).toBe(style)
  })

  it('opens a book file through the open dialog', async () => {
    const host = fakeHost()
    host.openAnswer = '/b/Salt.velloquine'
    await handleMenu(host, 'open-notebook')
    expect(host.dialogCalls.map(([kind]) => kind)).toEqual(['open'])
    expect(host.log[0]).toBe('open /b/Salt.velloquine')
  })

  it('ignores a failing reveal', async () => {
    const host = fakeHost({ reveal: () => Promise.reject('no file manager') })
    host.current.path = '/b/Salt.velloquine'
    await expect(handleMenu(host, 'show-in-finder')).resolves.toBeUndefined()
  })
})

describe('shortcutId', () => {
  const key = (key: string, mods: string) => ({
    key,
    ctrlKey: mods.includes('c'),
    shiftKey: mods.includes('s'),
    altKey: mods.includes('a'),
    metaKey: mods.includes('m'),
  })
  it.each([
    ['n', 'c', 'new-notebook'],
    ['N', 'c', 'new-notebook'],
    ['o', 'c', 'open-notebook'],
    ['O', 'cs', 'your-notebooks'],
    ['s', 'c', 'save'],
    ['S', 'c', 'save'],
    ['S', 'cs', null],
    ['N', 'cs', null],
    ['n', 'ca', null],
    ['s', 'cm', null],
    ['s', '', null],
    ['n', 'm', null],
    ['w', 'c', null],
    ['Enter', 'c', null],
  ])('%s with %j → %j', (name, mods, id) => {
    expect(shortcutId(key(name, mods))).toBe(id)
  })
})

describe('the shortcut listener', () => {
  it('cancels the key of a shortcut, auto-repeats too, and runs it once per press', () => {
    const ran: string[] = []
    const listener = shortcutListener((id) => ran.push(id))
    const press = (init: KeyboardEventInit) => {
      const event = new KeyboardEvent('keydown', { ...init, cancelable: true })
      listener(event)
      return event.defaultPrevented
    }
    expect([
      press({ key: 's', ctrlKey: true }),
      press({ key: 's', ctrlKey: true, repeat: true }),
      press({ key: 's', ctrlKey: true, repeat: true }),
      press({ key: 'S', ctrlKey: true, shiftKey: true }),
      press({ key: 'n', ctrlKey: true, altKey: true }),
      press({ key: 'x', ctrlKey: true }),
    ]).toEqual([true, true, true, false, false, false])
    expect(ran).toEqual(['save'])
  })
})
