// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import {
  clampMinutes,
  focusStorageKey,
  FocusTimer,
  formatClock,
  freshTimerState,
  loadFocusSettings,
  minute,
  modeShortLabel,
  setTimerState,
  timeRemaining,
  timerState,
} from './timer'

const dotsDone = () => {
  const s = timerState()
  return s.rounds > 0 && s.rounds % 4 === 0 && s.phase === 'break' ? 4 : s.rounds % 4
}

// Runs the current period to its end, as the writer would by pressing Start.
async function runPeriod() {
  FocusTimer.start()
  await vi.advanceTimersByTimeAsync(timerState().left + 250)
}

describe('focus timer', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    localStorage.clear()
    setTimerState(freshTimerState({ mode: 'standard', ownFocus: 20, ownBreak: 0 }))
  })
  afterEach(() => {
    FocusTimer.pause()
    vi.useRealTimers()
  })

  it('reads stored settings within their limits', () => {
    const cases: [string | null, object][] = [
      [null, { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      ['{"mode":"own","ownFocus":500,"ownBreak":-3}', { mode: 'own', ownFocus: 240, ownBreak: 0 }],
      ['{"mode":"hourly"}', { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      ['{"mode":"ninety","ownFocus":"abc"}', { mode: 'ninety', ownFocus: 1, ownBreak: 0 }],
      ['{"ownFocus":12.6,"ownBreak":"7"}', { mode: 'standard', ownFocus: 13, ownBreak: 7 }],
      ['null', { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      ['0', { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      ['""', { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      ['not json', { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      ['[1]', { mode: 'standard', ownFocus: 20, ownBreak: 0 }],
      // Present but not a number: the least value, not the default.
      ['{"mode":"own","ownFocus":null,"ownBreak":null}', { mode: 'own', ownFocus: 1, ownBreak: 0 }],
      ['{"ownFocus":{},"ownBreak":"x"}', { mode: 'standard', ownFocus: 1, ownBreak: 0 }],
    ]
    for (const [stored, expected] of cases) {
      if (stored === null) localStorage.removeItem(focusStorageKey)
      else localStorage.setItem(focusStorageKey, stored)
      expect(loadFocusSettings(), String(stored)).toEqual(expected)
    }
    expect(clampMinutes(Infinity, 240)).toBe(1)
    expect(clampMinutes('3.4', 240, 0)).toBe(3)
  })

  it('runs the pomodoro cycle with a long break after every fourth round', async () => {
    FocusTimer.pick('pomodoro')
    expect(JSON.parse(localStorage.getItem(focusStorageKey)!)).toEqual({ mode: 'pomodoro', ownFocus: 20, ownBreak: 0 })
    const breaks: number[] = []
    const dots: number[] = []
    for (let round = 1; round <= 8; round++) {
      await runPeriod()
      expect(timerState()).toMatchObject({ phase: 'break', rounds: round, running: false, ended: true })
      breaks.push(timerState().total / minute)
      dots.push(dotsDone())
      await runPeriod()
      expect(timerState().phase).toBe('focus')
    }
    expect(breaks).toEqual([5, 5, 5, 15, 5, 5, 5, 15])
    expect(dots).toEqual([1, 2, 3, 4, 1, 2, 3, 4])
    expect(dotsDone()).toBe(0)
  })

  it('goes from focus straight to focus in own mode without a break', async () => {
    FocusTimer.setOwn('focus', 1)
    FocusTimer.setOwn('break', 0)
    expect(modeShortLabel(timerState())).toBe('')
    await runPeriod()
    expect(timerState()).toMatchObject({ phase: 'focus', rounds: 1, total: minute })
    await runPeriod()
    expect(timerState().rounds).toBe(2)
  })

  it('pauses with the exact time left when the picker opens, and Done keeps it paused', async () => {
    FocusTimer.pick('ninety')
    FocusTimer.start()
    await vi.advanceTimersByTimeAsync(61_500)
    FocusTimer.openPicker()
    expect(timerState()).toMatchObject({ running: false, picking: true, left: 90 * minute - 61_500 })
    FocusTimer.closePicker()
    expect(timerState()).toMatchObject({ running: false, picking: false, left: 90 * minute - 61_500 })
    FocusTimer.openPicker()
    FocusTimer.pick('ninety')
    expect(timerState()).toMatchObject({ left: 90 * minute, picking: true, rounds: 0 })
  })

  it('writes the clock and drops the ended look after six seconds', async () => {
    const clocks: [number, string][] = [[25 * minute, '25:00'], [298_001, '04:59'], [0, '00:00'], [240 * minute, '240:00']]
    for (const [ms, text] of clocks) expect(formatClock(ms)).toBe(text)
    expect(modeShortLabel(timerState())).toBe('20 MIN')
    await runPeriod()
    expect(timerState().ended).toBe(true)
    expect(timeRemaining(timerState())).toBe(5 * minute)
    await vi.advanceTimersByTimeAsync(6_000)
    expect(timerState()).toMatchObject({ ended: false, running: false, phase: 'break', left: 5 * minute })
  })

  it('ticks only while running', async () => {
    expect(vi.getTimerCount()).toBe(0)
    FocusTimer.start()
    expect(vi.getTimerCount()).toBe(1)
    await vi.advanceTimersByTimeAsync(1000)
    FocusTimer.pause()
    expect(vi.getTimerCount()).toBe(0)
  })
})
