// What makes a dialog modal for the keyboard and for assistive technology:
// while it is open the rest of the page is inert (it takes no focus, no
// click and is left out of what a screen reader reads), Tab and Shift+Tab
// go round the dialog's own controls, and when it closes the focus goes
// back to the control that opened it, or to the nearest one left where
// that control has gone.
import { createFocusTrap } from 'focus-trap'
import { type RefObject, useEffect, useRef } from 'react'

import { type FocusReturn, giveFocusBack, rememberFocus } from './focusReturn'

// Everything beside the element and beside each of its ancestors up to the
// body made inert; the returned function undoes it, leaving alone what was
// inert already.
export function makeRestInert(element: Element): () => void {
  const made: Element[] = []
  for (let at: Element | null = element; at && at !== document.documentElement; at = at.parentElement) {
    for (const sibling of Array.from(at.parentElement?.children ?? [])) {
      if (sibling === at || sibling.hasAttribute('inert')) continue
      if (sibling instanceof HTMLScriptElement || sibling instanceof HTMLStyleElement) continue
      sibling.setAttribute('inert', '')
      made.push(sibling)
    }
  }
  return () => {
    for (const sibling of made) sibling.removeAttribute('inert')
  }
}

export type ModalFocusOptions = {
  // The control that takes the focus as the dialog opens; the first one
  // that can take it where none is given.
  initialFocus?: RefObject<HTMLElement | null>
  // Whether Escape, wherever the focus is in the dialog, closes it here; a
  // dialog that handles Escape itself leaves this out.
  onEscape?: () => void
}

export function useModalFocus(container: RefObject<HTMLElement | null>, { initialFocus, onEscape }: ModalFocusOptions = {}): void {
  const latestEscape = useRef(onEscape)
  latestEscape.current = onEscape
  // The opener is read as the dialog is first drawn: by the time effects
  // run, a control of the dialog's own may have taken the focus as it was
  // put in the page.
  const opener = useRef<FocusReturn | null>(null)
  opener.current ??= rememberFocus()
  useEffect(() => {
    const element = container.current
    if (!element) return
    const release = makeRestInert(element)
    // The named control is focused here, before the trap starts, which then
    // leaves the focus where it is, as it does for a control that took it
    // itself; otherwise the trap takes the first.
    const first = initialFocus?.current
    first?.focus({ preventScroll: true })
    const focusedInside = element.contains(document.activeElement)
    const trap = createFocusTrap(element, {
      initialFocus: focusedInside ? false : undefined,
      fallbackFocus: element,
      escapeDeactivates: () => {
        latestEscape.current?.()
        return false
      },
      allowOutsideClick: true,
      returnFocusOnDeactivate: false,
      preventScroll: true,
    })
    trap.activate()
    return () => {
      trap.deactivate()
      release()
      if (opener.current) giveFocusBack(opener.current)
    }
  }, [container, initialFocus])
}
