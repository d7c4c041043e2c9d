// A window for the focus card's tests: it keeps its place, size and states
// as a window manager would, in physical pixels, and records every call.
import type { Monitor, Point, Size, WindowOps } from './focusWindow'

export type FakeWindow = {
  ops: WindowOps
  calls: string[]
  state: {
    position: Point
    inner: Size
    // What the frame and the menu bar add round the page, in physical pixels.
    frame: Size
    maximized: boolean
    onTop: boolean
    minSize: Size | null
    monitor: Monitor | null
  }
}

export function monitorOf(x: number, y: number, width: number, height: number, scaleFactor = 1): Monitor {
  return { scaleFactor, workArea: { position: { x, y }, size: { width, height } } }
}

export function fakeWindow(start: Partial<FakeWindow['state']> = {}): FakeWindow {
  const state: FakeWindow['state'] = {
    position: { x: 100, y: 60 },
    inner: { width: 1280, height: 800 },
    frame: { width: 2, height: 50 },
    maximized: false,
    onTop: false,
    minSize: { width: 1240, height: 780 },
    monitor: monitorOf(0, 0, 1920, 1040),
    ...start,
  }
  const calls: string[] = []
  const scale = () => state.monitor?.scaleFactor ?? 1
  const record = <T>(text: string, value: T) => {
    calls.push(text)
    return Promise.resolve(value)
  }
  const ops: WindowOps = {
    outerPosition: () => record('outerPosition', { ...state.position }),
    outerSize: () =>
      record('outerSize', { width: state.inner.width + state.frame.width, height: state.inner.height + state.frame.height }),
    innerSize: () => record('innerSize', { ...state.inner }),
    isMaximized: () => record('isMaximized', state.maximized),
    unmaximize: () => ((state.maximized = false), record('unmaximize', undefined)),
    maximize: () => ((state.maximized = true), record('maximize', undefined)),
    center: () => record('center', undefined),
    setFocus: () => record('setFocus', undefined),
    setMinSize: (size) => ((state.minSize = size), record(`setMinSize ${size ? `${size.width}×${size.height}` : 'none'}`, undefined)),
    setSize: (size) => {
      const factor = size.type === 'Logical' ? scale() : 1
      state.inner = { width: size.width * factor, height: size.height * factor }
      Object.defineProperty(window, 'innerHeight', { configurable: true, value: state.inner.height / scale() })
      return record(`setSize ${size.type} ${size.width}×${size.height}`, undefined)
    },
    setPosition: (position) => ((state.position = { ...position }), record(`setPosition ${position.x},${position.y}`, undefined)),
    setAlwaysOnTop: (on) => ((state.onTop = on), record(`setAlwaysOnTop ${on}`, undefined)),
    currentMonitor: () => record('currentMonitor', state.monitor),
  }
  return { ops, calls, state }
}
