// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { type BookDocument, type CastMember, newBook, newCastMember, newMoodPicture } from '../../book/model'
import { FocusTimer, freshTimerState, setTimerState } from '../../timer/timer'
import { type ExpandRequest, FocusWindow } from './FocusWindow'
import { enterFocusWindow, focusHost, resetFocusWindow, slideshow } from './focusWindow'
import { fakeWindow, monitorOf } from './testWindow'

function book(fields: Partial<BookDocument> = {}): BookDocument {
  return { ...newBook(3), workingTitle: 'The Salt Letters', ...fields }
}

function pictures(count: number): Pick<BookDocument, 'mood' | 'images'> {
  const mood = Array.from({ length: count }, (_, i) => ({ ...newMoodPicture(`img${i}`), position: i }))
  const images = Object.fromEntries(mood.map((picture, i) => [picture.image, `blob:picture-${i}`]))
  return { mood, images }
}

function member(fields: Partial<CastMember>): CastMember {
  return { ...newCastMember(), ...fields }
}

function setup(draft: BookDocument) {
  const onExpand = vi.fn<(request: ExpandRequest) => void>()
  const view = render(<FocusWindow draft={draft} onExpand={onExpand} />)
  const tool = (name: string) => screen.getByRole('button', { name })
  const note = () => view.container.querySelector('.focus-window-note')?.textContent ?? null
  const pic = () => view.container.querySelector('.focus-window-pic') as HTMLImageElement | null
  return { view, onExpand, tool, note, pic }
}

beforeEach(() => {
  localStorage.clear()
  resetFocusWindow()
  setTimerState(freshTimerState({ mode: 'standard', ownFocus: 20, ownBreak: 0 }))
})
afterEach(() => {
  cleanup()
  focusHost.ops = null
  vi.useRealTimers()
  vi.restoreAllMocks()
  document.documentElement.removeAttribute('data-notebook')
})

describe('FocusWindow', () => {
  it('shows the title, the ostrel in capitals, the first picture, the timer and the mix', () => {
    const { view, tool, pic } = setup(book({ ostrel: 'Process over pages.', ...pictures(1) }))
    expect(view.container.querySelector('.focus-window-title')?.textContent).toBe('The Salt Letters')
    expect(view.container.querySelector('.focus-window-ostrel')?.textContent).toBe('PROCESS OVER PAGES.')
    expect(pic()?.getAttribute('src')).toBe('blob:picture-0')
    expect(pic()?.getAttribute('alt')).toBe('')
    expect(view.container.querySelector('.focus-window-body .focus-clock.is-card')).not.toBeNull()
    expect(tool('Add a playlist link below').textContent).toBe('The Salt Letters MIX')
  })

  it('rotates three pictures every 30 s, each drawn anew, and starts again when their number changes', () => {
    vi.useFakeTimers()
    const draft = book(pictures(3))
    const { view, note, pic } = setup(draft)
    const seen = [[note(), pic()?.getAttribute('src')]]
    let element = pic()
    for (let i = 0; i < 3; i++) {
      act(() => vi.advanceTimersByTime(29_999))
      expect(pic()).toBe(element)
      act(() => vi.advanceTimersByTime(1))
      expect(pic()).not.toBe(element)
      element = pic()
      seen.push([note(), pic()?.getAttribute('src')])
    }
    expect(seen).toEqual([
      ['1 of 3', 'blob:picture-0'],
      ['2 of 3', 'blob:picture-1'],
      ['3 of 3', 'blob:picture-2'],
      ['1 of 3', 'blob:picture-0'],
    ])
    act(() => vi.advanceTimersByTime(30_000))
    expect(note()).toBe('2 of 3')
    const two = { ...draft, mood: draft.mood.slice(0, 2) }
    view.rerender(<FocusWindow draft={two} onExpand={() => {}} />)
    expect(note()).toBe('1 of 2')
  })

  it('shows one picture without a count and keeps it', () => {
    vi.useFakeTimers()
    const { note, pic } = setup(book(pictures(1)))
    const element = pic()
    act(() => vi.advanceTimersByTime(90_000))
    expect(note()).toBeNull()
    expect(pic()).toBe(element)
  })

  it('follows a shortened slideshow interval', () => {
    vi.useFakeTimers()
    const interval = slideshow.interval
    slideshow.interval = 500
    try {
      const { note } = setup(book(pictures(2)))
      act(() => vi.advanceTimersByTime(500))
      expect(note()).toBe('2 of 2')
    } finally {
      slideshow.interval = interval
    }
  })

  it('sends the picture frame, full or empty, to the mood board', () => {
    const full = setup(book(pictures(2)))
    fireEvent.click(full.view.container.querySelector('.focus-window-frame')!)
    expect(full.onExpand).toHaveBeenLastCalledWith({ to: 'mood' })
    cleanup()
    const empty = setup(book())
    const frame = empty.tool('Add pictures on the Mood Board')
    expect(frame.className).toBe('focus-window-frame is-empty')
    fireEvent.click(frame)
    expect(empty.onExpand).toHaveBeenLastCalledWith({ to: 'mood' })
  })

  it('shows the first two of the cast that have a name or a picture, and opens their pages', () => {
    const cast = [
      member({ name: '  ' }),
      member({ name: '' }),
      member({ name: ' Mara Vell ' }),
      member({ image: 'face' }),
      member({ name: 'Third' }),
    ]
    const { view, onExpand, tool } = setup(book({ cast, images: { face: 'blob:face' } }))
    const chips = [...view.container.querySelectorAll('.focus-window-chip')]
    expect(chips.map((chip) => [chip.getAttribute('aria-label'), chip.textContent])).toEqual([
      ['Mara Vell', '?Mara Vell'],
      ['Unnamed', ''],
    ])
    expect(chips[1].querySelector('img')?.getAttribute('src')).toBe('blob:face')
    const label = view.container.querySelector('.focus-window-label.is-light')
    expect([label?.textContent, label?.getAttribute('title')]).toEqual(['CAST', 'Tap someone to open their page'])
    fireEvent.click(tool('Unnamed'))
    expect(onExpand).toHaveBeenLastCalledWith({ to: 'cast', id: cast[3].id })
  })

  it('shows no cast row when nobody has a name or a picture', () => {
    const { view } = setup(book({ cast: [member({ name: ' ' }), member({})] }))
    expect(view.container.querySelector('.focus-window-cast')).toBeNull()
    expect(view.container.textContent).not.toContain('CAST')
  })

  it('sends a mix without a valid link to the mood board’s link field', () => {
    const { tool, onExpand } = setup(book({ playlist: { url: 'https://x', label: ' Night drive ' } }))
    const mix = tool('Add a playlist link below')
    expect(mix.getAttribute('title')).toBe('Add a playlist link below')
    fireEvent.click(mix)
    expect(onExpand).toHaveBeenLastCalledWith({ to: 'mood', link: true })
  })

  it('opens a valid link and stays on the card', async () => {
    const opened = vi.spyOn(window, 'open').mockReturnValue(null)
    const { tool, onExpand } = setup(book({ playlist: { url: ' https://music.example/list ', label: 'Night drive' } }))
    const mix = tool('Open playlist: Night drive')
    expect(mix.textContent).toBe('Night drive')
    fireEvent.click(mix)
    await waitFor(() => expect(opened).toHaveBeenCalledWith('https://music.example/list', '_blank', 'noopener'))
    expect(onExpand).not.toHaveBeenCalled()
  })

  it('asks for the full notebook from the back tool', () => {
    const { tool, onExpand } = setup(book())
    expect(tool('Back to the full Notebook').getAttribute('title')).toBe('Back to the full Notebook')
    fireEvent.click(tool('Back to the full Notebook'))
    expect(onExpand).toHaveBeenCalledWith({ to: 'back' })
  })

  it('flips keeping on top with the pin', async () => {
    const fake = fakeWindow()
    focusHost.ops = fake.ops
    const { tool } = setup(book())
    const pin = tool('Keep on top of other windows')
    expect([pin.className, pin.getAttribute('aria-pressed'), pin.title]).toEqual([
      'focus-window-tool is-on',
      'true',
      'Keep on top of other windows',
    ])
    fireEvent.click(pin)
    expect([pin.className, pin.getAttribute('aria-pressed'), pin.title]).toEqual(['focus-window-tool', 'false', 'Not kept on top'])
    await waitFor(() => expect(fake.state.onTop).toBe(false))
    fireEvent.click(pin)
    await waitFor(() => expect(fake.state.onTop).toBe(true))
  })

  it('collapses to the top part with the slim clock, and shows everything again', () => {
    const { view, tool } = setup(book({ ostrel: 'Simplify.', ...pictures(2) }))
    fireEvent.click(tool('Show less'))
    const top = view.container.querySelector('.focus-window-top')!
    expect([...top.children].map((child) => child.className)).toEqual([
      'focus-window-bar',
      'focus-window-ostrel',
      'focus-window-slim-clock',
    ])
    expect(top.querySelector('.focus-clock.is-slim')).not.toBeNull()
    expect(view.container.querySelector('.focus-window-body')).toBeNull()
    expect(tool('Show everything').title).toBe('Show everything')
    fireEvent.click(tool('Show everything'))
    expect(view.container.querySelector('.focus-window-body')).not.toBeNull()
    expect(view.container.querySelector('.focus-window-slim-clock')).toBeNull()
  })
})

// The card's parts as laid out: the top part 100 high, the picture's column
// 20 more than the picture, and fixed heights for the rest of the body.
function stubLayout() {
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    const height = (() => {
      if (this.classList.contains('focus-window-top')) return this.querySelector('.focus-window-slim-clock') ? 160 : 100
      if (this.classList.contains('focus-window-picture')) {
        return parseFloat((this.querySelector('.focus-window-pic') as HTMLElement).style.height) + 20
      }
      if (this.classList.contains('focus-window-cast')) return 80
      if (this.classList.contains('focus-clock')) return 200
      if (this.classList.contains('focus-window-mix')) return 40
      return 0
    })()
    return { x: 0, y: 0, top: 0, left: 0, right: 380, bottom: height, width: 380, height, toJSON: () => ({}) } as DOMRect
  })
}

describe('fitting the card to its content', () => {
  const castOfTwo = [member({ name: 'Mara' }), member({ name: 'Ivo' })]

  async function shownCard(workAreaHeight: number) {
    stubLayout()
    const fake = fakeWindow({ monitor: monitorOf(0, 0, 1600, workAreaHeight) })
    focusHost.ops = fake.ops
    await enterFocusWindow()
    fake.calls.length = 0
    const card = setup(book({ cast: castOfTwo, ...pictures(1) }))
    const sizes = () => fake.calls.filter((name) => name.startsWith('setSize'))
    return { ...card, fake, sizes }
  }

  // 100 top + 270 picture + 80 cast + 200 clock + 40 mix + 8 = 698 with a full picture.
  it.each([
    ['fits the content when there is room', 1016, 250, 'setSize Logical 380×698'],
    ['shrinks the picture and fits the content when it does not fit', 616, 152, 'setSize Logical 380×600'],
    ['holds the card at the usable height with the least picture', 400, 70, 'setSize Logical 380×384'],
  ])('%s', async (_, workAreaHeight, pictureHeight, fitted) => {
    const { pic, sizes } = await shownCard(workAreaHeight)
    await waitFor(() => expect(sizes()).toEqual([fitted]))
    expect(pic()?.style.height).toBe(`${pictureHeight}px`)
  })

  it('fits a collapsed card to its top part and 20 more, and refits when expanded', async () => {
    const { tool, sizes } = await shownCard(1016)
    await waitFor(() => expect(sizes()).toEqual(['setSize Logical 380×698']))
    fireEvent.click(tool('Show less'))
    await waitFor(() => expect(sizes()).toEqual(['setSize Logical 380×698', 'setSize Logical 380×180']))
    fireEvent.click(tool('Show everything'))
    await waitFor(() => expect(sizes()).toHaveLength(3))
    expect(sizes()[2]).toBe('setSize Logical 380×698')
  })

  it('refits when the timer’s picker opens', async () => {
    const { sizes } = await shownCard(1016)
    await waitFor(() => expect(sizes()).toHaveLength(1))
    act(() => FocusTimer.openPicker())
    await waitFor(() => expect(sizes()).toHaveLength(2))
  })

  it('drops a height answer that comes after the card has laid itself out again', async () => {
    stubLayout()
    const fake = fakeWindow({ monitor: monitorOf(0, 0, 1600, 1016) })
    focusHost.ops = fake.ops
    await enterFocusWindow()
    fake.calls.length = 0
    const currentMonitor = fake.ops.currentMonitor
    let answer: (() => void) | undefined
    fake.ops.currentMonitor = () => {
      fake.ops.currentMonitor = currentMonitor
      return new Promise((done) => (answer = () => void currentMonitor().then(done)))
    }
    const { tool } = setup(book({ cast: castOfTwo, ...pictures(1) }))
    await waitFor(() => expect(answer).toBeDefined())
    fireEvent.click(tool('Show less'))
    await act(async () => {
      answer!()
      await new Promise((done) => setTimeout(done, 50))
    })
    // The answer for the expanded card would have made the collapsed one 698 high.
    expect(fake.calls.filter((name) => name.startsWith('setSize'))).toEqual(['setSize Logical 380×180'])
  })
})
