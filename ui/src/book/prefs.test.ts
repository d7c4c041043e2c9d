// @vitest-environment jsdom
import { beforeEach, expect, it, vi } from 'vitest'

import { prefs } from './prefs'

beforeEach(() => localStorage.clear())

it('keeps the author as given and the last folder only when there is one', () => {
  expect(prefs.author).toBe('')
  expect(prefs.lastDir).toBeNull()
  prefs.author = 'Ann Lee'
  prefs.lastDir = '/home/ann/Documents/VELLOQUINE'
  prefs.lastDir = ''
  prefs.lastDir = null
  expect(localStorage.getItem('velloquine.author')).toBe('Ann Lee')
  expect(prefs.lastDir).toBe('/home/ann/Documents/VELLOQUINE')
  prefs.author = ''
  expect(prefs.author).toBe('')
})

it('reads as unset and drops writes when storage is unavailable', () => {
  const broken = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
    throw new Error('denied')
  })
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new Error('denied')
  })
  expect(prefs.author).toBe('')
  expect(prefs.lastDir).toBeNull()
  expect(() => (prefs.author = 'x')).not.toThrow()
  broken.mockRestore()
  vi.restoreAllMocks()
})
