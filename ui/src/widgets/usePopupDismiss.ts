// How a popup menu goes away: while it is open, a press anywhere outside
// its parts closes it, and Escape closes it, giving the focus back to its
// button when the focus was inside the popup.
import { type RefObject, useEffect, useRef } from 'react'

type Part = RefObject<HTMLElement | null>

export function usePopupDismiss(
  open: boolean,
  { parts, focusIn, close, closeToButton }: {
    // Where a press leaves the popup open.
    parts: readonly Part[]
    // Where the focus is given back to the button on Escape.
    focusIn: Part
    close: () => void
    closeToButton: () => void
  },
): void {
  const latest = useRef({ parts, focusIn, close, closeToButton })
  useEffect(() => {
    latest.current = { parts, focusIn, close, closeToButton }
  })

  useEffect(() => {
    if (!open) return
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node
      if (latest.current.parts.some((part) => part.current?.contains(target))) return
      latest.current.close()
    }
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return
      if (latest.current.focusIn.current?.contains(document.activeElement)) latest.current.closeToButton()
      else latest.current.close()
    }
    document.addEventListener('mousedown', onPress)
    document.addEventListener('keydown', onKey)
    return () => {
      document.removeEventListener('mousedown', onPress)
      document.removeEventListener('keydown', onKey)
    }
  }, [open])
}
