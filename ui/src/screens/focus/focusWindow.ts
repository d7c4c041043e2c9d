// The focus card is the main window itself, made narrow, put at the side of
// the screen and kept on top. These shape the window on the way in and
// restore it on the way out; outside the program they do nothing.
import appConfig from '../../../../config/app.json'
import { inNativeShell, shellCall } from '../../bridge'

export const cardWidth = 380
export const cardEntryHeight = 760
// The main window's sizes are the program's own, written once beside its name.
export const mainMinSize = { width: appConfig.window.minWidth, height: appConfig.window.minHeight }
export const mainDefaultSize = { width: appConfig.window.width, height: appConfig.window.height }
// Kept free below the card, in logical pixels.
export const heightMargin = 16
// The card's first place: in from the work area's right edge and down from its top.
export const placeRight = 12
export const placeTop = 8
export const fullPictureHeight = 250
export const leastPictureHeight = 70
// Below the top part of a collapsed card.
export const collapsedExtra = 20
export const focusPlaceKey = 'velloquine.focusWindowPlace'

// The slideshow's pace; the end-to-end tests shorten it.
export const slideshow = { interval: 30_000 }

export type Point = { x: number; y: number }
export type Size = { width: number; height: number }
export type Monitor = { scaleFactor: number; workArea: { position: Point; size: Size } }
export type WindowPlacement = Point & { w: number; h: number; maximized: boolean }
export type FocusPlace = Point

// The shell's operations on the current window. Positions and sizes read
// are in physical pixels.
export type WindowOps = {
  outerPosition: () => Promise<Point>
  outerSize: () => Promise<Size>
  innerSize: () => Promise<Size>
  isMaximized: () => Promise<boolean>
  unmaximize: () => Promise<void>
  maximize: () => Promise<void>
  center: () => Promise<void>
  setFocus: () => Promise<void>
  setMinSize: (size: Size | null) => Promise<void>
  setSize: (size: Size & { type: 'Logical' | 'Physical' }) => Promise<void>
  setPosition: (position: Point) => Promise<void>
  setAlwaysOnTop: (on: boolean) => Promise<void>
  currentMonitor: () => Promise<Monitor | null>
}

const call = <T = void>(name: string, args: Record<string, unknown> = {}) => shellCall<T>(`window|${name}`, args)

export const shellWindow: WindowOps = {
  outerPosition: () => call<Point>('outer_position'),
  outerSize: () => call<Size>('outer_size'),
  innerSize: () => call<Size>('inner_size'),
  isMaximized: () => call<boolean>('is_maximized'),
  unmaximize: () => call('unmaximize'),
  maximize: () => call('maximize'),
  center: () => call('center'),
  setFocus: () => call('set_focus'),
  setMinSize: (size) => call('set_min_size', { size: size && { type: 'Logical', ...size } }),
  setSize: (size) => call('set_size', { size }),
  setPosition: (position) => call('set_position', { position: { type: 'Physical', ...position } }),
  setAlwaysOnTop: (on) => call('set_always_on_top', { value: on }),
  currentMonitor: () => call<Monitor | null>('current_monitor'),
}

// What the functions below act on: the program's window, or none outside it.
export const focusHost: { ops: WindowOps | null; storage: () => Storage | null } = {
  ops: null,
  storage: () => {
    try {
      return window.localStorage
    } catch {
      return null
    }
  },
}

function windowOps(): WindowOps | null {
  return focusHost.ops ?? (inNativeShell() ? shellWindow : null)
}

// ---- The arithmetic ----

function scaleOf(monitor: Monitor | null): number {
  const scale = monitor?.scaleFactor
  return typeof scale === 'number' && scale > 0 ? scale : 1
}

// The work area's height in logical pixels less the margin; 760 without a monitor.
export function usableHeight(monitor: Monitor | null): number {
  if (!monitor) return cardEntryHeight
  return Math.floor(monitor.workArea.size.height / scaleOf(monitor)) - heightMargin
}

export function entryHeight(monitor: Monitor | null): number {
  return Math.min(cardEntryHeight, usableHeight(monitor))
}

// The first place of the card, in physical pixels; none without a monitor.
export function defaultPlace(monitor: Monitor | null): FocusPlace | null {
  if (!monitor) return null
  const scale = scaleOf(monitor)
  const { position, size } = monitor.workArea
  return {
    x: position.x + size.width - Math.round((cardWidth + placeRight) * scale),
    y: position.y + Math.round(placeTop * scale),
  }
}

// The picture's height for content that needs `neededAtFull` with a full
// picture in `available` pixels: shrunk by what does not fit, to no less
// than the least.
export function pictureHeightFor(neededAtFull: number, available: number): number {
  const over = neededAtFull - available
  if (over <= 0) return fullPictureHeight
  return Math.max(leastPictureHeight, fullPictureHeight - Math.ceil(over))
}

// Where a window reaching below the work area is moved up to; null when it
// does not.
export function keptInside(position: Point, outer: Size, monitor: Monitor): Point | null {
  const top = monitor.workArea.position.y
  const bottom = top + monitor.workArea.size.height
  if (position.y + outer.height <= bottom) return null
  return { x: position.x, y: Math.max(top, bottom - outer.height) }
}

// ---- The stored place ----

function isPixel(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value)
}

// The card's last place, or null when none is stored or what is stored is
// not a place.
export function readFocusPlace(): FocusPlace | null {
  let text: string | null
  try {
    text = focusHost.storage()?.getItem(focusPlaceKey) ?? null
  } catch {
    return null
  }
  if (text === null) return null
  let place: unknown
  try {
    place = JSON.parse(text)
  } catch {
    return null
  }
  if (typeof place !== 'object' || place === null) return null
  const { x, y } = place as Record<string, unknown>
  return isPixel(x) && isPixel(y) ? { x, y } : null
}

function storeFocusPlace(place: FocusPlace): void {
  try {
    focusHost.storage()?.setItem(focusPlaceKey, JSON.stringify({ x: place.x, y: place.y }))
  } catch {
    // The next entry starts at the first place again.
  }
}

// ---- Entering and leaving ----

let placement: WindowPlacement | null = null
// Entering and leaving run one after the other, never two at once.
let transition: Promise<void> = Promise.resolve()
// From the start of an entry until leaving begins: a second entry (a double
// click) is the first one, not a new placement read off the card.
let entered = false
// True once the card has been shaped, until leaving begins: fits outside
// that time are dropped.
let cardShown = false
// Fits run one after the other, and leaving waits for the one under way.
let fits: Promise<void> = Promise.resolve()
// Counts resets (tests only): a fit still under way from before a reset
// stops at its next step instead of sizing the window of what came after.
let resets = 0

function chained(steps: () => Promise<void>): Promise<void> {
  transition = transition.catch(() => {}).then(steps)
  return transition
}

export function enterFocusWindow(): Promise<void> {
  const ops = windowOps()
  if (!ops) return Promise.resolve()
  if (entered) return transition
  entered = true
  return chained(() => shapeCard(ops))
}

async function shapeCard(ops: WindowOps): Promise<void> {
  const [position, size, maximized] = await Promise.all([ops.outerPosition(), ops.innerSize(), ops.isMaximized()])
  placement = { x: position.x, y: position.y, w: size.width, h: size.height, maximized }
  if (maximized) await ops.unmaximize()
  await ops.setMinSize(null)
  const monitor = await ops.currentMonitor()
  await ops.setSize({ type: 'Logical', width: cardWidth, height: entryHeight(monitor) })
  const place = readFocusPlace() ?? defaultPlace(monitor)
  if (place) await ops.setPosition(place)
  await ops.setAlwaysOnTop(true)
  cardShown = entered
}

export function leaveFocusWindow(): Promise<void> {
  const ops = windowOps()
  if (!ops) return Promise.resolve()
  entered = false
  cardShown = false
  return chained(() => restoreWindow(ops))
}

async function restoreWindow(ops: WindowOps): Promise<void> {
  await fits
  try {
    storeFocusPlace(await ops.outerPosition())
  } catch {
    // The place is only a convenience for the next time.
  }
  await ops.setAlwaysOnTop(false)
  await ops.setMinSize(mainMinSize)
  if (placement) {
    await ops.setSize({ type: 'Physical', width: placement.w, height: placement.h })
    await ops.setPosition({ x: placement.x, y: placement.y })
    if (placement.maximized) await ops.maximize()
  } else {
    await ops.setSize({ type: 'Logical', ...mainDefaultSize })
    await ops.center()
  }
  await ops.setFocus()
}

export async function setKeepOnTop(on: boolean): Promise<void> {
  await windowOps()?.setAlwaysOnTop(on)
}

// The height the card may take, in logical pixels.
export async function availableHeight(): Promise<number> {
  const ops = windowOps()
  if (!ops) return window.screen.availHeight - heightMargin
  return usableHeight(await ops.currentMonitor())
}

const nextFrame = () => new Promise<void>((done) => requestAnimationFrame(() => done()))

// Sizes the card to its width × `height` and keeps it inside the work area.
export function fitFocusWindow(height: number): Promise<void> {
  const ops = windowOps()
  if (!ops) return Promise.resolve()
  const since = resets
  const current = () => cardShown && since === resets
  const run = fits.then(async () => {
    if (!current()) return
    await ops.setSize({ type: 'Logical', width: cardWidth, height })
    await nextFrame()
    const difference = height - window.innerHeight
    if (current() && Math.abs(difference) > 1) {
      await ops.setSize({ type: 'Logical', width: cardWidth, height: height + difference })
    }
    const monitor = await ops.currentMonitor()
    if (!monitor || !current()) return
    const [position, outer] = await Promise.all([ops.outerPosition(), ops.outerSize()])
    const inside = keptInside(position, outer, monitor)
    if (inside) await ops.setPosition(inside)
  })
  fits = run.catch(() => {})
  return run
}

// For tests: forgets the remembered placement and any card state.
export function resetFocusWindow(): void {
  resets++
  placement = null
  transition = Promise.resolve()
  entered = false
  cardShown = false
  fits = Promise.resolve()
}
