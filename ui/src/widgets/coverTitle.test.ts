// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest'

import { fitTitle, titleSizeClass } from './coverTitle'

it.each([
  ['', 'is-large'],
  ['The Salt Lett', 'is-medium'],
  ['Twelve chars', 'is-large'],
  ['  padded  12', 'is-large'],
  ['  padded   13', 'is-medium'],
  ['Twenty-two characters!', 'is-medium'],
  ['Twenty-three characters', 'is-small'],
  ['😀😀😀😀😀😀😀', 'is-medium'], // seven emoji are fourteen code units
])('titleSizeClass(%j) is %s', (title, expected) => {
  expect(titleSizeClass(title)).toBe(expected)
})

// jsdom lays nothing out: the heading's widths come from a stand-in that
// makes the text `widthAt(size)` wide in a box of at most `box` px, and
// notes every size it was measured at.
function heading({ widthAt, box = 170, titleMax }: { widthAt: (size: number) => number; box?: number; titleMax?: string }) {
  const element = document.createElement('h1')
  if (titleMax !== undefined) element.style.setProperty('--title-max', titleMax)
  document.body.append(element)
  const measured: number[] = []
  const size = () => parseFloat(element.style.fontSize) || 30 // the size class's size when none is set
  const text = () => widthAt(size())
  Object.defineProperty(element, 'clientWidth', { get: () => Math.min(text(), box) })
  Object.defineProperty(element, 'scrollWidth', {
    get: () => {
      measured.push(size())
      return element.style.whiteSpace === 'nowrap' ? text() : Math.min(text(), box)
    },
  })
  return { element, measured }
}

const steps = (measured: number[]) => [...new Set(measured)]
const from = (start: number, end: number) => Array.from({ length: start - end + 1 }, (_, i) => start - i)

describe('fitTitle', () => {
  afterEach(() => document.body.replaceChildren())

  it('keeps a title that fits on one line at the largest size', () => {
    const { element, measured } = heading({ widthAt: (size) => size * 3, titleMax: '38px' })
    fitTitle(element)
    expect(element.style.fontSize).toBe('38px')
    expect(element.style.whiteSpace).toBe('nowrap')
    expect(steps(measured)).toEqual([38])
  })

  it('steps down by one pixel to the largest size that fits, one pixel over counting as fitting', () => {
    // 5 px of text per pixel of size: 34 px gives 170, 35 px gives 175.
    const { element, measured } = heading({ widthAt: (size) => size * 5, titleMax: '38px' })
    fitTitle(element)
    expect(element.style.fontSize).toBe('34px')
    expect(element.style.whiteSpace).toBe('nowrap')
    expect(steps(measured)).toEqual(from(38, 34))

    const edge = heading({ widthAt: (size) => (size === 36 ? 171 : size * 5), titleMax: '38px' })
    fitTitle(edge.element)
    expect(edge.element.style.fontSize).toBe('36px')
  })

  it('lets a title that is too wide even at 24 px wrap at its class size', () => {
    const { element, measured } = heading({ widthAt: (size) => size * 10, titleMax: '38px' })
    element.style.fontSize = '50px'
    fitTitle(element)
    expect(element.style.fontSize).toBe('')
    expect(element.style.whiteSpace).toBe('')
    expect(steps(measured)).toEqual(from(38, 24))
  })

  it('starts at 40 px when the style gives no largest size, and from scratch each time', () => {
    const { element, measured } = heading({ widthAt: (size) => size * 4.4 })
    fitTitle(element)
    expect(steps(measured)).toEqual(from(40, 38))
    expect(element.style.fontSize).toBe('38px')
    // A size left by a fit in a narrower box is no limit in a wider one.
    const wide = heading({ widthAt: (size) => size * 4.4, box: 240 })
    wide.element.style.fontSize = '26px'
    fitTitle(wide.element)
    expect(wide.element.style.fontSize).toBe('40px')
  })

  it('does nothing without an element', () => {
    expect(() => fitTitle(null)).not.toThrow()
  })
})
