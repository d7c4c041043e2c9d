// The screen that shows and the start desk's data, held in one place: the
// flows that resume after an await and the listeners installed once read
// them as they are now, and the page draws them as they are now.
import type { RecentBook } from '../book/commands'
import type { ScreenId } from './flows'

export type ShellState = { screen: ScreenId; recent: RecentBook[]; wipNumber: number }

export function createShellStore() {
  let state: ShellState = { screen: 'start', recent: [], wipNumber: 1 }
  const listeners = new Set<() => void>()
  const change = (next: Partial<ShellState>) => {
    state = { ...state, ...next }
    for (const listener of [...listeners]) listener()
  }
  return {
    // The page's snapshot: a new object with every change.
    get: () => state,
    screen: () => state.screen,
    wipNumber: () => state.wipNumber,
    setScreen(screen: ScreenId) {
      if (screen !== state.screen) change({ screen })
    },
    setStartData: (recent: RecentBook[], wipNumber: number) => change({ recent, wipNumber }),
    subscribe(listener: () => void) {
      listeners.add(listener)
      return () => void listeners.delete(listener)
    },
  }
}
