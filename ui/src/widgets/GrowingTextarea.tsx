import { type ChangeEvent, type KeyboardEvent, type Ref, type TextareaHTMLAttributes, useCallback, useLayoutEffect, useRef } from 'react'

export type GrowingTextareaProps = Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'onChange' | 'value'> & {
  value: string
  oneLine?: boolean
  onChange: (text: string) => void
  ref?: Ref<HTMLTextAreaElement>
}

// Whether next is before with text put in at one place and nothing taken
// out: a typed key, a paste at the caret.
export function onlyAdded(before: string, next: string): boolean {
  if (next.length <= before.length) return false
  let start = 0
  while (start < before.length && before.charCodeAt(start) === next.charCodeAt(start)) start++
  let end = 0
  while (end < before.length - start && before.charCodeAt(before.length - 1 - end) === next.charCodeAt(next.length - 1 - end)) end++
  return start + end === before.length
}

// Makes the area as tall as its text. Text only added to the text it was
// last fitted to can only need more room, which its scroll height at its
// present height shows: the area is laid out once, at the height it has,
// and grows when the text overflows it. Any other change (text taken out or
// replaced, a new width) sets it to no height first, so that it can shrink:
// two layouts, the first at a height of nothing.
function fit(area: HTMLTextAreaElement | null, fitted: string | null) {
  if (!area) return
  if (fitted !== null && onlyAdded(fitted, area.value)) {
    const needed = area.scrollHeight
    if (needed > area.clientHeight) area.style.height = `${needed}px`
    return
  }
  area.style.height = 'auto'
  area.style.height = `${area.scrollHeight}px`
}

// A text area always exactly as tall as its text.
export function GrowingTextarea({ className = '', value, oneLine = false, onChange, onKeyDown, ref, ...rest }: GrowingTextareaProps) {
  const own = useRef<HTMLTextAreaElement | null>(null)
  const attach = useCallback(
    (area: HTMLTextAreaElement | null) => {
      own.current = area
      if (typeof ref === 'function') ref(area)
      else if (ref) (ref as { current: HTMLTextAreaElement | null }).current = area
    },
    [ref],
  )

  // The text the area was last fitted to, null before the first fit.
  const fitted = useRef<string | null>(null)
  useLayoutEffect(() => {
    fit(own.current, fitted.current)
    fitted.current = own.current?.value ?? null
  }, [value])
  useLayoutEffect(() => {
    const area = own.current
    if (!area || typeof ResizeObserver === 'undefined') return
    const observer = new ResizeObserver(() => fit(area, null))
    observer.observe(area)
    return () => observer.disconnect()
  }, [])

  return (
    <textarea
      {...rest}
      ref={attach}
      rows={1}
      className={`${className} is-growing`.trim()}
      value={value}
      onKeyDown={(event: KeyboardEvent<HTMLTextAreaElement>) => {
        if (oneLine && event.key === 'Enter') event.preventDefault()
        onKeyDown?.(event)
      }}
      onChange={(event: ChangeEvent<HTMLTextAreaElement>) =>
        onChange(oneLine ? event.target.value.replace(/\s*[\r\n]+\s*/g, ' ') : event.target.value)
      }
    />
  )
}
