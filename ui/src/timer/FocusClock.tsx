// A view of the page's focus timer. Every clock on screen reads the same
// store, so the top bar, the card and its slim form always agree.
import { type RefObject, useEffect, useId, useRef, useState } from 'react'

import { fillTemplate } from '../book/model'
import { uiStrings } from '../strings'
import {
  FocusTimer,
  formatClock,
  maxOwnBreak,
  maxOwnFocus,
  modeShortLabel,
  pickableModes,
  timeRemaining,
  useFocusTimer,
  type TimerState,
} from './timer'
import { LineIcon } from '../widgets/icons'
import './focusClock.css'

const text = uiStrings.ui.focus

export type FocusClockVariant = 'header' | 'slim' | 'card'

// Rounds shown as filled dots: the long break still shows all four.
function dotsDone(state: TimerState): number {
  return state.rounds > 0 && state.rounds % 4 === 0 && state.phase === 'break' ? 4 : state.rounds % 4
}

function lengthsText(state: TimerState, mode: (typeof pickableModes)[number]): string {
  if (mode !== 'own') return text.modes[mode].lengths
  const template = state.ownBreak === 0 ? text.noBreak : text.modes.own.lengths
  return fillTemplate(template, { focus: state.ownFocus, break: state.ownBreak })
}

export function FocusClock({ variant }: { variant: FocusClockVariant }) {
  const state = useFocusTimer()
  const remaining = timeRemaining(state)
  const clock = formatClock(remaining)
  const untouched = !state.running && remaining === state.total

  // The picker opened from this clock's digits takes the focus, and gives
  // it back to the digits when it closes from the keyboard or Done; the
  // other clocks on screen show the same picker without taking it.
  const digitsRef = useRef<HTMLButtonElement>(null)
  const pickerRef = useRef<HTMLDivElement>(null)
  const focusNext = useRef<'picker' | 'digits' | null>(null)
  useEffect(() => {
    const want = focusNext.current
    if (want === 'picker' && state.picking) {
      const picker = pickerRef.current
      ;(picker?.querySelector<HTMLElement>('.focus-mode-option.is-picked') ?? picker?.querySelector<HTMLElement>('.focus-mode-option'))?.focus()
    } else if (want === 'digits' && !state.picking) {
      digitsRef.current?.focus()
    } else return
    focusNext.current = null
  }, [state.picking])
  const closePicker = () => {
    focusNext.current = 'digits'
    FocusTimer.closePicker()
  }

  const classes = ['focus-clock', `is-${variant}`]
  if (state.ended) classes.push('is-ended')
  if (untouched) classes.push('is-untouched')
  if (state.running) classes.push('is-running')
  if (state.picking) classes.push('is-picking')

  const digits = (
    <button
      type="button"
      className="focus-digits"
      aria-label={fillTemplate(text.timeLeft, { time: clock })}
      title={text.change}
      ref={digitsRef}
      onClick={() => {
        focusNext.current = 'picker'
        FocusTimer.openPicker()
      }}
    >
      {clock}
    </button>
  )

  const controls = (
    <div className="focus-controls">
      {!untouched && (
        <button
          type="button"
          className="focus-round is-quiet"
          aria-label={text.startOver}
          title={text.startOver}
          onClick={() => FocusTimer.startOver()}
        >
          <StartOverIcon />
        </button>
      )}
      {state.running ? (
        <button
          type="button"
          className="focus-round"
          aria-label={text.pause}
          title={text.pause}
          onClick={() => FocusTimer.pause()}
        >
          <PauseIcon />
        </button>
      ) : (
        <button
          type="button"
          className="focus-round is-solid"
          aria-label={text.start}
          title={text.start}
          onClick={() => FocusTimer.start()}
        >
          <StartIcon />
        </button>
      )}
    </div>
  )

  const phase = (
    <span className="focus-phase">
      {state.phase === 'break' ? text.break : text.focus}
      {state.mode !== 'own' && (
        <>
          {' · '}
          <span className="focus-mode">{modeShortLabel(state)}</span>
        </>
      )}
    </span>
  )

  let body
  if (variant === 'header') {
    body = (
      <>
        {digits}
        {controls}
        {state.picking && (
          <div className="focus-dropdown">
            <Picker state={state} pickerRef={pickerRef} onClose={closePicker} />
          </div>
        )}
      </>
    )
  } else if (state.picking) {
    body = <Picker state={state} pickerRef={pickerRef} onClose={closePicker} />
  } else if (variant === 'slim') {
    body = (
      <>
        {phase}
        {digits}
        {controls}
      </>
    )
  } else {
    const done = dotsDone(state)
    const progress = state.total === 0 ? 0 : (1 - remaining / state.total) * 100
    body = (
      <>
        <div className="focus-card-head">
          {phase}
          {state.mode === 'pomodoro' && (
            <span className="focus-dots" role="img" aria-label={fillTemplate(text.rounds, { n: done })}>
              {[0, 1, 2, 3].map((i) => (
                <span key={i} className={i < done ? 'focus-dot is-done' : 'focus-dot'} />
              ))}
            </span>
          )}
        </div>
        <div className="focus-card-main">
          {digits}
          {controls}
        </div>
        <div className="focus-track" aria-hidden="true">
          <div className="focus-track-bar" style={{ width: `${progress}%` }} />
        </div>
      </>
    )
  }

  return <div className={classes.join(' ')}>{body}</div>
}

type PickerProps = { state: TimerState; pickerRef: RefObject<HTMLDivElement | null>; onClose: () => void }

function Picker({ state, pickerRef, onClose }: PickerProps) {
  return (
    <div
      className="focus-picker"
      ref={pickerRef}
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return
        event.stopPropagation()
        onClose()
      }}
    >
      <div className="focus-picker-head">
        <span className="focus-phase">{text.title}</span>
        <button type="button" className="focus-done" onClick={onClose}>
          {text.done}
        </button>
      </div>
      <div className="focus-modes">
        {pickableModes.map((mode) => {
          const picked = state.mode === mode
          return (
            <button
              key={mode}
              type="button"
              className={picked ? 'focus-mode-option is-picked' : 'focus-mode-option'}
              aria-pressed={picked}
              onClick={() => FocusTimer.pick(mode)}
            >
              <span className="focus-mode-name">{text.modes[mode].name}</span>
              <span className="focus-mode-lengths">{lengthsText(state, mode)}</span>
            </button>
          )
        })}
      </div>
      {state.mode === 'own' && (
        <div className="focus-own">
          <OwnField which="focus" label={text.ownFocus} value={state.ownFocus} least={1} most={maxOwnFocus} />
          <OwnField which="break" label={text.ownBreak} value={state.ownBreak} least={0} most={maxOwnBreak} />
        </div>
      )}
    </div>
  )
}

// While the writer is typing, the field keeps their text (an emptied field
// would otherwise jump straight back to the held minimum); the store gets
// every change at once, and the field shows the stored value again on leaving.
function OwnField(props: { which: 'focus' | 'break'; label: string; value: number; least: number; most: number }) {
  const id = useId()
  const [draft, setDraft] = useState<string | null>(null)
  return (
    <span className="focus-own-field">
      <label htmlFor={id}>{props.label}</label>
      <input
        id={id}
        type="number"
        inputMode="numeric"
        min={props.least}
        max={props.most}
        step={1}
        value={draft ?? String(props.value)}
        onChange={(event) => {
          setDraft(event.target.value)
          FocusTimer.setOwn(props.which, Number(event.target.value))
        }}
        onBlur={() => setDraft(null)}
      />
      <span>{text.minutes}</span>
    </span>
  )
}

function StartOverIcon() {
  return (
    <LineIcon size={18} width={2} className="focus-icon">
      <path d="M4 12a8 8 0 1 0 2.34-5.66" />
      <path d="M6.34 2.34v4h4" />
    </LineIcon>
  )
}

function PauseIcon() {
  return (
    <LineIcon size={18} width={2} className="focus-icon">
      <path d="M9 5v14" />
      <path d="M15 5v14" />
    </LineIcon>
  )
}

function StartIcon() {
  return (
    <LineIcon size={18} width={2} className="focus-icon">
      <path d="M8 5l11 7-11 7z" />
    </LineIcon>
  )
}
