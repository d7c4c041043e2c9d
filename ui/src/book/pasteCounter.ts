// Counts the characters pasted into the notebook's fields, for the
// writing history: how much came in at once rather than typed.

let count = 0
let listening = false

function insideField(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false
  if (target.closest('[data-paste-ignore]')) return false
  return target.closest('input, textarea, [contenteditable="true"]') !== null
}

export function countPaste(event: ClipboardEvent): void {
  if (!insideField(event.target)) return
  const text = event.clipboardData?.getData('text/plain') ?? ''
  count += [...text.replace(/\s+/gu, ' ').trim()].length
}

export const pasteCounter = {
  listen(): void {
    if (listening) return
    listening = true
    document.addEventListener('paste', countPaste, { capture: true })
  },
  pending: (): number => count,
  saved(n: number): void {
    count = Math.max(0, count - n)
  },
  reset(): void {
    count = 0
  },
}
