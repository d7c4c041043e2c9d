// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import {
  availableHeight,
  defaultPlace,
  enterFocusWindow,
  entryHeight,
  fitFocusWindow,
  focusHost,
  focusPlaceKey,
  keptInside,
  leaveFocusWindow,
  pictureHeightFor,
  readFocusPlace,
  resetFocusWindow,
  setKeepOnTop,
  usableHeight,
} from './focusWindow'
import { fakeWindow, monitorOf } from './testWindow'

beforeEach(() => {
  localStorage.clear()
  resetFocusWindow()
})
afterEach(() => {
  focusHost.ops = null
})

describe('the focus card’s arithmetic', () => {
  it.each([
    ['scale 1.5 on 1920 physical pixels', monitorOf(100, 40, 1920, 1200, 1.5), { x: 100 + 1920 - 588, y: 40 + 12 }],
    ['scale 1', monitorOf(0, 0, 1600, 1000), { x: 1600 - 392, y: 8 }],
    ['scale 2, a second monitor', monitorOf(1920, 0, 2560, 1440, 2), { x: 1920 + 2560 - 784, y: 16 }],
    ['scale 1.25, rounded', monitorOf(0, 30, 1000, 800, 1.25), { x: 1000 - 490, y: 30 + 10 }],
    ['no monitor', null, null],
  ])('places the card first at the work area’s top right: %s', (_, monitor, place) => {
    expect(defaultPlace(monitor)).toEqual(place)
  })

  it.each([
    // work-area height, scale → usable height, height on entry
    [1040, 1, 1024, 760],
    [616, 1, 600, 600],
    [1200, 1.5, 784, 760],
    [1000, 1.5, 650, 650],
    [1001, 2, 484, 484],
    [null, 1, 760, 760],
  ])('a work area %s high at scale %s leaves %s for the card, which starts %s high', (height, scale, usable, entry) => {
    const monitor = height === null ? null : monitorOf(0, 0, 1920, height, scale)
    expect(usableHeight(monitor)).toBe(usable)
    expect(entryHeight(monitor)).toBe(entry)
  })

  it.each([
    // needed with a full picture, available → picture height
    [710, 600, 140],
    [600, 600, 250],
    [599.5, 600, 250],
    [700.5, 600, 149],
    [779.2, 600, 70],
    [780, 600, 70],
    [781, 600, 70],
    [2000, 600, 70],
  ])('content needing %s in %s gives a %s px picture', (needed, available, height) => {
    expect(pictureHeightFor(needed, available)).toBe(height)
  })

  it.each([
    ['inside', { x: 5, y: 100 }, { width: 382, height: 600 }, null],
    ['touching the bottom', { x: 5, y: 440 }, { width: 382, height: 600 }, null],
    ['below the bottom', { x: 5, y: 500 }, { width: 382, height: 600 }, { x: 5, y: 440 }],
    ['taller than the work area', { x: 5, y: 300 }, { width: 382, height: 1200 }, { x: 5, y: 0 }],
  ])('keeps a window inside the work area: %s', (_, position, outer, moved) => {
    expect(keptInside(position, outer, monitorOf(0, 0, 1920, 1040))).toEqual(moved)
  })
})

describe('readFocusPlace', () => {
  it.each([
    ['nothing stored', null, null],
    ['a place', '{"x":1200,"y":8}', { x: 1200, y: 8 }],
    ['a place with more in it', '{"x":-40,"y":3.5,"w":2}', { x: -40, y: 3.5 }],
    ['text that is not JSON', 'over there', null],
    ['an empty text', '', null],
    ['JSON that is not a place', '[1200,8]', null],
    ['JSON null', 'null', null],
    ['a coordinate that is text', '{"x":"1200","y":8}', null],
    ['a coordinate missing', '{"x":1200}', null],
  ])('%s', (_, stored, place) => {
    if (stored !== null) localStorage.setItem(focusPlaceKey, stored)
    expect(readFocusPlace()).toEqual(place)
  })

  it('counts storage that cannot be read as no place', () => {
    focusHost.storage = () => {
      throw new Error('no storage')
    }
    try {
      expect(readFocusPlace()).toBeNull()
    } finally {
      focusHost.storage = () => window.localStorage
    }
  })
})

describe('entering and leaving the focus card', () => {
  it('shrinks a maximised window to the card at the work area’s right edge, then restores it maximised', async () => {
    const fake = fakeWindow({
      position: { x: 0, y: 0 },
      inner: { width: 2880, height: 1650 },
      maximized: true,
      monitor: monitorOf(0, 0, 1920, 1200, 1.5),
    })
    focusHost.ops = fake.ops
    await enterFocusWindow()
    expect(fake.calls).toEqual([
      'outerPosition',
      'innerSize',
      'isMaximized',
      'unmaximize',
      'setMinSize none',
      'currentMonitor',
      'setSize Logical 380×760',
      'setPosition 1332,12',
      'setAlwaysOnTop true',
    ])
    expect(fake.state).toMatchObject({ maximized: false, onTop: true, minSize: null, position: { x: 1332, y: 12 } })

    fake.state.position = { x: 1300, y: 40 }
    fake.calls.length = 0
    await leaveFocusWindow()
    expect(fake.calls).toEqual([
      'outerPosition',
      'setAlwaysOnTop false',
      'setMinSize 1240×780',
      'setSize Physical 2880×1650',
      'setPosition 0,0',
      'maximize',
      'setFocus',
    ])
    expect(fake.state).toMatchObject({ maximized: true, onTop: false, inner: { width: 2880, height: 1650 }, position: { x: 0, y: 0 } })
    expect(JSON.parse(localStorage.getItem(focusPlaceKey)!)).toEqual({ x: 1300, y: 40 })

    // The next entry goes to the stored place, and leaves the window as it was.
    fake.calls.length = 0
    fake.state.maximized = false
    fake.state.position = { x: 30, y: 20 }
    await enterFocusWindow()
    expect(fake.calls).not.toContain('unmaximize')
    expect(fake.state.position).toEqual({ x: 1300, y: 40 })
    await leaveFocusWindow()
    expect(fake.state).toMatchObject({ maximized: false, position: { x: 30, y: 20 }, inner: { width: 2880, height: 1650 } })
  })

  it('treats a stored place that is not JSON as none, and starts at the first place', async () => {
    localStorage.setItem(focusPlaceKey, '{x: 12')
    const fake = fakeWindow({ monitor: monitorOf(0, 24, 1600, 976) })
    focusHost.ops = fake.ops
    await enterFocusWindow()
    expect(fake.state.position).toEqual({ x: 1208, y: 32 })
    expect(fake.calls).toContain('setSize Logical 380×760')
  })

  it('keeps the window’s place without a monitor, and the card 760 high', async () => {
    const fake = fakeWindow({ monitor: null, position: { x: 70, y: 80 } })
    focusHost.ops = fake.ops
    await enterFocusWindow()
    expect(fake.state.position).toEqual({ x: 70, y: 80 })
    expect(fake.calls).not.toContainEqual(expect.stringMatching(/^setPosition/))
    expect(fake.calls).toContain('setSize Logical 380×760')
  })

  it('restores the usual size, centred, without a remembered placement, and ignores a place it cannot read', async () => {
    const fake = fakeWindow()
    fake.ops.outerPosition = () => Promise.reject(new Error('gone'))
    focusHost.ops = fake.ops
    await leaveFocusWindow()
    expect(fake.calls).toEqual(['setAlwaysOnTop false', 'setMinSize 1240×780', 'setSize Logical 1280×800', 'center', 'setFocus'])
    expect(localStorage.getItem(focusPlaceKey)).toBeNull()
  })

  it('takes a second entry under way for the first, and enters again only once leaving has restored the window', async () => {
    const fake = fakeWindow({ inner: { width: 1280, height: 800 }, position: { x: 40, y: 30 } })
    focusHost.ops = fake.ops
    await Promise.all([enterFocusWindow(), enterFocusWindow()])
    expect(fake.calls.filter((name) => name === 'innerSize')).toHaveLength(1)
    await Promise.all([leaveFocusWindow(), enterFocusWindow()])
    await leaveFocusWindow()
    expect(fake.state).toMatchObject({ inner: { width: 1280, height: 800 }, position: { x: 40, y: 30 }, onTop: false })
  })

  it('does nothing to a window outside the program', async () => {
    await enterFocusWindow()
    await setKeepOnTop(false)
    await fitFocusWindow(300)
    await leaveFocusWindow()
    expect(await availableHeight()).toBe(window.screen.availHeight - 16)
  })
})

describe('fitFocusWindow', () => {
  async function enteredCard(start: Parameters<typeof fakeWindow>[0] = {}) {
    const fake = fakeWindow(start)
    focusHost.ops = fake.ops
    await enterFocusWindow()
    fake.calls.length = 0
    return fake
  }

  it('sizes the card and leaves it where it is inside the work area', async () => {
    const fake = await enteredCard()
    await fitFocusWindow(512)
    expect(fake.calls.filter((name) => name.startsWith('set'))).toEqual(['setSize Logical 380×512'])
    expect(window.innerHeight).toBe(512)
  })

  it('sizes again by what the page’s height missed', async () => {
    const fake = await enteredCard()
    const setSize = fake.ops.setSize
    // A window whose page comes out 20 px short of what was asked.
    fake.ops.setSize = async (size) => {
      await setSize(size)
      Object.defineProperty(window, 'innerHeight', { configurable: true, value: size.height - 20 })
    }
    await fitFocusWindow(500)
    expect(fake.calls.filter((name) => name.startsWith('setSize'))).toEqual(['setSize Logical 380×500', 'setSize Logical 380×520'])
  })

  it('moves a card that reaches below the work area up, keeping its x', async () => {
    const fake = await enteredCard({ monitor: monitorOf(0, 0, 1600, 1000) })
    fake.state.position = { x: 900, y: 500 }
    await fitFocusWindow(700)
    // 700 + 50 of frame and menu bar from y 500 would end at 1250.
    expect(fake.state.position).toEqual({ x: 900, y: 250 })
  })

  it('leaves the card where it is without a monitor', async () => {
    const fake = await enteredCard({ monitor: null })
    fake.state.position = { x: 900, y: 900 }
    await fitFocusWindow(700)
    expect(fake.state.position).toEqual({ x: 900, y: 900 })
    expect(fake.calls).not.toContain('outerSize')
  })

  it('lets leaving wait for the fit under way, and fits nothing once the card is being left', async () => {
    const fake = await enteredCard()
    const setSize = fake.ops.setSize
    let release: (() => void) | undefined
    fake.ops.setSize = (size) => {
      fake.ops.setSize = setSize
      return new Promise((done) => (release = () => void setSize(size).then(done)))
    }
    const fit = fitFocusWindow(400)
    await vi.waitFor(() => expect(release).toBeDefined())
    const leaving = leaveFocusWindow()
    const late = fitFocusWindow(200)
    await new Promise((done) => setTimeout(done, 30))
    release!()
    await Promise.all([fit, leaving, late])
    expect(fake.calls.filter((name) => name.startsWith('setSize'))).toEqual(['setSize Logical 380×400', 'setSize Physical 1280×800'])
  })
})

describe('availableHeight', () => {
  it.each([
    [monitorOf(0, 0, 1920, 1040), 1024],
    [monitorOf(0, 0, 1920, 1200, 1.5), 784],
    [null, 760],
  ])('with the monitor %j is %s', async (monitor, height) => {
    focusHost.ops = fakeWindow({ monitor }).ops
    expect(await availableHeight()).toBe(height)
  })
})
