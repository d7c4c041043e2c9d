// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { FocusClock } from './FocusClock'
import { FocusTimer, freshTimerState, minute, setTimerState, timerState } from './timer'

const startOver = () => screen.queryByRole('button', { name: 'Start over' })
const root = (container: HTMLElement) => container.firstElementChild as HTMLElement

function advance(ms: number) {
  act(() => vi.advanceTimersByTime(ms))
}

// Runs the current period to its end, as the writer would by pressing Start.
function runPeriod() {
  act(() => FocusTimer.start())
  advance(timerState().left + 250)
}

describe('FocusClock', () => {
  beforeEach(() => {
    vi.useFakeTimers()
    localStorage.clear()
    setTimerState(freshTimerState({ mode: 'standard', ownFocus: 20, ownBreak: 0 }))
  })
  afterEach(() => {
    cleanup()
    FocusTimer.pause()
    vi.useRealTimers()
  })

  it('offers start over only once the clock has been touched', () => {
    render(<FocusClock variant="slim" />)
    expect(startOver()).toBeNull()

    fireEvent.click(screen.getByRole('button', { name: 'Start' }))
    advance(1_000)
    expect(startOver()).not.toBeNull()

    fireEvent.click(screen.getByRole('button', { name: 'Pause' }))
    expect(startOver()).not.toBeNull()

    fireEvent.click(startOver()!)
    expect(startOver()).toBeNull()
    expect(screen.getByRole('button', { name: '20:00 left. Change the timer' })).toBeTruthy()
  })

  it('shows the full pomodoro untouched, then counts down while running', () => {
    act(() => FocusTimer.pick('pomodoro'))
    const { container } = render(<FocusClock variant="header" />)
    const digits = screen.getByRole('button', { name: '25:00 left. Change the timer' })
    expect(digits.textContent).toBe('25:00')
    expect(digits.title).toBe('Change the timer')
    expect(root(container).className).toBe('focus-clock is-header is-untouched')

    fireEvent.click(screen.getByRole('button', { name: 'Start' }))
    advance(1_000)
    expect(digits.textContent).toBe('24:59')
    expect(digits.getAttribute('aria-label')).toBe('24:59 left. Change the timer')
    expect(root(container).className).toBe('focus-clock is-header is-running')
  })

  it.each([
    { variant: 'header', digitsStay: true },
    { variant: 'card', digitsStay: false },
    { variant: 'slim', digitsStay: false },
  ] as const)('opens the picker from the digits and pauses ($variant)', ({ variant, digitsStay }) => {
    act(() => FocusTimer.pick('ninety'))
    const { container } = render(<FocusClock variant={variant} />)
    fireEvent.click(screen.getByRole('button', { name: 'Start' }))
    advance(61_000)
    fireEvent.click(screen.getByRole('button', { name: /left\. Change the timer$/ }))

    expect(timerState()).toMatchObject({ running: false, picking: true, left: 89 * minute - 1_000 })
    expect(root(container).classList.contains('is-picking')).toBe(true)
    const options = [...container.querySelectorAll<HTMLElement>('.focus-mode-option')]
    expect(options.map((o) => [o.textContent, o.getAttribute('aria-pressed')])).toEqual([
      ['POMODORO25 on · 5 off', 'false'],
      ['90 / 2090 on · 20 off', 'true'],
      ['MY OWN20 on · no break', 'false'],
    ])
    expect(container.querySelector('.focus-dropdown .focus-picker') !== null).toBe(variant === 'header')
    expect(container.querySelector('.focus-digits') !== null).toBe(digitsStay)
    expect(document.activeElement).toBe(options[1])

    fireEvent.click(screen.getByRole('button', { name: 'Done' }))
    expect(container.querySelector('.focus-picker')).toBeNull()
    expect(timerState()).toMatchObject({ running: false, left: 89 * minute - 1_000 })
    const digits = screen.getByRole('button', { name: '88:59 left. Change the timer' })
    expect(document.activeElement).toBe(digits)

    // Escape from anywhere in the picker closes it the same way.
    fireEvent.click(digits)
    fireEvent.keyDown(container.querySelector('.focus-mode-option')!, { key: 'Escape' })
    expect(container.querySelector('.focus-picker')).toBeNull()
    expect(document.activeElement).toBe(screen.getByRole('button', { name: '88:59 left. Change the timer' }))
  })

  it('sets own lengths from the number fields', () => {
    const { container } = render(<FocusClock variant="card" />)
    fireEvent.click(screen.getByRole('button', { name: /left\. Change the timer$/ }))
    expect(screen.queryByLabelText('FOCUS')).toBeNull()

    fireEvent.click(screen.getByRole('button', { name: /^MY OWN/ }))
    const focus = screen.getByLabelText<HTMLInputElement>('FOCUS')
    const rest = screen.getByLabelText<HTMLInputElement>('BREAK')
    expect([focus.value, rest.value]).toEqual(['20', '0'])

    fireEvent.change(focus, { target: { value: '45' } })
    fireEvent.change(rest, { target: { value: '10' } })
    expect(timerState()).toMatchObject({ mode: 'own', ownFocus: 45, ownBreak: 10, left: 45 * minute })
    const own = () => container.querySelector('.focus-mode-option.is-picked')!.textContent
    expect(own()).toBe('MY OWN45 on · 10 off')

    // Emptied fields count as 0, held at their least.
    fireEvent.change(focus, { target: { value: '' } })
    fireEvent.change(rest, { target: { value: '' } })
    expect(timerState()).toMatchObject({ ownFocus: 1, ownBreak: 0 })
    expect(own()).toBe('MY OWN1 on · no break')

    fireEvent.click(screen.getByRole('button', { name: 'Done' }))
    expect(container.querySelector('.focus-phase')!.textContent).toBe('FOCUS')
  })

  it('fills all four dots during the long break and starts again after it', () => {
    act(() => FocusTimer.pick('pomodoro'))
    const { container } = render(<FocusClock variant="card" />)
    const dots = () => screen.getByRole('img')
    const filled = () => dots().querySelectorAll('.is-done').length
    const bar = () => container.querySelector<HTMLElement>('.focus-track-bar')!.style.width

    runPeriod()
    expect([filled(), dots().getAttribute('aria-label')]).toEqual([1, '1 of 4 rounds before the long break'])
    for (let i = 0; i < 6; i++) runPeriod()
    expect(timerState()).toMatchObject({ phase: 'break', rounds: 4, total: 15 * minute })
    expect([filled(), dots().getAttribute('aria-label')]).toEqual([4, '4 of 4 rounds before the long break'])
    expect(container.querySelector('.focus-phase')!.textContent).toBe('BREAK · POMODORO')

    act(() => FocusTimer.start())
    advance(7.5 * minute)
    expect(bar()).toBe('50%')
    advance(7.5 * minute + 250)
    expect(root(container).classList.contains('is-ended')).toBe(true)
    expect(filled()).toBe(0)
    expect(bar()).toBe('0%')
  })
})
