import { describe, expect, it } from 'vitest'

import { nutshellWait, railEase } from './storyMotion'

describe('nutshellWait', () => {
  it.each([
    ['just fallen behind', 0, 0, 250],
    ['typing on for half a second', 0, 500, 250],
    ['near the longest wait', 0, 900, 100],
    ['at the longest wait', 0, 1000, 0],
    ['past it', 0, 1600, 0],
  ])('%s: waits %i → %i gives %i ms', (_case, staleSince, now, wait) => {
    expect(nutshellWait(staleSince, now)).toBe(wait)
  })
})

describe('railEase', () => {
  it.each([
    [0, 0],
    [0.25, 0.125],
    [0.5, 0.5],
    [0.75, 0.875],
    [1, 1],
  ])('ease(%f) = %f', (p, value) => {
    expect(railEase(p)).toBeCloseTo(value, 12)
  })

  it('is symmetric about the middle and never runs backwards', () => {
    let last = 0
    for (let i = 0; i <= 100; i += 1) {
      const p = i / 100
      const value = railEase(p)
      expect(value).toBeGreaterThanOrEqual(last)
      expect(value + railEase(1 - p)).toBeCloseTo(1, 12)
      last = value
    }
  })
})
