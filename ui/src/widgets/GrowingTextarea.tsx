import { type ChangeEvent, type KeyboardEvent, type Ref, type TextareaHTMLAttributes, useCallback, useLayoutEffect, useRef } from 'react'

export type GrowingTextareaProps = Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'onChange' | 'value'> & {
  value: string
  oneLine?: boolean
  onChange: (text: string) => void
  ref?: Ref<HTMLTextAreaElement>
}

function fit(area: HTMLTextAreaElement | null) {
  if (!area) return
  area.style.height = 'auto'
  area.style.height = `${area.scrollHeight}px`
}

// Whether `next` is `previous` with text put in at one place and nothing
// taken out: such a text can need more lines, never fewer.
export function onlyInserted(previous: string, next: string): boolean {
  if (next.length < previous.length) return false
  let head = 0
  while (head < previous.length && previous.charCodeAt(head) === next.charCodeAt(head)) head++
  let tail = 0
  while (tail < previous.length - head && previous.charCodeAt(previous.length - 1 - tail) === next.charCodeAt(next.length - 1 - tail)) tail++
  return head + tail === previous.length
}

// After text was only put in, the area grows if its text no longer fits and
// is otherwise left alone: collapsing it to measure would lay it out and
// repaint all of it for every key.
function grow(area: HTMLTextAreaElement | null) {
  if (area && area.scrollHeight > area.clientHeight) fit(area)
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

  const fitted = useRef<string | null>(null)
  useLayoutEffect(() => {
    const previous = fitted.current
    fitted.current = value
    if (previous !== null && onlyInserted(previous, value)) grow(own.current)
    else fit(own.current)
  }, [value])
  useLayoutEffect(() => {
    const area = own.current
    if (!area || typeof ResizeObserver === 'undefined') return
    const observer = new ResizeObserver(() => fit(area))
    observer.observe(area)
    // A text first measured before the page's fonts were in is measured
    // again with them: typing only ever grows it.
    let gone = false
    if (document.fonts && document.fonts.status !== 'loaded') {
      void document.fonts.ready.then(() => {
        if (!gone) fit(area)
      })
    }
    return () => {
      gone = true
      observer.disconnect()
    }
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
