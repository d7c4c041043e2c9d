import { describe, expect, it } from 'vitest'

import {
  boardMarkerIndex,
  boardPicks,
  countWords,
  defaultMixName,
  fillTemplate,
  moveItem,
  newBook,
  newCastMember,
  newMoodPicture,
  normalizeBook,
  padTwo,
  showsOnBoard,
} from './model'

const mix = '{title} MIX'

describe('book model', () => {
  it('makes new books with a padded working title', () => {
    expect(newBook()).toMatchObject({ wipNumber: 1, workingTitle: 'WIP No. 01', binderStyle: 'notebook' })
    expect(newBook(7).workingTitle).toBe('WIP No. 07')
    expect(newBook(123).workingTitle).toBe('WIP No. 123')
    expect(Object.keys(newBook())).toEqual([
      'wipNumber', 'workingTitle', 'author', 'binderStyle', 'ostrel', 'ostrelScreenSeen', 'story', 'storyStep', 'cast',
      'selectedCastId', 'world', 'selectedPlaceId', 'mood', 'playlist', 'notes', 'images',
    ])
    expect([padTwo(1), padTwo(12), padTwo(123)]).toEqual(['01', '12', '123'])
  })

  it('fills templates in one pass and leaves unknown placeholders', () => {
    expect(fillTemplate('{n} of {total}', { n: 3 })).toBe('3 of {total}')
    expect(fillTemplate(mix, { title: '' })).toBe(' MIX')
    expect(fillTemplate('{a}{b}', { a: '{b}', b: 'x' })).toBe('{b}x')
    expect(fillTemplate('{ a } {a-b} {a}', { a: 1234567 })).toBe('{ a } {a-b} 1234567')
    expect(fillTemplate('{a}', { a: null })).toBe('{a}')
  })

  it('counts words and names the mix', () => {
    expect(countWords('   ')).toBe(0)
    expect(countWords('  word  ')).toBe(1)
    expect(countWords('one  two\tthree')).toBe(3)
    expect(countWords('a\u00a0b')).toBe(2)
    const title16 = 'The Salt Letters'
    expect(defaultMixName(title16, mix)).toBe('The Salt Letters MIX')
    expect(defaultMixName('The Salt Letters!', mix)).toBe('The Salt Letters!')
    expect(defaultMixName('The Salt Letters of Winter', mix)).toBe('MIX')
    expect(defaultMixName('  Tide  ', mix)).toBe('Tide MIX')
  })

  it('moves items and keeps positions equal to indexes', () => {
    const list = ['a', 'b', 'c'].map((name, position) => ({ name, position }))
    const moved = moveItem(list, 0, 2)
    expect(moved.map((item) => [item.name, item.position])).toEqual([['b', 0], ['c', 1], ['a', 2]])
    expect(list[0]).toEqual({ name: 'a', position: 0 })
  })

  it('places the board marker after the last card shown on the board', () => {
    const card = (name: string) => ({ ...newCastMember(), name })
    const four = ['a', 'b', 'c', 'd'].map(card)
    expect(boardMarkerIndex(four, showsOnBoard, 4)).toBe(-1)
    const five = ['a', 'b', '', 'c', 'd'].map(card)
    expect(boardMarkerIndex([...five, card('e')], showsOnBoard, 4)).toBe(4)
    expect(boardMarkerIndex(five, showsOnBoard, 4)).toBe(-1)
    expect(showsOnBoard({ name: '   ', image: null })).toBe(false)
    expect(showsOnBoard({ name: '', image: 'img' })).toBe(true)
  })

  it('leaves items that are no cards, and pictures that are no ids, off the Board', () => {
    const odd: [unknown, boolean][] = [
      [null, false],
      ['Ann', false],
      [7, false],
      [['Ann', 'img'], false],
      [{ id: 'c' }, false],
      [{ name: '', image: 12 }, false],
      [{ name: '', image: { id: 'img' } }, false],
      [{ name: 3, image: null }, true],
      [{ name: {}, image: null }, false],
      [{ name: 'Ann' }, true],
      [{ image: 'img' }, true],
    ]
    expect(odd.map(([item]) => showsOnBoard(item))).toEqual(odd.map(([, shows]) => shows))
    const cards = [null, { ...newCastMember(), name: 'Ann' }, 'stray', { ...newCastMember(), name: 'Bo' }]
    expect(boardPicks(cards, showsOnBoard, 4).map((pick) => pick.index)).toEqual([1, 3])
  })

  it('normalises stored books without completing them', () => {
    const empty = normalizeBook({}, {})
    expect(empty).toEqual(newBook(1))
    const picture = newMoodPicture('image-1')
    expect(picture.id).not.toBe(picture.image)
    const stored = {
      workingTitle: 'Salt',
      senses: { smell: 'tar' },
      extra: { kept: true },
      cast: [{ id: 'c1', name: 'Ann', pinnedToCompanion: true }],
      mood: [{ ...picture, pinnedToCompanion: false }],
      playlist: { url: 'https://x', label: 'Mix', colour: 'red' },
      story: { sentence: 'S' },
      wipNumber: 3,
    }
    const book = normalizeBook(stored, { 'image-1': 'data:image/webp;base64,AA==' })
    expect(book).not.toHaveProperty('senses')
    expect(book.cast).toEqual([{ id: 'c1', name: 'Ann' }])
    expect(book.mood[0]).not.toHaveProperty('pinnedToCompanion')
    expect(book.playlist).toEqual({ url: 'https://x', label: 'Mix' })
    expect(book.story).toEqual({ sentence: 'S', twoSentences: '', paragraph: '', firstLine: '' })
    expect(book.extra).toEqual({ kept: true })
    expect(Object.keys(book).at(-1)).toBe('extra')
    expect(book.images).toEqual({ 'image-1': 'data:image/webp;base64,AA==' })
    expect(normalizeBook({ wipNumber: 4 }, {}).workingTitle).toBe('WIP No. 04')
    let deep: unknown = 7
    for (let i = 0; i < 100000; i++) deep = [deep]
    const odd = normalizeBook({ wipNumber: deep }, {})
    expect([odd.wipNumber, odd.workingTitle]).toEqual([deep, 'WIP No. 01'])
  })
})
