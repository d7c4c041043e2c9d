import { type KeyboardEvent, useEffect, useLayoutEffect, useRef, useState } from 'react'

import type { Story } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { GrowingTextarea } from '../../widgets/GrowingTextarea'
import { ArrowDownIcon } from '../../widgets/icons'
import { InsidePages } from '../../widgets/InsidePages'
import { nutshellStep, storyKeys } from '../../book/story'
import { nutshellWait, railEase } from './storyMotion'
import './story.css'

export type StoryPagesProps = {
  story: Story
  step: number
  onChange: (patch: Partial<Story>) => void
  onStep: (step: number) => void
  onTab: (page: number) => void
  builtPages: readonly number[]
  onDone: () => void
}

const railMove = 450

function prefersReducedMotion(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches
}

type Rail = {
  dots: HTMLElement[]
  line: HTMLElement
  fill: HTMLElement
  marker: HTMLElement
  centre: (element: HTMLElement) => number
}

function findRail(container: HTMLElement): Rail | null {
  const dots = Array.from(container.querySelectorAll<HTMLElement>('.story-dot'))
  const line = container.querySelector<HTMLElement>('.story-rail-line')
  const fill = container.querySelector<HTMLElement>('.story-rail-fill')
  const marker = container.querySelector<HTMLElement>('.story-rail-marker')
  if (dots.length !== storyKeys.length || !line || !fill || !marker) return null
  const centre = (element: HTMLElement) => {
    const box = element.getBoundingClientRect()
    return box.top - container.getBoundingClientRect().top + box.height / 2
  }
  return { dots, line, fill, marker, centre }
}

function placeRail({ dots, line, fill, marker, centre }: Rail, y: number) {
  const first = centre(dots[0])
  line.style.top = `${first}px`
  line.style.height = `${centre(dots[dots.length - 1]) - first}px`
  fill.style.top = `${first}px`
  fill.style.height = `${Math.max(0, y - first)}px`
  marker.style.top = `${y}px`
}

// The nutshell's text. While the writer types in a step, the nutshell takes
// the new text once the typing rests (and at least once a second): drawn
// with every key, a second frame for each keystroke would let a fast
// writer's keys queue up. Another step, or the nutshell typed into itself,
// shows at once.
function useRestingText(step: number, text: string, live: boolean): string {
  const [rested, setRested] = useState({ step, text })
  const staleSince = useRef<number | null>(null)
  const now = live || rested.step !== step
  if (now && (rested.step !== step || rested.text !== text)) setRested({ step, text })
  useEffect(() => {
    if (rested.text === text) {
      staleSince.current = null
      return
    }
    staleSince.current ??= Date.now()
    const timer = setTimeout(() => setRested({ step, text }), nutshellWait(staleSince.current, Date.now()))
    return () => clearTimeout(timer)
  }, [step, text, rested])
  return now ? text : rested.text
}

// A text that keeps what it showed for as long as it is held: a done step's
// label, folded away while its step is open, keeps the step's text as it was
// when the step opened, since a label taking every key would lay out and
// repaint the fold above the field with each one.
function HeldWhile({ held, text }: { held: boolean; text: string }) {
  const shown = useRef(text)
  if (!held) shown.current = text
  return shown.current
}

// The left page tells the story in three growing steps; the right page shows
// the most developed one "in a nutshell".
export function StoryPages({ story, step, onChange, onStep, onTab, builtPages, onDone }: StoryPagesProps) {
  const open = step === 1 || step === 2 ? step : 0
  // A book from elsewhere may hold anything in a step: it shows as its text.
  const texts = storyKeys.map((key) => shownText(story[key]))
  const steps = uiStrings.story.steps
  const strings = uiStrings.ui.story

  const container = useRef<HTMLDivElement | null>(null)
  const fields = useRef<(HTMLTextAreaElement | null)[]>([])
  const railStep = useRef<number | null>(null)
  const [pinned, setPinned] = useState<number | null>(null)

  const moveTo = (target: number) => {
    if (target === open) return
    if (target > open && texts[target].trim() === '') {
      const earlier = texts
        .slice(0, target)
        .map((text) => text.trim())
        .filter((text) => text !== '')
      const nearest = earlier[earlier.length - 1]
      if (nearest !== undefined) onChange({ [storyKeys[target]]: `${nearest} ` })
    }
    onStep(target)
  }

  const advance = () => {
    if (open === storyKeys.length - 1) onDone()
    else moveTo(open + 1)
  }

  const onFieldKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault()
      advance()
    }
  }

  // The open step's field takes the focus, with the caret at its end.
  useLayoutEffect(() => {
    const field = fields.current[open]
    if (!field) return
    field.focus({ preventScroll: true })
    const end = field.value.length
    field.setSelectionRange(end, end)
  }, [open])

  // The rail: a line from the first dot to the last, filled down to the
  // marker, which glides to the open step's dot.
  useLayoutEffect(() => {
    const box = container.current
    const rail = box && findRail(box)
    if (!box || !rail) return
    const target = () => rail.centre(rail.dots[open])
    const previous = railStep.current
    railStep.current = open
    let frame = 0
    let moving = false
    if (previous === null || previous === open || prefersReducedMotion()) {
      placeRail(rail, target())
    } else {
      const from = rail.centre(rail.dots[previous])
      const start = performance.now()
      moving = true
      const tick = (now: number) => {
        const p = Math.min(1, Math.max(0, (now - start) / railMove))
        placeRail(rail, from + (target() - from) * railEase(p))
        if (p < 1) frame = requestAnimationFrame(tick)
        else moving = false
      }
      tick(start)
    }
    // The folds open and close while the marker glides, moving the dots:
    // each frame aims at where the open step's dot is now. At rest, a
    // change of size puts the marker back on that dot; that is also how a
    // change of the story reaches the rail, in the frame's own layout pass,
    // so that a keystroke in a long text never waits for a measurement.
    const observer =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            if (!moving) placeRail(rail, target())
          })
    observer?.observe(box)
    return () => {
      cancelAnimationFrame(frame)
      observer?.disconnect()
    }
  }, [open])

  const shown = pinned ?? nutshellStep(story)
  const nutshellText = useRestingText(shown, texts[shown], pinned !== null)
  const nutshellClass = `story-sentence${shown === 1 ? ' is-two' : shown === 2 ? ' is-paragraph' : ''}`

  const stepper = (
    <div className="story-steps" ref={container}>
      <div className="story-rail-line" aria-hidden="true" />
      <div className="story-rail-fill" aria-hidden="true" />
      <div className="story-rail-marker" aria-hidden="true">
        {open + 1}
      </div>
      {steps.map((entry, i) => {
        const done = i < open
        const isOpen = i === open
        const ahead = i > open
        const text = texts[i]
        return (
          <section
            key={entry.label}
            className={`story-step ${done ? 'is-done' : isOpen ? 'is-open' : 'is-ahead'}`}
            data-step={i}
          >
            <div className="story-dot" aria-hidden="true">
              {done ? '✓' : i + 1}
            </div>
            <button
              type="button"
              className="story-step-label"
              disabled={isOpen}
              title={done ? strings.reopen : undefined}
              onClick={() => moveTo(i)}
            >
              {entry.label}
            </button>
            <div className="story-fold" data-shown={done} inert={!done}>
              <button
                type="button"
                className="story-step-done"
                tabIndex={done ? 0 : -1}
                title={strings.reopen}
                onClick={() => moveTo(i)}
              >
                <HeldWhile held={isOpen} text={text.trim() === '' ? entry.hint : text.trim()} />
              </button>
            </div>
            <div className="story-fold" data-shown={ahead} inert={!ahead}>
              <button type="button" className="story-step-hint" tabIndex={ahead ? 0 : -1} onClick={() => moveTo(i)}>
                {entry.hint}
              </button>
            </div>
            <div className="story-fold story-open" data-shown={isOpen} inert={!isOpen}>
              <div className="story-open-inner">
                <label className="story-prompt" htmlFor={isOpen ? 'story-step' : undefined}>
                  {entry.prompt}
                </label>
                <GrowingTextarea
                  ref={(field) => {
                    fields.current[i] = field
                  }}
                  id={isOpen ? 'story-step' : undefined}
                  className="story-textarea"
                  placeholder={entry.placeholder}
                  value={text}
                  readOnly={!isOpen}
                  tabIndex={isOpen ? 0 : -1}
                  onChange={(value) => onChange({ [storyKeys[i]]: value })}
                  onKeyDown={onFieldKey}
                />
                {i < storyKeys.length - 1 && (
                  <div className="story-keep">
                    <button type="button" className="story-keep-going" tabIndex={isOpen ? 0 : -1} onClick={advance}>
                      {strings.keepGoing}
                      <ArrowDownIcon size={16} />
                    </button>
                  </div>
                )}
              </div>
            </div>
          </section>
        )
      })}
    </div>
  )

  const nutshell = (
    <>
      <label className="eyebrow" htmlFor="story-nutshell">
        {strings.nutshellEyebrow}
      </label>
      <textarea
        id="story-nutshell"
        className={nutshellClass}
        placeholder={strings.nutshellEmpty}
        value={nutshellText}
        onFocus={() => setPinned(shown)}
        onBlur={() => setPinned(null)}
        onChange={(event) => onChange({ [storyKeys[shown]]: event.target.value })}
      />
    </>
  )

  return (
    <InsidePages
      page={1}
      onTab={onTab}
      builtPages={builtPages}
      left={stepper}
      right={nutshell}
      next={{ label: strings.toCast, onClick: onDone }}
    />
  )
}
