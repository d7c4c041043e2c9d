// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'

import { createBookStore } from './bookStore'
import { newBook } from './model'
import { useBookFile } from './useBookFile'

type Call = { command: string; args: Record<string, unknown> }

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  delete (window as { __VELLOQUINE__?: unknown }).__VELLOQUINE__
})

it('saves each new document value 800 ms later and saves before the window closes', async () => {
  const calls: Call[] = []
  const closeHandlers: ((payload: unknown) => void)[] = []
  window.__VELLOQUINE__ = {
    invoke: async (command: string, args?: unknown) => {
      calls.push({ command, args: args as Record<string, unknown> })
      if (command === 'book_create') return `${(args as { path: string }).path}.velloquine`
      return null
    },
    listen: async (event: string, handler: (payload: unknown) => void) => {
      if (event === 'close-requested') closeHandlers.push(handler)
      return () => {}
    },
  }
  const store = createBookStore(newBook(2))
  let book = store.get()
  const { result } = renderHook(() => useBookFile(store))
  await act(() => result.current.create('/books/Novel', book).then(() => undefined))
  book = store.get()
  expect(result.current.path).toBe('/books/Novel.velloquine')

  book = { ...book, author: 'Ann' }
  act(() => store.set(book))
  await act(() => vi.advanceTimersByTimeAsync(799))
  expect(calls.filter((call) => call.command === 'book_save')).toHaveLength(0)
  await act(() => vi.advanceTimersByTimeAsync(1))
  expect(calls.filter((call) => call.command === 'book_save')).toHaveLength(1)

  book = { ...book, author: 'Ann Lee' }
  act(() => store.set(book))
  expect(closeHandlers).toHaveLength(1)
  await act(async () => {
    closeHandlers[0](null)
    await vi.advanceTimersByTimeAsync(0)
  })
  const last = calls.slice(-2).map((call) => call.command)
  expect(last).toEqual(['book_save', 'plugin:window|destroy'])
})

it('opening a book with a picture nothing uses saves nothing; the first edit drops the picture', async () => {
  const calls: Call[] = []
  window.__VELLOQUINE__ = {
    invoke: async (command: string, args?: unknown) => {
      calls.push({ command, args: args as Record<string, unknown> })
      if (command === 'book_open')
        return {
          state: JSON.stringify({ ...newBook(4), cast: [{ id: 'c1', name: 'Ann', image: 'used' }] }),
          images: { used: 'data:image/webp;base64,AAAA', loose: 'data:image/webp;base64,BBBB' },
        }
      return null
    },
    listen: async () => () => {},
  }
  const saves = () => calls.filter((call) => call.command === 'book_save')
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
  const request = saves()[0].args.request as Record<string, unknown>
  expect(request).toMatchObject({ changes: ['author'], add_images: {}, remove_images: ['loose'] })

  book = { ...book, author: 'Ann M. Lee' }
  act(() => store.set(book))
  await act(() => vi.advanceTimersByTimeAsync(800))
  expect((saves()[1].args.request as Record<string, unknown>).remove_images).toEqual([])
})
