// What Ctrl+A selects: the text of the field or the note it is pressed in.
// Anywhere else the web view would select the whole page, its labels,
// buttons and tabs included; there the key selects nothing.

// Input types that hold a text the writer types.
const textInputs = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number'])

export function holdsText(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false
  // The notes editor, and anything inside it.
  if (target.closest('[contenteditable]:not([contenteditable="false"])') !== null) return true
  if (target instanceof HTMLTextAreaElement) return true
  return target instanceof HTMLInputElement && textInputs.has(target.type)
}

export function isSelectAll(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey'>): boolean {
  return (event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey && event.key.toLowerCase() === 'a'
}

// The page's key listener (capture phase): select-all outside a text does nothing.
export function keepSelectAllToText(event: KeyboardEvent): void {
  if (isSelectAll(event) && !holdsText(event.target)) event.preventDefault()
}
