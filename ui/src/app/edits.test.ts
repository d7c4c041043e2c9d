import { describe, expect, it } from 'vitest'

import { type BookDocument, type CastMember, newBook, newCastMember, newPlace, type Place } from '../book/model'
import { cardNotes, ensureNotes, noteForCard } from '../notes/model'
import * as edits from './edits'

function member(id: string, position: number, name = id): CastMember {
  return { ...newCastMember(), id, position, name, updatedAt: '2026-01-01T00:00:00.000Z' }
}

function place(id: string, position: number): Place {
  return { ...newPlace(), id, position, name: id, updatedAt: '2026-01-01T00:00:00.000Z' }
}

function book(fields: Partial<BookDocument> = {}): BookDocument {
  return Object.freeze({ ...newBook(3), ...fields })
}

const ids = (list: readonly { id: string; position: number }[]) => list.map((item) => `${item.id}@${item.position}`)

describe('adding cards', () => {
  it('appends a member at the end of the cast and selects it', () => {
    const before = book({ cast: [member('a', 0), member('b', 1)], selectedCastId: 'a' })
    const { book: after, member: added } = edits.addCastMember(before)
    expect(ids(after.cast)).toEqual(['a@0', 'b@1', `${added.id}@2`])
    expect(after.selectedCastId).toBe(added.id)
    expect(before.cast).toHaveLength(2)
  })

  it('appends a place at the end of the world and selects it, leaving the cast selection', () => {
    const before = book({ world: [place('p', 0)], selectedCastId: 'a' })
    const { book: after, place: added } = edits.addPlace(before)
    expect(ids(after.world)).toEqual(['p@0', `${added.id}@1`])
    expect([after.selectedPlaceId, after.selectedCastId]).toEqual([added.id, 'a'])
  })
})

describe('updating a card', () => {
  it.each([
    ['a known member', 'b', ['a', 'Bea']],
    ['an unknown id', 'zz', ['a', 'b']],
  ])('%s', (_, id, names) => {
    const before = book({ cast: [member('a', 0), member('b', 1)] })
    const after = edits.updateCastMember(before, id, { name: 'Bea' }, '2026-05-05T10:00:00.000Z')
    expect(after.cast.map((card) => card.name)).toEqual(names)
    const touched = after.cast.filter((card) => card.updatedAt === '2026-05-05T10:00:00.000Z').map((card) => card.id)
    expect(touched).toEqual(id === 'b' ? ['b'] : [])
  })

  it('sets a place field and its time of change', () => {
    const after = edits.updatePlace(book({ world: [place('p', 0)] }), 'p', { description: 'Fog' }, '2026-05-05T10:00:00.000Z')
    expect(after.world[0]).toMatchObject({ description: 'Fog', updatedAt: '2026-05-05T10:00:00.000Z', name: 'p' })
  })
})

describe('pictures', () => {
  it('stores a card picture under a new id', () => {
    const before = book({ images: { old: 'data:image/webp;base64,AA==' } })
    const { book: after, id } = edits.addImage(before, 'data:image/webp;base64,BB==')
    expect(after.images).toEqual({ old: 'data:image/webp;base64,AA==', [id]: 'data:image/webp;base64,BB==' })
  })

  it('adds mood pictures in order after the ones there, each with its own image', () => {
    let n = 0
    const before = book({ mood: [{ id: 'm', createdAt: '', updatedAt: '', image: 'i0', caption: '', position: 0 }] })
    const after = edits.addPictures(before, ['data:1', 'data:2'], () => `i${++n}`)
    expect(after.mood.map((picture) => [picture.image, picture.position])).toEqual([
      ['i0', 0],
      ['i1', 1],
      ['i2', 2],
    ])
    expect(after.images).toEqual({ i1: 'data:1', i2: 'data:2' })
    expect(edits.addPictures(before, [])).toBe(before)
    // Whatever the ids are called, each is a key of the images map.
    const named = edits.addPictures(before, ['data:3'], () => '__proto__')
    expect(Object.entries(named.images)).toEqual([['__proto__', 'data:3']])
    expect(named.mood.at(-1)!.image).toBe('__proto__')
  })

  it('deletes a mood picture, renumbering the rest and keeping its image data', () => {
    const picture = (id: string, position: number) => ({ id, createdAt: '', updatedAt: '', image: `img-${id}`, caption: '', position })
    const before = book({ mood: [picture('x', 0), picture('y', 1), picture('z', 2)], images: { 'img-y': 'data:y' } })
    const after = edits.deleteMoodPicture(before, 'y')
    expect(ids(after.mood)).toEqual(['x@0', 'z@1'])
    expect(after.images).toEqual({ 'img-y': 'data:y' })
  })
})

describe('moving in a list', () => {
  const before = book({ cast: [member('a', 0), member('b', 1), member('c', 2)] })
  it.each([
    [0, 2, ['b@0', 'c@1', 'a@2']],
    [2, 0, ['c@0', 'a@1', 'b@2']],
    [1, 1, ['a@0', 'b@1', 'c@2']],
    // Indices outside the list change nothing.
    [3, 0, ['a@0', 'b@1', 'c@2']],
    [0, -1, ['a@0', 'b@1', 'c@2']],
  ])('from %i to %i', (from, to, order) => {
    expect(ids(edits.moveInList(before, 'cast', from, to).cast)).toEqual(order)
  })
})

describe('deleting a card', () => {
  const before = book({
    cast: [member('a', 0), member('b', 1), member('c', 2)],
    world: [place('p', 0), place('q', 1)],
    selectedCastId: 'b',
    selectedPlaceId: 'q',
    images: { pic: 'data:pic' },
  })
  it.each([
    ['the selected member', 'b', ['a@0', 'c@1'], ['p@0', 'q@1'], 'a', 'q'],
    ['another member', 'a', ['b@0', 'c@1'], ['p@0', 'q@1'], 'b', 'q'],
    ['the selected place', 'q', ['a@0', 'b@1', 'c@2'], ['p@0'], 'b', 'p'],
    ['an unknown id', 'zz', ['a@0', 'b@1', 'c@2'], ['p@0', 'q@1'], 'b', 'q'],
  ])('%s', (_, id, cast, world, selectedCast, selectedPlace) => {
    const after = edits.deleteCard(before, id)
    expect([ids(after.cast), ids(after.world), after.selectedCastId, after.selectedPlaceId]).toEqual([
      cast,
      world,
      selectedCast,
      selectedPlace,
    ])
    expect(after.images).toEqual({ pic: 'data:pic' })
  })

  it('leaves no selection when the last card goes', () => {
    const after = edits.deleteCard(book({ world: [place('p', 0)], selectedPlaceId: 'p' }), 'p')
    expect([after.world, after.selectedPlaceId]).toEqual([[], null])
  })
})

describe('notes', () => {
  it('lays fields over one note only', () => {
    const before = ensureNotes(book())
    const [first, second] = before.notes
    const after = edits.changeNote(before, second.id, { body: '<p>Plan</p>', updatedAt: '2026-05-05T10:00:00.000Z' })
    expect(after.notes[0]).toBe(first)
    expect(after.notes[1]).toEqual({ ...second, body: '<p>Plan</p>', updatedAt: '2026-05-05T10:00:00.000Z' })
    expect(edits.changeNote(before, 'nobody', { body: 'x' }).notes).toEqual(before.notes)
  })

  it.each([
    ['character', 'cast', 'selectedCastId'],
    ['place', 'world', 'selectedPlaceId'],
  ] as const)('adds a %s from the notes with its note unfolded', (kind, list, selected) => {
    const before = ensureNotes(book({ cast: [member('a', 0)], world: [place('p', 0)] }))
    const { book: after, noteId } = edits.addCardWithNote(before, kind)
    const card = after[list].at(-1)!
    expect([after[list].length, after[selected], card.position]).toEqual([2, card.id, 1])
    expect(noteForCard(after, card.id)).toMatchObject({ id: noteId, kind, open: true, title: '' })
    expect(cardNotes(after, kind).map((note) => note.open)).toEqual([false, true])
    expect(ensureNotes(after)).toBe(after)
  })

  it('deletes a card note with its card, and a card with its note', () => {
    const before = ensureNotes(book({ cast: [member('a', 0), member('b', 1)] }))
    const afterNote = edits.deleteNote(before, noteForCard(before, 'a')!.id)
    const afterCard = edits.deleteCard(before, 'a')
    for (const after of [afterNote, afterCard]) {
      expect([ids(after.cast), cardNotes(after, 'character').map((note) => note.linkedCardId)]).toEqual([['b@0'], ['b']])
    }
  })
})

describe('other edits', () => {
  it('replaces only the given top-level keys', () => {
    const after = edits.patchBook(book({ author: 'Ann' }), { workingTitle: 'Salt', ostrelScreenSeen: true })
    expect([after.workingTitle, after.author, after.ostrelScreenSeen]).toEqual(['Salt', 'Ann', true])
  })

  it('lays playlist fields over the playlist', () => {
    const after = edits.setPlaylist(book({ playlist: { url: 'https://x.example', label: 'Mix' } }), { label: 'Salt MIX' })
    expect(after.playlist).toEqual({ url: 'https://x.example', label: 'Salt MIX' })
  })

  it('keeps the story texts in step through the story rule', () => {
    const story = { sentence: 'A map.', twoSentences: 'A map. It burns.', paragraph: '', firstLine: 'Once.' }
    const after = edits.changeStory(book({ story }), { paragraph: 'A girl finds a map. It leads home. She stays.' })
    expect(after.story).toEqual({
      sentence: 'A girl finds a map.',
      twoSentences: 'A girl finds a map. It leads home.',
      paragraph: 'A girl finds a map. It leads home. She stays.',
      firstLine: 'Once.',
    })
  })
})
