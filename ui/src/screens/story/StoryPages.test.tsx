// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import type { Story } from '../../book/model'
import { uiStrings } from '../../strings'
import { StoryPages } from './StoryPages'

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

const steps = uiStrings.story.steps
const story = (sentence = '', twoSentences = '', paragraph = ''): Story => ({ sentence, twoSentences, paragraph, firstLine: '' })

function setup(initial: Story, step: number) {
  const props = { onChange: vi.fn(), onStep: vi.fn(), onTab: vi.fn(), onDone: vi.fn() }
  const view = render(<StoryPages story={initial} step={step} builtPages={[1, 2, 3, 4, 5]} {...props} />)
  const rerender = (next: Story, nextStep: number) =>
    view.rerender(<StoryPages story={next} step={nextStep} builtPages={[1, 2, 3, 4, 5]} {...props} />)
  const section = (i: number) => view.container.querySelector<HTMLElement>(`.story-step[data-step="${i}"]`)!
  const part = (i: number, selector: string) => section(i).querySelector<HTMLElement>(selector)!
  const field = (i: number) => part(i, '.story-textarea') as HTMLTextAreaElement
  const nutshell = () => view.container.querySelector<HTMLTextAreaElement>('#story-nutshell')!
  return { ...props, view, rerender, section, part, field, nutshell }
}

describe('the stepper', () => {
  it('marks steps done, open and ahead, with their dots, folds and tab order', () => {
    const page = setup(story('One sentence.', '', ''), 1)
    expect([0, 1, 2].map((i) => page.section(i).className)).toEqual([
      'story-step is-done',
      'story-step is-open',
      'story-step is-ahead',
    ])
    expect([0, 1, 2].map((i) => page.part(i, '.story-dot').textContent)).toEqual(['✓', '2', '3'])
    expect(page.view.container.querySelector('.story-rail-marker')!.textContent).toBe('2')

    const folds = (i: number) => Array.from(page.section(i).querySelectorAll('.story-fold'), (fold) => fold.getAttribute('data-shown'))
    expect([0, 1, 2].map(folds)).toEqual([
      ['true', 'false', 'false'],
      ['false', 'false', 'true'],
      ['false', 'true', 'false'],
    ])

    const label = (i: number) => page.part(i, '.story-step-label') as HTMLButtonElement
    expect([0, 1, 2].map((i) => label(i).disabled)).toEqual([false, true, false])
    expect(label(0).title).toBe('Click to change')
    expect(label(2).title).toBe('')
    expect(page.part(0, '.story-step-done').textContent).toBe('One sentence.')
    expect(page.part(0, '.story-step-done').tabIndex).toBe(0)
    expect(page.part(2, '.story-step-done').tabIndex).toBe(-1)
    expect(page.part(2, '.story-step-hint').tabIndex).toBe(0)
    expect(page.part(2, '.story-step-hint').textContent).toBe(steps[2].hint)
    expect(page.part(0, '.story-step-hint').tabIndex).toBe(-1)

    expect([0, 1, 2].map((i) => [page.field(i).readOnly, page.field(i).tabIndex, page.field(i).id])).toEqual([
      [true, -1, ''],
      [false, 0, 'story-step'],
      [true, -1, ''],
    ])
    expect(screen.getByLabelText(steps[1].prompt)).toBe(page.field(1))
    expect(page.field(1).placeholder).toBe(steps[1].placeholder)
    expect(page.part(1, '.story-keep-going').textContent).toBe('Keep going')
    expect(page.part(1, '.story-keep-going').tabIndex).toBe(0)
    expect(page.part(0, '.story-keep-going').tabIndex).toBe(-1)
    expect(page.section(2).querySelector('.story-keep-going')).toBeNull()
  })

  it('shows a done step’s hint when its text is blank, and nothing for the first step', () => {
    const page = setup(story('  ', '   ', ''), 2)
    expect(page.part(0, '.story-step-done').textContent).toBe('')
    expect(page.part(1, '.story-step-done').textContent).toBe(steps[1].hint)
  })

  it('keeps the open step’s folded-away label as it was while the step is typed in, and shows the new text once it is done', () => {
    const page = setup(story('One.'), 0)
    const label = () => page.part(0, '.story-step-done').textContent
    expect(label()).toBe('One.')
    page.rerender(story('One. Two.'), 0)
    expect(label()).toBe('One.')
    page.rerender(story('One. Two.'), 1)
    expect(label()).toBe('One. Two.')
  })

  it('hands each typed text on under its step’s key', () => {
    const page = setup(story('A.', '', ''), 0)
    fireEvent.change(page.field(0), { target: { value: 'A. More' } })
    expect(page.onChange).toHaveBeenLastCalledWith({ sentence: 'A. More' })
  })
})

describe('moving to a step', () => {
  it.each([
    // story, open step, the step moved to, by, the fill handed to onChange
    ['an empty next step gets the sentence and a space', story('One.'), 0, 1, '.story-step-label', { twoSentences: 'One. ' }],
    ['a blank next step counts as empty', story('One.', '  \n'), 0, 1, '.story-step-hint', { twoSentences: 'One. ' }],
    ['the paragraph from the sentence over a blank step', story('One.'), 0, 2, '.story-step-hint', { paragraph: 'One. ' }],
    ['the paragraph from the nearest earlier step', story('One.', ' One. Two. '), 1, 2, '.story-step-label', { paragraph: 'One. Two. ' }],
    ['nothing to fill from', story(), 0, 1, '.story-step-label', null],
    ['a later step with text keeps it', story('One.', 'Kept.'), 0, 1, '.story-step-label', null],
    ['moving back to a done step fills nothing', story('One.'), 2, 0, '.story-step-done', null],
    ['moving back to a blank done step fills nothing', story('One.'), 2, 1, '.story-step-done', null],
    ['moving back by its label fills nothing', story('One.'), 1, 0, '.story-step-label', null],
  ])('%s', (_case, initial, open, target, by, fill) => {
    const page = setup(initial, open)
    fireEvent.click(page.part(target, by))
    if (fill) expect(page.onChange).toHaveBeenCalledExactlyOnceWith(fill)
    else expect(page.onChange).not.toHaveBeenCalled()
    expect(page.onStep).toHaveBeenCalledExactlyOnceWith(target)
  })

  it('does nothing for the open step', () => {
    const page = setup(story('One.'), 1)
    fireEvent.click(page.part(1, '.story-step-label'))
    expect(page.onStep).not.toHaveBeenCalled()
    expect(page.onChange).not.toHaveBeenCalled()
  })

  it('advances with Ctrl+Enter or Meta+Enter, and leaves for the cast from the paragraph', () => {
    const page = setup(story('One.'), 0)
    expect(fireEvent.keyDown(page.field(0), { key: 'Enter', ctrlKey: true })).toBe(false)
    expect(page.onChange).toHaveBeenCalledWith({ twoSentences: 'One. ' })
    expect(page.onStep).toHaveBeenLastCalledWith(1)

    page.rerender(story('One.', 'One. Two.'), 1)
    fireEvent.keyDown(page.field(1), { key: 'Enter', metaKey: true })
    expect(page.onStep).toHaveBeenLastCalledWith(2)
    expect(page.onDone).not.toHaveBeenCalled()

    page.rerender(story('One.', 'One. Two.', 'One. Two. '), 2)
    expect(fireEvent.keyDown(page.field(2), { key: 'Enter', ctrlKey: true })).toBe(false)
    expect(page.onDone).toHaveBeenCalledOnce()
    expect(page.onStep).toHaveBeenCalledTimes(2)
  })

  it('lets a plain Enter make a line break', () => {
    const page = setup(story('One.'), 2)
    expect(fireEvent.keyDown(page.field(2), { key: 'Enter' })).toBe(true)
    expect(fireEvent.keyDown(page.field(2), { key: 'Enter', shiftKey: true })).toBe(true)
    expect(page.onDone).not.toHaveBeenCalled()
  })

  it('keeps going from the button, and meets the cast from the next button', () => {
    const page = setup(story('One.', 'One. Two.'), 1)
    fireEvent.click(page.part(1, '.story-keep-going'))
    expect(page.onStep).toHaveBeenLastCalledWith(2)
    fireEvent.click(screen.getByRole('button', { name: 'Meet the cast' }))
    expect(page.onDone).toHaveBeenCalledOnce()
  })
})

describe('the focus', () => {
  it('goes to the open step’s field without scrolling, the caret at the end', () => {
    const focus = vi.spyOn(HTMLTextAreaElement.prototype, 'focus')
    const page = setup(story('One.', 'One. Two.'), 0)
    expect(document.activeElement).toBe(page.field(0))
    expect(focus).toHaveBeenLastCalledWith({ preventScroll: true })
    expect([page.field(0).selectionStart, page.field(0).selectionEnd]).toEqual([4, 4])

    page.rerender(story('One.', 'One. Two. '), 1)
    expect(document.activeElement).toBe(page.field(1))
    expect([page.field(1).selectionStart, page.field(1).selectionEnd]).toEqual([10, 10])
  })
})

describe('the nutshell', () => {
  it.each([
    [story(), 0, ''],
    [story('One.'), 0, ''],
    [story('One.', 'One. Two.'), 1, ' is-two'],
    [story('One.', 'One. Two.', 'A paragraph.'), 2, ' is-paragraph'],
    [story('One.', '', 'A paragraph.'), 2, ' is-paragraph'],
    [story('One.', 'One. Two.', '   '), 1, ' is-two'],
  ])('%j shows step %i', (shown, step, modifier) => {
    const page = setup(shown, 0)
    const keys = ['sentence', 'twoSentences', 'paragraph'] as const
    expect(page.nutshell().value).toBe(shown[keys[step]])
    expect(page.nutshell().className).toBe(`story-sentence${modifier}`)
    expect(page.nutshell().placeholder).toBe('Your synopsis will show up here as you write it.')
    fireEvent.change(page.nutshell(), { target: { value: 'Edited.' } })
    expect(page.onChange).toHaveBeenLastCalledWith({ [keys[step]]: 'Edited.' })
  })

  it('stays on its step while focused, and moves on after', () => {
    const page = setup(story('One.', 'One. Two.', 'One. Two. Three.'), 2)
    fireEvent.focus(page.nutshell())
    page.rerender(story('One.', 'One. Two.', ''), 2)
    expect(page.nutshell().value).toBe('')
    expect(page.nutshell().className).toBe('story-sentence is-paragraph')
    fireEvent.change(page.nutshell(), { target: { value: 'New.' } })
    expect(page.onChange).toHaveBeenLastCalledWith({ paragraph: 'New.' })
    fireEvent.blur(page.nutshell())
    expect(page.nutshell().value).toBe('One. Two.')
    expect(page.nutshell().className).toBe('story-sentence is-two')
    expect(screen.getByLabelText('IN A NUTSHELL')).toBe(page.nutshell())
  })
})

describe('the nutshell while a step is typed in', () => {
  // Keys every 100 ms into the open step, each a new story.
  function typeInto(page: ReturnType<typeof setup>, from: string, text: string, step: number) {
    let typed = from
    for (const letter of text) {
      typed += letter
      page.rerender(story(typed), step)
      act(() => vi.advanceTimersByTime(100))
    }
    return typed
  }

  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('takes the new text once the typing rests, and at least once a second', () => {
    const page = setup(story('A keeper'), 0)
    const typed = typeInto(page, 'A keeper', ' counts', 0)
    // 700 ms of keys 100 ms apart: the text shown is the one before them.
    expect(page.nutshell().value).toBe('A keeper')
    act(() => vi.advanceTimersByTime(150))
    expect(page.nutshell().value).toBe(typed)

    const longer = typeInto(page, typed, ' ships at dusk', 0)
    // Fourteen keys: the nutshell caught up within the first second and
    // again once the typing rested.
    expect(page.nutshell().value).not.toBe(longer)
    act(() => vi.advanceTimersByTime(150))
    expect(page.nutshell().value).toBe(longer)
  })

  it('catches up a second after it fell behind, however fast the keys come', () => {
    const page = setup(story('A'), 0)
    let typed = 'A'
    const shown: string[] = []
    for (let key = 0; key < 30; key++) {
      typed += 'a'
      page.rerender(story(typed), 0)
      act(() => vi.advanceTimersByTime(50))
      shown.push(page.nutshell().value)
    }
    // After 1,000 ms (20 keys) it shows what had been typed by then.
    expect(shown[18]).toBe('A')
    expect(shown[19]).toBe(`A${'a'.repeat(20)}`)
    expect(shown[29]).toBe(`A${'a'.repeat(20)}`)
  })

  it('shows another step at once, and its own typing at once', () => {
    const page = setup(story('One.'), 1)
    page.rerender(story('One.', 'One. T'), 1)
    expect(page.nutshell().value).toBe('One. T')
    expect(page.nutshell().className).toBe('story-sentence is-two')
    fireEvent.focus(page.nutshell())
    page.rerender(story('One.', 'One. Tw'), 1)
    expect(page.nutshell().value).toBe('One. Tw')
    fireEvent.blur(page.nutshell())
    page.rerender(story('One.', 'One. Two'), 1)
    expect(page.nutshell().value).toBe('One. Tw')
    act(() => vi.advanceTimersByTime(250))
    expect(page.nutshell().value).toBe('One. Two')
  })
})

describe('the rail', () => {
  let frames: Map<number, FrameRequestCallback>
  let now: number
  let observers: { callback: ResizeObserverCallback; disconnect: ReturnType<typeof vi.fn>; target?: Element }[]
  let centres: number[]
  let reducedMotion: boolean

  beforeEach(() => {
    frames = new Map()
    now = 1000
    observers = []
    centres = [12, 112, 212]
    reducedMotion = false
    let next = 1
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      frames.set(next, callback)
      return next++
    })
    vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id))
    vi.spyOn(performance, 'now').mockImplementation(() => now)
    vi.stubGlobal(
      'matchMedia',
      vi.fn((query: string) => ({ matches: reducedMotion && query === '(prefers-reduced-motion: reduce)' })),
    )
    vi.stubGlobal(
      'ResizeObserver',
      class {
        disconnect = vi.fn()
        own: (typeof observers)[number]
        constructor(callback: ResizeObserverCallback) {
          this.own = { callback, disconnect: this.disconnect }
          observers.push(this.own)
        }
        observe(target: Element) {
          this.own.target = target
        }
        unobserve() {}
      },
    )
    // Each dot is 24 px high and stands at its centre minus 12; the
    // container's top is at 0.
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const step = this.classList.contains('story-dot') ? Number(this.closest('.story-step')!.getAttribute('data-step')) : -1
      const top = step >= 0 ? centres[step] - 12 : 0
      return { top, height: step >= 0 ? 24 : 0, bottom: top, left: 0, right: 0, width: 0, x: 0, y: top, toJSON() {} } as DOMRect
    })
  })

  const rail = (page: ReturnType<typeof setup>) => {
    const style = (name: string) => page.view.container.querySelector<HTMLElement>(`.story-rail-${name}`)!.style
    return {
      line: [style('line').top, style('line').height],
      fill: [style('fill').top, style('fill').height],
      marker: style('marker').top,
    }
  }

  const railObservers = () => observers.filter((observer) => observer.target?.classList.contains('story-steps'))

  const runFrame = (at: number) => {
    now = at
    const pending = [...frames.entries()]
    frames.clear()
    act(() => pending.forEach(([, callback]) => callback(at)))
  }

  it('glides to the new step over 450 ms with the ease-in-out, then stops', () => {
    const page = setup(story('One.'), 0)
    expect(rail(page)).toEqual({ line: ['12px', '200px'], fill: ['12px', '0px'], marker: '12px' })
    expect(frames.size).toBe(0)

    page.rerender(story('One.', 'One. '), 1)
    expect(rail(page).marker).toBe('12px')
    // ease(0.25) = 0.125, ease(0.5) = 0.5, ease(0.75) = 0.875, ease(0.9) = 0.98, ease(1) = 1
    const expected = [
      [112.5, 24.5],
      [225, 62],
      [337.5, 99.5],
      [405, 110],
      [450, 112],
    ]
    for (const [elapsed, marker] of expected) {
      runFrame(1000 + elapsed)
      expect(parseFloat(rail(page).marker)).toBeCloseTo(marker, 6)
      expect(parseFloat(rail(page).fill[1])).toBeCloseTo(marker - 12, 6)
    }
    expect(frames.size).toBe(0)
  })

  it('glides from where it was to where the open dot is now, while the folds move the dots', () => {
    const page = setup(story('One.', 'One. Two.'), 1)
    page.rerender(story('One.', 'One. Two.'), 0)
    // The first step's fold opens and pushes the dots below it down; the
    // first dot stays.
    centres = [12, 150, 250]
    runFrame(1225)
    expect(rail(page)).toEqual({ line: ['12px', '238px'], fill: ['12px', '50px'], marker: '62px' })

    page.rerender(story('One.', 'One. Two.'), 1)
    centres = [12, 100, 200]
    runFrame(1225 + 225)
    expect(rail(page).marker).toBe('56px')
  })

  it('jumps at once when the user prefers reduced motion', () => {
    reducedMotion = true
    const page = setup(story('One.'), 0)
    page.rerender(story('One.', 'One. '), 2)
    expect(rail(page).marker).toBe('212px')
    expect(frames.size).toBe(0)
  })

  it('follows a change of the story through the size observer, without measuring while typing', () => {
    const page = setup(story('One.'), 1)
    const [observer] = railObservers()
    centres = [12, 130, 230]
    page.rerender(story('One.', 'One. Two.'), 1)
    // A keystroke alone measures nothing: the page lays itself out once per
    // frame, and the observer then finds the column's new size.
    expect(observer.disconnect).not.toHaveBeenCalled()
    act(() => observer.callback([], {} as ResizeObserver))
    expect(rail(page)).toEqual({ line: ['12px', '218px'], fill: ['12px', '118px'], marker: '130px' })
    expect(frames.size).toBe(0)
  })

  it('puts the marker back on its dot when the page changes size, unless it is gliding', () => {
    const page = setup(story('One.'), 1)
    const [observer] = railObservers()
    centres = [12, 140, 240]
    act(() => observer.callback([], {} as ResizeObserver))
    expect(rail(page).marker).toBe('140px')

    page.rerender(story('One.'), 2)
    expect(observer.disconnect).toHaveBeenCalled()
    const gliding = railObservers()[1]
    centres = [12, 140, 300]
    act(() => gliding.callback([], {} as ResizeObserver))
    expect(rail(page).marker).toBe('140px')
  })

  it('cancels the glide and the observer on leaving the page', () => {
    const page = setup(story('One.'), 0)
    page.rerender(story('One.', 'One. '), 1)
    expect(frames.size).toBe(1)
    page.view.unmount()
    expect(frames.size).toBe(0)
    expect(railObservers()).toHaveLength(2)
    expect(railObservers().every((observer) => observer.disconnect.mock.calls.length > 0)).toBe(true)
  })
})
