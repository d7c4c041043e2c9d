// @vitest-environment jsdom
import { renderHook } from '@testing-library/react'
import { beforeEach, describe, expect, it, vi } from 'vitest'

import {
  dataUrlToBlob,
  displayUrl,
  endReorderDrag,
  imageFiles,
  imageUrlCache,
  isFileDrop,
  pruneImageUrls,
  reorderMime,
  scaledSize,
  startReorderDrag,
  useImageUrls,
} from './pictures'

function dragWith(types: string[]) {
  const data = new Map<string, string>()
  return {
    dataTransfer: {
      effectAllowed: 'all',
      get types() {
        return [...types, ...data.keys()]
      },
      setData: (type: string, value: string) => data.set(type, value),
    } as unknown as DataTransfer,
  }
}

describe('pictures in the page', () => {
  let made: Blob[]
  let revoked: string[]

  beforeEach(() => {
    made = []
    revoked = []
    imageUrlCache.clear()
    URL.createObjectURL = vi.fn((blob: Blob) => {
      made.push(blob)
      return `blob:velloquine/${made.length}`
    })
    URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url))
  })

  it('reads Base64 data URLs only', () => {
    const png = dataUrlToBlob('data:image/png;base64,iVBORw==')
    expect(png?.type).toBe('image/png')
    expect(png?.size).toBe(4)
    expect(dataUrlToBlob('data:image/png,abc')).toBeNull()
    expect(dataUrlToBlob('data:image/png;base64')).toBeNull()
    expect(dataUrlToBlob('blob:x')).toBeNull()
    expect(dataUrlToBlob('data:image/png;base64,@@@')).toBeNull()
  })

  it('keeps one object URL per picture and data, and releases it when the picture leaves', () => {
    const first = displayUrl('a', 'data:image/png;base64,AAAA')
    expect(displayUrl('a', 'data:image/png;base64,AAAA')).toBe(first)
    expect(made[0].type).toBe('image/png')
    const firstWarm = imageUrlCache.get('a')!.warm
    expect(firstWarm.getAttribute('src')).toBe(first)
    const second = displayUrl('a', 'data:image/webp;base64,BBBB')
    expect(second).not.toBe(first)
    expect(revoked).toEqual([first])
    const secondWarm = imageUrlCache.get('a')!.warm
    displayUrl('b', 'data:image/webp;base64,CCCC')
    pruneImageUrls({ b: 'data:image/webp;base64,CCCC' })
    expect(revoked).toEqual([first, second])
    expect([...imageUrlCache.keys()]).toEqual(['b'])
    // A released picture's warm image holds no source, so its decoded
    // picture goes at once; a kept one still holds its URL.
    expect([firstWarm.hasAttribute('src'), secondWarm.hasAttribute('src')]).toEqual([false, false])
    expect(imageUrlCache.get('b')!.warm.getAttribute('src')).toBe('blob:velloquine/3')
    expect(displayUrl('c', 'https://example.com/x.png')).toBe('https://example.com/x.png')
  })

  it('gives every picture its display URL under its own id, whatever the id is called', () => {
    const images = JSON.parse('{"__proto__":"data:image/png;base64,AAAA","constructor":"data:image/png;base64,BBBB","p":"data:image/png;base64,CCCC"}')
    const { result } = renderHook(() => useImageUrls(images))
    const urls = result.current
    expect(Object.getPrototypeOf(urls)).toBe(Object.prototype)
    expect(Object.entries(urls)).toEqual([
      ['__proto__', 'blob:velloquine/1'],
      ['constructor', 'blob:velloquine/2'],
      ['p', 'blob:velloquine/3'],
    ])
  })

  it('scales down to 1,600 px on the longer edge, never up, never to nothing', () => {
    expect(scaledSize(4000, 3000)).toEqual({ width: 1600, height: 1200 })
    expect(scaledSize(1000, 800)).toEqual({ width: 1000, height: 800 })
    expect(scaledSize(1000, 3000)).toEqual({ width: 533, height: 1600 })
    expect(scaledSize(3201, 1)).toEqual({ width: 1600, height: 1 })
  })

  it('tells a reorder drag from a drag of files', () => {
    expect(isFileDrop(dragWith(['Files']))).toBe(true)
    expect(isFileDrop(dragWith(['text/plain']))).toBe(false)
    const drag = dragWith(['Files'])
    startReorderDrag(drag)
    expect(drag.dataTransfer!.types).toContain(reorderMime)
    expect(isFileDrop(dragWith(['Files']))).toBe(false)
    endReorderDrag()
    expect(isFileDrop(dragWith(['Files', reorderMime]))).toBe(false)
    expect(isFileDrop(dragWith(['Files']))).toBe(true)
    const files = [new File(['x'], 'a.png', { type: 'image/png' }), new File(['y'], 'b.txt', { type: 'text/plain' })]
    expect(imageFiles(files).map((file) => file.name)).toEqual(['a.png'])
    expect(imageFiles(null)).toEqual([])
  })
})
