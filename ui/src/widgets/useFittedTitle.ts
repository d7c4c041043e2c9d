import { type RefObject, useCallback, useEffect, useLayoutEffect } from 'react'

// A heading fitted to its place by `fitOne`: when it is shown, whenever its
// text changes, once the page's fonts have loaded, when an edit in place
// puts the heading back, and, with `onBinderStyle`, when the binder's style
// changes the room it has.
export function useFittedTitle(
  area: RefObject<HTMLElement | null>,
  selector: string,
  fitOne: (element: HTMLElement | null) => void,
  text: string,
  onBinderStyle = false,
): void {
  const fit = useCallback(() => fitOne(area.current?.querySelector<HTMLElement>(selector) ?? null), [area, selector, fitOne])
  useLayoutEffect(fit, [text, fit])
  useEffect(() => {
    let shown = true
    document.fonts?.ready.then(() => {
      if (shown) fit()
    })
    const observers: MutationObserver[] = []
    if (onBinderStyle) {
      const style = new MutationObserver(fit)
      style.observe(document.documentElement, { attributes: true, attributeFilter: ['data-notebook'] })
      observers.push(style)
    }
    const children = new MutationObserver(fit)
    if (area.current) children.observe(area.current, { childList: true })
    observers.push(children)
    return () => {
      shown = false
      for (const observer of observers) observer.disconnect()
    }
  }, [area, fit, onBinderStyle])
}
