// Where the focus goes when the control that had it closes something or
// goes away: back to the control the writer came from, or, where a change
// removed that control (a deleted card), to its nearest neighbour in the
// tab order, so the next Tab goes on from there instead of from the top of
// the page.
import { type FocusableElement, tabbable } from 'tabbable'

export type FocusReturn = { control: HTMLElement | null; later: FocusableElement[]; earlier: FocusableElement[] }

function focusedControl(): HTMLElement | null {
  const active = document.activeElement
  return active instanceof HTMLElement && active !== document.body ? active : null
}

// Remembers the control to come back to (the focused one where none is
// given) and its neighbours, within the given part of the page, as the tab
// order stands now.
export function rememberFocus(control: HTMLElement | null = focusedControl(), within: Element = document.body): FocusReturn {
  if (!control) return { control, later: [], earlier: [] }
  const order = tabbable(within, { displayCheck: 'none' })
  const later: FocusableElement[] = []
  const earlier: FocusableElement[] = []
  for (const element of order) {
    if (element === control || control.contains(element) || element.contains(control)) continue
    const place = control.compareDocumentPosition(element)
    if (place & Node.DOCUMENT_POSITION_FOLLOWING) later.push(element)
    else earlier.unshift(element)
  }
  return { control, later, earlier }
}

// Each is tried in turn until one takes the focus: one that is hidden
// or disabled by now refuses it, which no list drawn up earlier can know.
export function giveFocusBack({ control, later, earlier }: FocusReturn): void {
  for (const element of [control, ...later, ...earlier]) {
    if (!element?.isConnected) continue
    element.focus({ preventScroll: true })
    if (document.activeElement === element) return
  }
}

// Gives the focus back once the change that is under way has been drawn.
export function giveFocusBackLater(place: FocusReturn): void {
  window.setTimeout(() => giveFocusBack(place), 0)
}
