import { type ElementType, type KeyboardEvent, type MouseEvent, useEffect, useRef, useState } from 'react'

import { uiStrings } from '../strings'

export type EditableTextProps = {
  value: string
  display?: string
  as?: ElementType
  className?: string
  inputClassName?: string
  label: string
  maxLength?: number
  numeric?: boolean
  allowEmpty?: boolean
  emptyText?: string
  onSave: (text: string) => void
}

// Element kinds without a role of their own. Shown as a text that edits,
// they are buttons to assistive technology; a heading, a paragraph and the
// like keep their own role, and with it their place in the page's outline.
const roleless = new Set<ElementType>(['div', 'span'])

// A value shown as text and edited in place: double-click or Enter edits,
// Enter or leaving commits, Escape cancels.
export function EditableText({
  value,
  display,
  as: Element = 'div',
  className = '',
  inputClassName = '',
  label,
  maxLength = 40,
  numeric = false,
  allowEmpty = false,
  emptyText = '',
  onSave,
}: EditableTextProps) {
  const [editing, setEditing] = useState(false)
  const [draft, setDraft] = useState(value)
  const input = useRef<HTMLInputElement>(null)
  const shown = useRef<HTMLElement>(null)
  const finished = useRef(false)
  // An edit ended with Enter or Escape leaves the focus on the text it
  // edited; one ended by leaving the field leaves it where it went.
  const focusAfter = useRef(false)

  useEffect(() => {
    if (editing) input.current?.select()
    else if (focusAfter.current) shown.current?.focus({ preventScroll: true })
    focusAfter.current = false
  }, [editing])

  const start = () => {
    finished.current = false
    setDraft(value)
    setEditing(true)
  }
  const end = (commit: boolean) => {
    if (finished.current) return
    finished.current = true
    setEditing(false)
    if (!commit) return
    const text = draft.trim()
    if (text !== value.trim() && (text !== '' || allowEmpty)) onSave(text)
  }

  if (editing) {
    return (
      <input
        ref={input}
        className={`${inputClassName} editable-input`.trim()}
        value={draft}
        maxLength={maxLength}
        inputMode={numeric ? 'numeric' : undefined}
        aria-label={label}
        onChange={(event) => setDraft(numeric ? event.target.value.replace(/\D/g, '') : event.target.value)}
        onKeyDown={(event: KeyboardEvent) => {
          if (event.key !== 'Enter' && event.key !== 'Escape') return
          focusAfter.current = true
          end(event.key === 'Enter')
        }}
        onBlur={() => end(true)}
        // Clicks that place the caret stay with the field: what stands
        // behind it (a binder that opens, a tile that selects) must not
        // take the writer away from an edit.
        onClick={(event: MouseEvent) => event.stopPropagation()}
      />
    )
  }

  const empty = value.trim() === ''
  return (
    <Element
      ref={shown}
      className={`${className} editable${empty ? ' is-empty' : ''}`.trim()}
      tabIndex={0}
      role={roleless.has(Element) ? 'button' : undefined}
      aria-label={`${label}: ${value}`}
      title={uiStrings.ui.edit.hint}
      onClick={(event: MouseEvent) => event.stopPropagation()}
      onDoubleClick={start}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key === 'Enter') {
          event.preventDefault()
          start()
        }
      }}
    >
      {empty ? emptyText : (display ?? value)}
    </Element>
  )
}
