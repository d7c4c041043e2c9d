// What the end-to-end tests read and drive of the page, in their build only:
// `window.__velloquineTest`, and the requests the page made of the file
// dialogs.
import { useEffect } from 'react'

import type { BookStore } from '../book/bookStore'
import { bookCommands } from '../book/commands'
import * as pictures from '../book/pictures'
import type { useBookFile } from '../book/useBookFile'
import { slideshow } from '../screens/focus/focusWindow'
import type { DialogOptions } from '../book/dialogs'
import type { ScreenId } from './flows'

declare global {
  interface Window {
    // Set by the end-to-end build's start-up script only.
    __VELLOQUINE_E2E__?: boolean
    __velloquineTest?: unknown
  }
}

export const loadDialogs = () => import('../book/dialogs')

// The end-to-end tests read what the page asked the file dialogs for.
const dialogRequests: [kind: 'save' | 'open', options: DialogOptions][] = []
const loadRecordedDialogs = async () => {
  const dialogs = await loadDialogs()
  return {
    save: (options: DialogOptions) => (dialogRequests.push(['save', options]), dialogs.save(options)),
    open: (options: DialogOptions) => (dialogRequests.push(['open', options]), dialogs.open(options)),
  }
}

// The file dialogs the page uses: recorded in the end-to-end build.
export const pageDialogs = () => (window.__VELLOQUINE_E2E__ ? loadRecordedDialogs : loadDialogs)

// Set anew after every drawing, so `file` and `screen` are as drawn.
export function useTestHooks(store: BookStore, file: ReturnType<typeof useBookFile>, screen: ScreenId): void {
  useEffect(() => {
    if (!window.__VELLOQUINE_E2E__) return
    window.__velloquineTest = {
      file,
      get book() {
        return store.get()
      },
      setBook: store.set,
      screen,
      dialogRequests,
      bookCommands,
      pictures,
      focusSlideshow: slideshow,
    }
  })
}
