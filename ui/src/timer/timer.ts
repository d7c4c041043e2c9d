// The page's one focus timer: focus and break periods counted down, shared
// by every clock on screen, running on while the writer moves about.
import { useSyncExternalStore } from 'react'

import { uiStrings } from '../strings'

export type FocusMode = 'standard' | 'pomodoro' | 'ninety' | 'own'
export const focusModes: readonly FocusMode[] = ['standard', 'pomodoro', 'ninety', 'own']
export const pickableModes = ['pomodoro', 'ninety', 'own'] as const

export type FocusSettings = { mode: FocusMode; ownFocus: number; ownBreak: number }

export type TimerState = FocusSettings & {
  phase: 'focus' | 'break'
  running: boolean
  endsAt: number
  left: number
  total: number
  rounds: number
  ended: boolean
  picking: boolean
}

export const minute = 60_000
export const tickInterval = 250
export const endFlash = 6_000
export const maxOwnFocus = 240
export const maxOwnBreak = 120
export const focusStorageKey = 'velloquine.focus'

const defaults: FocusSettings = { mode: 'standard', ownFocus: 20, ownBreak: 0 }

export function focusLengths(settings: FocusSettings, rounds: number): { focus: number; break: number } {
  switch (settings.mode) {
    case 'pomodoro':
      return { focus: 25, break: rounds > 0 && rounds % 4 === 0 ? 15 : 5 }
    case 'ninety':
      return { focus: 90, break: 20 }
    case 'own':
      return { focus: settings.ownFocus, break: settings.ownBreak }
    default:
      return { focus: 20, break: 5 }
  }
}

export function clampMinutes(value: unknown, most: number, least = 1): number {
  const rounded = Math.round(Number(value))
  if (!Number.isFinite(rounded)) return least
  return Math.min(most, Math.max(least, rounded))
}

export function loadFocusSettings(): FocusSettings {
  let stored: unknown
  try {
    const text = window.localStorage.getItem(focusStorageKey)
    if (text === null) return { ...defaults }
    stored = JSON.parse(text)
  } catch {
    return { ...defaults }
  }
  if (!stored) return { ...defaults }
  const record = (typeof stored === 'object' ? stored : {}) as Record<string, unknown>
  const mode = focusModes.includes(record.mode as FocusMode) ? (record.mode as FocusMode) : 'standard'
  // Only a missing length takes the default; any stored value, null
  // included, goes through the clamp.
  const given = (key: string, fallback: number) =>
    Object.prototype.hasOwnProperty.call(record, key) ? record[key] : fallback
  return {
    mode,
    ownFocus: clampMinutes(given('ownFocus', 20), maxOwnFocus, 1),
    ownBreak: clampMinutes(given('ownBreak', 0), maxOwnBreak, 0),
  }
}

export function saveFocusSettings(state: FocusSettings): void {
  try {
    window.localStorage.setItem(
      focusStorageKey,
      JSON.stringify({ mode: state.mode, ownFocus: state.ownFocus, ownBreak: state.ownBreak }),
    )
  } catch {
    // Without storage the timer simply forgets its settings.
  }
}

export function freshTimerState(settings: FocusSettings): TimerState {
  const total = focusLengths(settings, 0).focus * minute
  return {
    mode: settings.mode,
    ownFocus: settings.ownFocus,
    ownBreak: settings.ownBreak,
    phase: 'focus',
    running: false,
    endsAt: 0,
    left: total,
    total,
    rounds: 0,
    ended: false,
    picking: false,
  }
}

export function timeRemaining(state: TimerState, now = Date.now()): number {
  return state.running ? Math.max(0, state.endsAt - now) : state.left
}

export function formatClock(milliseconds: number): string {
  const seconds = Math.ceil(milliseconds / 1000)
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${pad(Math.floor(seconds / 60))}:${pad(seconds % 60)}`
}

export function modeShortLabel(state: FocusSettings): string {
  if (state.mode === 'standard') return uiStrings.ui.focus.standard.short
  return uiStrings.ui.focus.modes[state.mode].short
}

// The store.
let state: TimerState = freshTimerState(typeof window === 'undefined' ? defaults : loadFocusSettings())
const listeners = new Set<() => void>()
let tick: ReturnType<typeof setInterval> | null = null
let flash: ReturnType<typeof setTimeout> | null = null

export function timerState(): TimerState {
  return state
}

export function subscribeTimer(listener: () => void): () => void {
  listeners.add(listener)
  return () => listeners.delete(listener)
}

export function setTimerState(next: TimerState): void {
  state = next
  for (const listener of [...listeners]) listener()
  if (state.running && tick === null) tick = setInterval(tickTimer, tickInterval)
  if (!state.running && tick !== null) {
    clearInterval(tick)
    tick = null
  }
}

export function tickTimer(): void {
  if (!state.running) return
  if (Date.now() < state.endsAt) {
    setTimerState({ ...state })
    return
  }
  const rounds = state.phase === 'focus' ? state.rounds + 1 : state.rounds
  const lengths = focusLengths(state, rounds)
  const phase = state.phase === 'focus' && lengths.break > 0 ? 'break' : 'focus'
  const total = (phase === 'break' ? lengths.break : lengths.focus) * minute
  setTimerState({ ...state, phase, rounds, total, left: total, running: false, endsAt: 0, ended: true })
  if (flash !== null) clearTimeout(flash)
  flash = setTimeout(() => {
    flash = null
    setTimerState({ ...state, ended: false })
  }, endFlash)
}

function restartWith(settings: FocusSettings): void {
  const next = { ...freshTimerState(settings), picking: state.picking }
  saveFocusSettings(next)
  setTimerState(next)
}

export const FocusTimer = {
  start(): void {
    setTimerState({ ...state, running: true, endsAt: Date.now() + state.left, ended: false, picking: false })
  },
  pause(): void {
    setTimerState({ ...state, running: false, left: timeRemaining(state), endsAt: 0 })
  },
  startOver(): void {
    setTimerState({ ...state, running: false, left: state.total, endsAt: 0, ended: false })
  },
  openPicker(): void {
    setTimerState({ ...state, running: false, left: timeRemaining(state), endsAt: 0, picking: true })
  },
  closePicker(): void {
    setTimerState({ ...state, picking: false })
  },
  pick(mode: FocusMode): void {
    restartWith({ ...state, mode })
  },
  setOwn(which: 'focus' | 'break', minutes: number): void {
    if (which === 'focus') restartWith({ ...state, mode: 'own', ownFocus: clampMinutes(minutes, maxOwnFocus) })
    else restartWith({ ...state, mode: 'own', ownBreak: clampMinutes(minutes, maxOwnBreak, 0) })
  },
}

export function useFocusTimer(): TimerState {
  return useSyncExternalStore(subscribeTimer, timerState, timerState)
}
