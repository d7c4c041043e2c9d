// Counts the characters pasted into the notebook's fields, for the
// writing history: how much came in at once rather than typed. What is
// counted is the plain text of what lands: a text field's paste as its
// input event gives it, once the field holds it (whichever selection or
// clipboard it came from, and nothing where nothing lands, as for markup
// alone); a note's paste as the notes editor takes it in (countPaste).

import { watchSelectionPastes } from './selectionPaste'

let count = 0
let listening = false

function insideField(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false
  if (target.closest('[data-paste-ignore]')) return false
  return target.closest('input, textarea, [contenteditable="true"]') !== null
}

// `text` pasted into `target`: its runs of white space folded to one space,
// trimmed, counted in code points.
export function countPaste(target: EventTarget | null, text: string): void {
  if (!insideField(target)) return
  count += [...text.replace(/\s+/gu, ' ').trim()].length
}

function countFieldPaste(event: Event): void {
  const input = event as InputEvent
  if (!input.inputType?.startsWith('insertFromPaste')) return
  if (!(event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement)) return
  countPaste(event.target, input.data ?? '')
}

export const pasteCounter = {
  listen(): void {
    if (listening) return
    listening = true
    watchSelectionPastes()
    document.addEventListener('input', countFieldPaste, { capture: true })
  },
  pending: (): number => count,
  saved(n: number): void {
    count = Math.max(0, count - n)
  },
  reset(): void {
    count = 0
  },
}
