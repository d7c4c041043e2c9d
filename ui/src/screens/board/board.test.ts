// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest'

import { fitBoardTitle } from './board'

// jsdom lays nothing out: the heading's widths come from a stand-in that
// makes the text `widthAt(size)` wide in a box of at most `box` px (the
// Board's width less its padding), and notes every size it was measured at.
// The size of its class comes from a style sheet.
function heading(widthAt: (size: number) => number, { box = 972, classSize = '44px' } = {}) {
  const sheet = document.createElement('style')
  sheet.textContent = `.board-title { font-size: ${classSize}; }`
  document.head.append(sheet)
  const element = document.createElement('h1')
  element.className = 'board-title'
  document.body.append(element)
  const measured: number[] = []
  const size = () => parseFloat(getComputedStyle(element).fontSize)
  Object.defineProperty(element, 'clientWidth', { get: () => Math.min(widthAt(size()), box) })
  Object.defineProperty(element, 'scrollWidth', {
    get: () => {
      measured.push(size())
      return widthAt(size())
    },
  })
  return { element, steps: () => [...new Set(measured)], size }
}
const from = (start: number, end: number) => Array.from({ length: start - end + 1 }, (_, i) => start - i)

describe('fitBoardTitle', () => {
  afterEach(() => {
    document.body.replaceChildren()
    document.head.replaceChildren()
  })

  it.each([
    { what: 'keeps a title that fits at the size of its class', classSize: '56px', widthAt: (size: number) => size * 10, steps: [56], size: 56 },
    // 30 px of text per pixel of size: 32 px gives 960, 33 px 990.
    { what: 'steps a long title down one pixel at a time until it fits', classSize: '44px', widthAt: (size: number) => size * 30, steps: from(44, 32), size: 32 },
    { what: 'counts one pixel over as fitting', classSize: '44px', widthAt: (size: number) => (size === 40 ? 973 : size * 30), steps: from(44, 40), size: 40 },
    { what: 'goes no smaller than 24 px, never wraps, and ends in an ellipsis then', classSize: '44px', widthAt: (size: number) => size * 60, steps: from(44, 24), size: 24, cut: true },
  ])('$what', ({ classSize, widthAt, steps, size, cut = false }) => {
    const title = heading(widthAt, { classSize })
    fitBoardTitle(title.element)
    expect([title.steps(), title.size(), title.element.style.whiteSpace, title.element.style.textOverflow]).toEqual([steps, size, '', cut ? 'ellipsis' : ''])
  })

  it('starts afresh from the size of its class, its end whole', () => {
    const title = heading((size) => size * 10)
    title.element.style.fontSize = '30px'
    title.element.style.textOverflow = 'ellipsis'
    fitBoardTitle(title.element)
    expect([title.size(), title.element.style.textOverflow]).toEqual([44, ''])
  })

  it('does nothing without an element', () => {
    expect(() => fitBoardTitle(null)).not.toThrow()
  })
})
