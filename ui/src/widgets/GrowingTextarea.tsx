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

  useLayoutEffect(() => fit(own.current), [value])
  useLayoutEffect(() => {
    const area = own.current
    if (!area || typeof ResizeObserver === 'undefined') return
    const observer = new ResizeObserver(() => fit(area))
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
