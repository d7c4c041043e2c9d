import { describe, expect, it } from 'vitest'

import { bookFileFilters, bookFileName, parentDir } from './files'

describe('bookFileName', () => {
  it.each([
    ['WIP No. 03', 'WIP No. 03.velloquine'],
    ['Salt / Water: A Novel', 'Salt - Water- A Novel.velloquine'],
    ['a\\b*c?d"e<f>g|h', 'a-b-c-d-e-f-g-h.velloquine'],
    ['/:/:/:/:/:/:/:/:/:/:/:/:/:/:/:/:/:/:/:/:', '----------------------------------------.velloquine'],
    ['  Salt  ', 'Salt.velloquine'],
    // Replacement first, then trimming: hyphens are something left.
    [' / ', '-.velloquine'],
    ['', 'Untitled.velloquine'],
    ['   ', 'Untitled.velloquine'],
    ['Tom’s “Night” — Book.1', 'Tom’s “Night” — Book.1.velloquine'],
  ])('%j → %j', (title, name) => {
    expect(bookFileName(title)).toBe(name)
  })
})

describe('parentDir', () => {
  it.each([
    ['/home/ann/Documents/VELLOQUINE/Salt.velloquine', '/home/ann/Documents/VELLOQUINE'],
    ['C:\\Users\\Ann\\Salt.velloquine', 'C:\\Users\\Ann'],
    // Whichever separator comes later.
    ['C:\\Users/Ann\\Salt.velloquine', 'C:\\Users/Ann'],
    ['/home/ann\\odd/Salt.velloquine', '/home/ann\\odd'],
    // A separator that is the first character cuts nothing.
    ['/Salt.velloquine', '/Salt.velloquine'],
    ['\\Salt.velloquine', '\\Salt.velloquine'],
    ['Salt.velloquine', 'Salt.velloquine'],
    ['', ''],
    ['a/', 'a'],
  ])('%j → %j', (path, dir) => {
    expect(parentDir(path)).toBe(dir)
  })
})

it('offers one filter for books, new and old extensions', () => {
  expect(bookFileFilters()).toEqual([{ name: 'VELLOQUINE book', extensions: ['velloquine', 'ostrel'] }])
})
