// The summary's texts: dates, clock times, rough amounts in words and the
// record's id.

const charactersPerWord = 6

function pad(value: number, width: number): string {
  return String(value).padStart(width, '0')
}

export function dayKey(time: Date): string {
  return `${pad(time.getFullYear(), 4)}-${pad(time.getMonth() + 1, 2)}-${pad(time.getDate(), 2)}`
}

const shortMonths = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']

export function longDate(time: Date): string {
  return `${shortMonths[time.getMonth()]} ${time.getDate()}, ${pad(time.getFullYear(), 4)}`
}

function clockOf(time: Date): { clock: string; half: string } {
  const hours = time.getHours()
  return { clock: `${hours % 12 || 12}:${pad(time.getMinutes(), 2)}`, half: hours < 12 ? 'am' : 'pm' }
}

export function timeSpan(from: Date, to: Date): string {
  const start = clockOf(from)
  const end = clockOf(to)
  if (start.half !== end.half) return `${start.clock} ${start.half}–${end.clock} ${end.half}`
  if (start.clock === end.clock) return `${start.clock} ${start.half}`
  return `${start.clock}–${end.clock} ${end.half}`
}

function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5)
}

export function words(characters: number): string {
  let n = roundHalfUp(characters / charactersPerWord)
  if (n >= 100) n = roundHalfUp(n / 10) * 10
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',')
}

export function groupRecordId(head: unknown): string | null {
  if (typeof head !== 'string' || head === '') return null
  return (head.slice(0, 24).toUpperCase().match(/.{1,4}/gs) ?? []).join(' ')
}
