// The months the calendar shows.

import { localMidnight } from './recordTime'

export type WorkMonth = {
  year: number
  month: number // 0 = January
}

// Every month from that of the start to that of the last save.
export function monthsOf(startedAt: number | null, lastAt: number | null): WorkMonth[] {
  const months: WorkMonth[] = []
  if (startedAt !== null && lastAt !== null) {
    const start = new Date(startedAt)
    for (let year = start.getFullYear(), month = start.getMonth(); ; month++) {
      if (month === 12) {
        year++
        month = 0
      }
      if (localMidnight(year, month, 1).getTime() > lastAt) break
      months.push({ year, month })
    }
  }
  return months
}
