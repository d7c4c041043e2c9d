// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest'

import { createTemplateStore, templatesKey } from './store'

// A storage holding at most one value under the templates key, whose writes
// can be made to fail as a full or unavailable storage does.
function storage(stored: string | null, failWrites = false) {
  const state = { value: stored, writes: 0 }
  const store = {
    getItem: (key: string) => (key === templatesKey ? state.value : null),
    setItem: (key: string, value: string) => {
      state.writes += 1
      if (failWrites) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
      if (key === templatesKey) state.value = value
    },
  } as unknown as Storage
  return { state, store: createTemplateStore(() => store) }
}

const good = { id: 'a', name: 'Mine', html: '<p>x</p>' }

describe('reading the writer’s templates', () => {
  it.each([
    { what: 'no stored value', stored: null, list: [] },
    { what: 'text that is not JSON', stored: '[{"id":', list: [] },
    { what: 'an object', stored: JSON.stringify({ templates: [good] }), list: [] },
    { what: 'a number', stored: '3', list: [] },
    { what: 'null', stored: 'null', list: [] },
    { what: 'an empty list', stored: '[]', list: [] },
    {
      what: 'good and bad entries',
      stored: JSON.stringify([
        good,
        { id: 'b', name: 'No text', html: null },
        { id: 'c', name: 'No html' },
        { id: 7, name: 'Number id', html: '' },
        'a string',
        null,
        [good],
        { id: 'd', name: 'Blank is fine', html: '', extra: true },
      ]),
      list: [good, { id: 'd', name: 'Blank is fine', html: '' }],
    },
  ])('$what gives $list.length templates', ({ stored, list }) => {
    expect(storage(stored).store.list()).toEqual(list)
  })

  it('gives no templates when the storage cannot be reached at all', () => {
    const store = createTemplateStore(() => {
      throw new DOMException('denied', 'SecurityError')
    })
    expect(store.list()).toEqual([])
    expect(store.save({ name: 'Kept', html: '' }).name).toBe('Kept')
    expect(store.list().map((t) => t.name)).toEqual(['Kept'])
  })

  it('reads the storage once and then answers from memory', () => {
    const { state, store } = storage(JSON.stringify([good]))
    const first = store.list()
    state.value = '[]'
    expect(store.list()).toBe(first)
  })
})

describe('changing the writer’s templates', () => {
  it('appends a new one, replaces an edited one in its place and removes one, writing the whole list each time', () => {
    const { state, store } = storage(JSON.stringify([good, { id: 'b', name: 'Second', html: '' }]))
    const added = store.save({ name: 'Third', html: '<h3>t</h3>' })
    expect(added.id).toMatch(/^[0-9a-f-]{36}$/)
    expect(JSON.parse(state.value!)).toEqual([good, { id: 'b', name: 'Second', html: '' }, added])

    const edited = store.save({ id: 'a', name: 'Renamed', html: '<p>y</p>' })
    expect(edited).toEqual({ id: 'a', name: 'Renamed', html: '<p>y</p>' })
    expect(store.list().map((t) => t.name)).toEqual(['Renamed', 'Second', 'Third'])
    expect(JSON.parse(state.value!)).toEqual(store.list())

    store.remove('b')
    expect(JSON.parse(state.value!).map((t: { id: string }) => t.id)).toEqual(['a', added.id])
  })

  it('gives an id that names no template a new id and appends it', () => {
    const { store } = storage(JSON.stringify([good]))
    const saved = store.save({ id: 'gone', name: 'Back', html: '' })
    expect(saved.id).not.toBe('gone')
    expect(store.list()).toEqual([good, saved])
  })

  it('keeps the list in memory when writing it fails', () => {
    const { state, store } = storage(JSON.stringify([good]), true)
    const saved = store.save({ name: 'Unsaved', html: '<p>z</p>' })
    store.save({ id: 'a', name: 'Still here', html: '' })
    expect(state.writes).toBe(2)
    expect(state.value).toBe(JSON.stringify([good]))
    expect(store.list()).toEqual([{ id: 'a', name: 'Still here', html: '' }, saved])
    store.remove(saved.id)
    expect(store.list().map((t) => t.id)).toEqual(['a'])
  })

  it('tells every subscriber of each change, until it unsubscribes', () => {
    const { store } = storage(null)
    const one = vi.fn()
    const two = vi.fn()
    const stop = store.subscribe(one)
    store.subscribe(two)
    const { id } = store.save({ name: 'A', html: '' })
    expect([one.mock.calls.length, two.mock.calls.length]).toEqual([1, 1])
    stop()
    store.remove(id)
    expect([one.mock.calls.length, two.mock.calls.length]).toEqual([1, 2])
  })

  it('gives a new list after every change, so a menu showing the old one redraws', () => {
    const { store } = storage(null)
    const before = store.list()
    store.save({ name: 'A', html: '' })
    expect(store.list()).not.toBe(before)
    expect(before).toEqual([])
  })
})
