// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest'

import { fakeNativeSide } from '../fakeNativeSide'
import { cassetteLabel, isValidLink, mixName, openLink } from './mix'

describe('isValidLink', () => {
  it.each([
    ['https://open.example.com/playlist/37i9', true],
    ['http://a.b', true],
    ['HTTPS://Music.Example.COM/x', true],
    ['   https://youtube.example/watch?v=1  ', true],
    ['https://a.b and then words', true],
    ['', false],
    ['      ', false],
    ['https://x', false],
    ['https://', false],
    ['https://.com', false],
    ['https:// a.b', false],
    ['https://a. b', false],
    ['https:/a.b', false],
    ['ftp://files.example.com', false],
    ['mailto:ann@example.com', false],
    ['www.example.com', false],
    ['see https://a.b', false],
  ])('%j → %s', (text, valid) => {
    expect(isValidLink(text)).toBe(valid)
  })
})

describe('mixName', () => {
  it.each([
    { title: 'Harbour Lights', label: ' Late Drive ', name: 'Late Drive' },
    { title: 'Harbour Lights', label: '', name: 'Harbour Lights MIX' },
    { title: '  Harbour Lights ', label: '   ', name: 'Harbour Lights MIX' },
    // Too long with " MIX": the title alone, and when even that is too long, "MIX".
    { title: 'The Salt Road North', label: '', name: 'The Salt Road North' },
    { title: 'The Unbearable Harbour Lights', label: '', name: 'MIX' },
  ])('$title with $label → $name', ({ title, label, name }) => {
    expect(mixName(title, { url: '', label })).toBe(name)
  })
})

describe('cassetteLabel', () => {
  it.each([
    ['Late Drive', 'https://a.b/c', 'Open playlist: Late Drive'],
    ['Harbour Lights MIX', '  https://a.b ', 'Open playlist: Harbour Lights MIX'],
    ['Late Drive', 'https://x', 'Add a playlist link below'],
    ['Late Drive', '', 'Add a playlist link below'],
  ])('%s, %j → %s', (label, url, text) => {
    expect(cassetteLabel(label, url)).toBe(text)
  })
})

describe('openLink', () => {
  afterEach(() => {
    delete window.__VELLOQUINE__
    vi.restoreAllMocks()
  })

  it('asks the system to open the link, and nothing else', async () => {
    const native = fakeNativeSide({ 'plugin:opener|open_url': () => null })
    const open = vi.spyOn(window, 'open').mockReturnValue(null)
    await openLink('https://a.b/list')
    expect(native.calls).toEqual([['plugin:opener|open_url', { url: 'https://a.b/list' }]])
    expect(open).not.toHaveBeenCalled()
  })

  it('opens it from the page, without a way back, when the system cannot', async () => {
    fakeNativeSide({
      'plugin:opener|open_url': () => {
        throw 'no handler'
      },
    })
    const open = vi.spyOn(window, 'open').mockReturnValue(null)
    await openLink('https://a.b/list')
    expect(open).toHaveBeenCalledWith('https://a.b/list', '_blank', 'noopener')
  })

  it('opens it from the page outside the program', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null)
    await openLink('https://a.b/list')
    expect(open).toHaveBeenCalledWith('https://a.b/list', '_blank', 'noopener')
  })
})
