// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest'

import { type BookDocument, type CastMember, newBook, newCastMember, newPlace, type Note, type Place } from '../book/model'
import {
  cardNotes,
  deleteCard,
  deleteNote,
  emptyChecklistHtml,
  ensureNotes,
  escapeHtml,
  isCardNote,
  newNote,
  noteForCard,
  sectionKinds,
  shortDate,
  slashDate,
  toggleHtml,
} from './model'

const old = '2020-01-01T00:00:00.000Z'

function member(id: string, name = id): CastMember {
  return { ...newCastMember(), id, name, createdAt: old, updatedAt: old }
}

function place(id: string, name = id): Place {
  return { ...newPlace(), id, name, createdAt: old, updatedAt: old }
}

function note(id: string, kind: string, fields: Partial<Note> = {}): Note {
  return { id, createdAt: old, updatedAt: old, kind, title: id, body: '', position: 0, open: false, linkedCardId: null, ...fields }
}

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const inner of Object.values(value)) deepFreeze(inner)
    Object.freeze(value)
  }
  return value
}

// Positions are renumbered by the edits; the tests give them in list order.
function book(fields: Partial<BookDocument> = {}): BookDocument {
  const cast = (fields.cast ?? []).map((card, position) => ({ ...card, position }))
  const world = (fields.world ?? []).map((card, position) => ({ ...card, position }))
  return deepFreeze({ ...newBook(2), ...fields, cast, world })
}

// A book whose notes are already complete, so only the case at hand changes.
function complete(fields: Partial<BookDocument> = {}): BookDocument {
  const base = book(fields)
  return deepFreeze(ensureNotes(base))
}

const noteOf = (b: BookDocument, kind: string) => b.notes.find((n) => n.kind === kind)!

afterEach(() => {
  vi.useRealTimers()
})

describe('making notes', () => {
  it('gives a new note its fields in order, times equal and position 0', () => {
    const made = newNote('character', 'Mara', '<p>x</p>', true, 'card-1')
    expect(Object.keys(made)).toEqual(['id', 'createdAt', 'updatedAt', 'kind', 'title', 'body', 'position', 'open', 'linkedCardId'])
    expect(made).toMatchObject({ kind: 'character', title: 'Mara', body: '<p>x</p>', position: 0, open: true, linkedCardId: 'card-1' })
    expect(made.updatedAt).toBe(made.createdAt)
    expect(newNote('outline', 'Outline')).toMatchObject({ body: '', open: false, linkedCardId: null })
    expect(newNote('outline', 'Outline').id).not.toBe(made.id)
  })

  it('tells card notes from section and legacy notes', () => {
    const kinds = ['character', 'place', ...sectionKinds, 'entry', 'Character', '']
    expect(kinds.map((kind) => [kind, isCardNote({ kind })])).toEqual([
      ['character', true],
      ['place', true],
      ...sectionKinds.map((kind) => [kind, false]),
      ['entry', false],
      ['Character', false],
      ['', false],
    ])
  })
})

describe('completing the notes of a book', () => {
  it('gives a new book the six sections in order, then one closed note per card with the trimmed name', () => {
    const before = book({ cast: [member('c1', '  Mara '), member('c2', '')], world: [place('p1', 'The Quay\t')] })
    const after = ensureNotes(before)
    expect(after.notes.map((n) => [n.kind, n.title, n.open, n.linkedCardId])).toEqual([
      ['synopsis', 'Synopsis', true, null],
      ['outline', 'Outline', false, null],
      ['characters', 'Your Cast', false, null],
      ['setting', 'Your World', false, null],
      ['open_questions', 'Open questions', false, null],
      ['thoughts', 'Thoughts', false, null],
      ['character', 'Mara', false, 'c1'],
      ['character', '', false, 'c2'],
      ['place', 'The Quay', false, 'p1'],
    ])
    expect(after.notes.map((n) => n.body)).toEqual(['', '', '', '', emptyChecklistHtml, '', '', '', ''])
    expect(after.notes.every((n) => n.position === 0)).toBe(true)
    expect(before.notes).toEqual([])
  })

  it('writes the open questions as one unchecked, empty checklist item', () => {
    const list = new DOMParser().parseFromString(emptyChecklistHtml, 'text/html').body
    expect(list.innerHTML).toBe(emptyChecklistHtml)
    const item = list.querySelector('ul[data-type="taskList"] > li[data-type="taskItem"]')!
    expect([item.getAttribute('data-checked'), item.innerHTML]).toEqual(['false', '<p></p>'])
  })

  it('returns the same book when nothing changes', () => {
    const once = ensureNotes(book({ cast: [member('c1', 'Mara')], world: [place('p1')], story: { ...newBook().story, paragraph: 'A map.' } }))
    expect(ensureNotes(once)).toBe(once)
  })

  it('adds only the missing sections, at the end, and leaves the others as they are', () => {
    const outline = note('o', 'outline', { title: 'My outline', body: '<p>Plan</p>' })
    const after = ensureNotes(book({ notes: [outline] }))
    expect(after.notes.map((n) => n.kind)).toEqual(['outline', 'synopsis', 'characters', 'setting', 'open_questions', 'thoughts'])
    expect(after.notes[0]).toBe(outline)
  })

  it.each([
    ['spaces around the new name', '  Mara Vell  ', 'Mara Vell'],
    ['a name of spaces only', '   ', ''],
    ['a name without spaces', 'Mara', 'Mara'],
  ])('retitles a card note after a rename to %s, keeping its time of change', (_, name, title) => {
    const before = complete({ cast: [member('c1', 'Old')] })
    const renamed = deepFreeze({ ...before, cast: [{ ...before.cast[0], name }] })
    const after = ensureNotes(renamed)
    const cardNote = noteOf(after, 'character')
    expect([cardNote.title, cardNote.updatedAt]).toEqual([title, noteOf(before, 'character').updatedAt])
    expect(after.notes).toHaveLength(before.notes.length)
  })

  it('keeps card notes whose card has gone, and notes it cannot read', () => {
    const dangling = note('n1', 'character', { title: 'Gone', linkedCardId: 'nobody' })
    const before = complete({ notes: [dangling, null as unknown as Note, { kind: 'character' } as Note] })
    expect(before.notes.slice(0, 3)).toEqual([dangling, null, { kind: 'character' }])
    expect(ensureNotes(before)).toBe(before)
  })

  it('folds legacy entries into Thoughts, newest first, in front of what it holds', () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date('2026-03-04T05:06:07.000Z'))
    const thoughts = note('t', 'thoughts', { title: 'Thoughts', body: '<p>Old thoughts</p>' })
    const entries = [
      note('e1', 'entry', { title: 'Older <one>', body: '<p>First</p>', createdAt: '2024-01-01T09:00:00.000Z', open: false }),
      // An entry from before the open flag, with nothing in it.
      { ...note('e2', 'entry', { title: 'Newer', createdAt: '2025-06-01T09:00:00.000Z' }), open: undefined } as unknown as Note,
    ]
    const after = ensureNotes(complete({ notes: [entries[0], thoughts, entries[1]] }))
    expect(after.notes.some((n) => n.kind === 'entry')).toBe(false)
    expect(noteOf(after, 'thoughts')).toMatchObject({
      id: 't',
      body:
        '<details open><summary>Newer</summary><div data-type="detailsContent"><p></p></div></details>' +
        '<details><summary>Older &lt;one&gt;</summary><div data-type="detailsContent"><p>First</p></div></details>' +
        '<p>Old thoughts</p>',
      updatedAt: '2026-03-04T05:06:07.000Z',
    })
  })

  it('folds legacy entries into the Thoughts note it makes when the book has none', () => {
    const after = ensureNotes(book({ notes: [note('e1', 'entry', { title: '01/02/2023', body: '<p>Rain</p>', open: true })] }))
    expect(after.notes.map((n) => n.kind)).toEqual(sectionKinds)
    expect(noteOf(after, 'thoughts').body).toBe(
      '<details open><summary>01/02/2023</summary><div data-type="detailsContent"><p>Rain</p></div></details>',
    )
  })

  it.each([
    ['the paragraph in a paragraph', '<p>A girl finds a map.</p>', 'A girl finds a map.', ''],
    ['with other whitespace', '<p>A girl\n  finds a map.</p><p></p>', '  A girl finds\ta map. ', ''],
    ['split by markup', '<p><strong>A</strong>girl finds a map.</p>', 'A girl finds a map.', ''],
    ['with escaped characters', '<p>Salt &amp; tide &lt;3&gt;</p>', 'Salt & tide <3>', ''],
    ['and one more word', '<p>A girl finds a map. Later.</p>', 'A girl finds a map.', '<p>A girl finds a map. Later.</p>'],
    ['when the story has no paragraph', '<p> </p>', '   ', '<p> </p>'],
    ['a quoted character left escaped', '<p>&quot;Go&quot;</p>', '"Go"', '<p>&quot;Go&quot;</p>'],
  ])('empties a synopsis that repeats the story: %s', (_, body, paragraph, kept) => {
    const before = complete({ story: { ...newBook().story, paragraph } })
    const synopsis = { ...noteOf(before, 'synopsis'), body }
    const after = ensureNotes(deepFreeze({ ...before, notes: before.notes.map((n) => (n.kind === 'synopsis' ? synopsis : n)) }))
    expect(noteOf(after, 'synopsis')).toEqual({ ...synopsis, body: kept })
  })
})

describe('card notes', () => {
  const cards = {
    cast: [member('b'), member('a')],
    world: [place('p')],
  }
  const notes = [
    note('dangling', 'character', { linkedCardId: 'gone', createdAt: '2021-01-01T00:00:00.000Z' }),
    note('of-a', 'character', { linkedCardId: 'a', createdAt: '2021-01-01T00:00:00.000Z' }),
    note('unlinked', 'character', { linkedCardId: null, createdAt: '2020-06-01T00:00:00.000Z' }),
    note('of-p', 'place', { linkedCardId: 'p' }),
    note('of-b-later', 'character', { linkedCardId: 'b', createdAt: '2022-01-01T00:00:00.000Z' }),
    note('of-b', 'character', { linkedCardId: 'b', createdAt: '2021-01-01T00:00:00.000Z' }),
    note('of-place-a', 'place', { linkedCardId: 'a' }),
  ]

  it('orders notes by their cards, then unlinked ones, ties by time of creation', () => {
    const b = book({ ...cards, notes })
    expect(cardNotes(b, 'character').map((n) => n.id)).toEqual(['of-b', 'of-b-later', 'of-a', 'unlinked', 'dangling'])
    // A place note linked to a cast member is not linked in the world.
    expect(cardNotes(b, 'place').map((n) => n.id)).toEqual(['of-p', 'of-place-a'])
  })

  it('finds the first note of a card', () => {
    const b = book({ ...cards, notes })
    expect([noteForCard(b, 'b')?.id, noteForCard(b, 'p')?.id, noteForCard(b, 'nobody')]).toEqual(['of-b-later', 'of-p', undefined])
  })
})

describe('deleting', () => {
  const before = complete({
    cast: [member('a'), member('b'), member('c')],
    world: [place('p')],
    selectedCastId: 'b',
    selectedPlaceId: 'p',
    images: { pic: 'data:pic' },
  })
  const withLoose = deepFreeze({
    ...before,
    notes: [...before.notes, note('loose', 'character'), note('dangling', 'place', { linkedCardId: 'gone' })],
  })
  const state = (b: BookDocument) => ({
    cast: b.cast.map((card) => `${card.id}@${card.position}`),
    world: b.world.map((card) => `${card.id}@${card.position}`),
    selected: [b.selectedCastId, b.selectedPlaceId],
    notes: b.notes.filter(isCardNote).map((n) => n.linkedCardId ?? n.id),
  })

  it.each([
    ['the selected member', 'b', ['a@0', 'c@1'], ['p@0'], ['a', 'p'], ['a', 'c', 'p', 'loose', 'gone']],
    ['another member', 'c', ['a@0', 'b@1'], ['p@0'], ['b', 'p'], ['a', 'b', 'p', 'loose', 'gone']],
    ['the last place', 'p', ['a@0', 'b@1', 'c@2'], [], ['b', null], ['a', 'b', 'c', 'loose', 'gone']],
    ['a card that has gone, with its note', 'gone', ['a@0', 'b@1', 'c@2'], ['p@0'], ['b', 'p'], ['a', 'b', 'c', 'p', 'loose']],
  ])('a card: %s goes with its note', (_, id, cast, world, selected, notes) => {
    const after = deleteCard(withLoose, id)
    expect(state(after)).toEqual({ cast, world, selected, notes })
    expect(after.notes.filter((n) => !isCardNote(n))).toEqual(before.notes.filter((n) => !isCardNote(n)))
    expect(after.images).toEqual({ pic: 'data:pic' })
  })

  it('leaves no selection when the only member goes', () => {
    const after = deleteCard(complete({ cast: [member('a')], selectedCastId: 'a' }), 'a')
    expect([after.cast, after.selectedCastId, after.notes.filter(isCardNote)]).toEqual([[], null, []])
  })

  it.each([
    ['a section note does nothing', () => noteOf(withLoose, 'outline').id, null],
    ['an unknown id does nothing', () => 'nobody', null],
    ['a linked note takes its card', () => noteForCard(withLoose, 'a')!.id, ['b@0', 'c@1', 'b', 'c', 'p', 'loose', 'gone']],
    ['a dangling note goes through its card id', () => 'dangling', ['a@0', 'b@1', 'c@2', 'a', 'b', 'c', 'p', 'loose']],
    ['an unlinked note goes alone', () => 'loose', ['a@0', 'b@1', 'c@2', 'a', 'b', 'c', 'p', 'gone']],
  ])('a note: %s', (_, id, left) => {
    const after = deleteNote(withLoose, id())
    if (left === null) return expect(after).toBe(withLoose)
    const { cast, notes } = state(after)
    expect([...cast, ...notes]).toEqual(left)
    expect(after.notes).toHaveLength(withLoose.notes.length - 1)
  })
})

describe('markup', () => {
  it.each([
    ['Tom & "Jerry" <3 it\'s', 'Tom &amp; &quot;Jerry&quot; &lt;3 it\'s'],
    ['&lt;', '&amp;lt;'],
    ['', ''],
  ])('escapes %j', (input, escaped) => {
    expect(escapeHtml(input)).toBe(escaped)
  })

  it.each([
    [['Day'], '<details open><summary>Day</summary><div data-type="detailsContent"><p></p></div></details>'],
    [['Day', '<p>x</p>', false], '<details><summary>Day</summary><div data-type="detailsContent"><p>x</p></div></details>'],
    [['', ''], '<details open><summary></summary><div data-type="detailsContent"><p></p></div></details>'],
  ] as [[string, string?, boolean?], string][])('writes a toggle of %j', (args, html) => {
    expect(toggleHtml(...args)).toBe(html)
  })

  it.each(['<b>bold</b> & "quoted"', '</summary><p>out</p>', 'a > b && c < d'])('shows the title %j as text', (title) => {
    const body = new DOMParser().parseFromString(toggleHtml(title, '<p>in</p>'), 'text/html').body
    const summary = body.querySelector('details > summary')!
    expect([summary.textContent, summary.children.length, body.querySelectorAll('details > *').length]).toEqual([title, 0, 2])
  })
})

describe('dates', () => {
  it.each([
    [new Date(2026, 0, 5, 0, 0, 1), '01/05/2026', 'Jan 5'],
    [new Date(2026, 8, 9, 23, 59), '09/09/2026', 'Sep 9'],
    [new Date(2025, 11, 31, 12), '12/31/2025', 'Dec 31'],
  ])('shows %s as %s and %s', (date, slash, short) => {
    expect([slashDate(date), shortDate(date)]).toEqual([slash, short])
  })

  it('uses today without a date', () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(2027, 1, 14, 8))
    expect([slashDate(), shortDate()]).toEqual(['02/14/2027', 'Feb 14'])
  })
})
