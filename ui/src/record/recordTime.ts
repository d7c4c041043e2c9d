// The record's times and the computer's local days.

// Times: the record's at texts are ISO 8601 (UTC with milliseconds as the
// program writes them). Anything else is not a time, whatever a lenient date
// parser would make of it.
const isoTime = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(?:(Z)|([+-])(\d{2}):(\d{2}))?$/

function daysInMonth(year: number, month: number): number {
  if (month === 2) return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31
}

// Milliseconds since 1970 of an at text, or NaN when it is not a time.
export function parseTime(at: unknown): number {
  if (typeof at !== 'string') return Number.NaN
  if (at.length === 24 && hasSeparators(at)) {
    // The program's own form, 2026-03-05T09:41:07.250Z, read digit by digit.
    const year = digitsAt(at, 0, 4)
    const month = digitsAt(at, 5, 2)
    const day = digitsAt(at, 8, 2)
    const hour = digitsAt(at, 11, 2)
    const minute = digitsAt(at, 14, 2)
    const second = digitsAt(at, 17, 2)
    const milli = digitsAt(at, 20, 3)
    if (Math.min(year, month, day, hour, minute, second, milli) >= 0) {
      return timeOf(year, month, day, hour, minute, second, milli, 0)
    }
  }
  const match = isoTime.exec(at)
  if (!match) return Number.NaN
  let offset: number | null = null
  if (match[8] !== undefined) offset = 0
  else if (match[9] !== undefined) {
    const offsetHours = Number(match[10])
    const offsetMinutes = Number(match[11])
    if (offsetHours > 23 || offsetMinutes > 59) return Number.NaN
    offset = (match[9] === '-' ? -1 : 1) * (offsetHours * 60 + offsetMinutes) * 60_000
  }
  return timeOf(
    Number(match[1]),
    Number(match[2]),
    Number(match[3]),
    Number(match[4]),
    Number(match[5]),
    match[6] === undefined ? 0 : Number(match[6]),
    match[7] === undefined ? 0 : Number(match[7].slice(0, 3).padEnd(3, '0')),
    offset,
  )
}

function hasSeparators(at: string): boolean {
  return (
    at.charCodeAt(4) === 0x2d && // -
    at.charCodeAt(7) === 0x2d &&
    at.charCodeAt(10) === 0x54 && // T
    at.charCodeAt(13) === 0x3a && // :
    at.charCodeAt(16) === 0x3a &&
    at.charCodeAt(19) === 0x2e && // .
    at.charCodeAt(23) === 0x5a // Z
  )
}

// The number written in count digits from position from, or -1.
function digitsAt(text: string, from: number, count: number): number {
  let value = 0
  for (let i = from; i < from + count; i++) {
    const digit = text.charCodeAt(i) - 0x30
    if (digit < 0 || digit > 9) return -1
    value = value * 10 + digit
  }
  return value
}

// The time of a date and clock, at an offset from UTC in milliseconds or,
// with none, in local time; NaN when the date or clock does not exist.
function timeOf(
  year: number,
  month: number,
  day: number,
  hour: number,
  minute: number,
  second: number,
  milli: number,
  offset: number | null,
): number {
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return Number.NaN
  if (hour > 23 || minute > 59 || second > 59) return Number.NaN
  if (offset === null) {
    const when = new Date(0)
    when.setFullYear(year, month - 1, day)
    when.setHours(hour, minute, second, milli)
    return when.getTime()
  }
  return daysSince1970(year, month, day) * 86_400_000 + ((hour * 60 + minute) * 60 + second) * 1000 + milli - offset
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month 1
// to 12), counted in whole 400-year eras of 146,097 days.
function daysSince1970(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year
  const era = Math.floor(y / 400)
  const yearOfEra = y - era * 400
  const dayOfYear = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear
  return era * 146_097 + dayOfEra - 719_468
}

export function localMidnight(year: number, month: number, day: number): Date {
  const midnight = new Date(0)
  midnight.setFullYear(year, month, day)
  midnight.setHours(0, 0, 0, 0)
  return midnight
}

export function dayStart(time: Date): Date {
  return localMidnight(time.getFullYear(), time.getMonth(), time.getDate())
}
