// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'

import { fakeNativeSide } from '../fakeNativeSide'
import { createBookStore } from './bookStore'
import { newBook } from './model'
import { useBookFile } from './useBookFile'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  delete window.__VELLOQUINE__
})

it('saves each new document value 800 ms later and saves before the window closes', async () => {
  const native = fakeNativeSide({
    book_create: (args) => `${args.path}.velloquine`,
    book_save: () => null,
    'plugin:window|destroy': () => null,
  })
  const store = createBookStore(newBook(2))
  let book = store.get()
  const { result } = renderHook(() => useBookFile(store))
  await act(() => result.current.create('/books/Novel', book).then(() => undefined))
  book = store.get()
  expect(result.current.path).toBe('/books/Novel.velloquine')

  book = { ...book, author: 'Ann' }
  act(() => store.set(book))
  await act(() => vi.advanceTimersByTimeAsync(799))
  expect(native.sent('book_save')).toHaveLength(0)
  await act(() => vi.advanceTimersByTimeAsync(1))
  expect(native.sent('book_save')).toHaveLength(1)

  book = { ...book, author: 'Ann Lee' }
  act(() => store.set(book))
  expect(native.listeners('close-requested')).toHaveLength(1)
  await act(async () => {
    native.send('close-requested', null)
    await vi.advanceTimersByTimeAsync(0)
  })
  const last = native.calls.slice(-2).map(([command]) => command)
  expect(last).toEqual(['book_save', 'plugin:window|destroy'])
})

it('opening a book with a picture nothing uses saves nothing; the first edit drops the picture', async () => {
  const native = fakeNativeSide({
    book_open: () => ({
      state: JSON.stringify({ ...newBook(4), cast: [{ id: 'c1', name: 'Ann', image: 'used' }] }),
      images: { used: 'data:image/webp;base64,AAAA', loose: 'data:image/webp;base64,BBBB' },
    }),
    book_save: () => null,
  })
  const saves = () => native.sent('book_save')
  const store = createBookStore(newBook(1))
  let book = store.get()
  const { result } = renderHook(() => useBookFile(store))
  await act(() => result.current.openPath('/books/Old.velloquine').then(() => undefined))
  book = store.get()
  expect(result.current.path).toBe('/books/Old.velloquine')
  await act(() => vi.advanceTimersByTimeAsync(2000))
  await act(() => result.current.flush())
  expect(saves()).toEqual([])

  book = { ...book, author: 'Ann Lee' }
  act(() => store.set(book))
  await act(() => vi.advanceTimersByTimeAsync(800))
  expect(saves()).toHaveLength(1)
  const request = saves()[0].request as Record<string, unknown>
  expect(request).toMatchObject({ changes: ['author'], add_images: {}, remove_images: ['loose'] })

  book = { ...book, author: 'Ann M. Lee' }
  act(() => store.set(book))
  await act(() => vi.advanceTimersByTimeAsync(800))
  expect((saves()[1].request as Record<string, unknown>).remove_images).toEqual([])
})
