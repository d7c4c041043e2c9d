// The days of the calendar: each local day's amounts, sections and level.

import { dayStart } from './recordTime'
import { labelsOf } from './sections'

// One local calendar day with at least one save.
export type WorkDay = {
  day: Date // local midnight
  first: Date
  last: Date
  sittings: number
  saves: number
  added: number
  removed: number
  pasted: number
  atOnce: number
  typed: number
  counted: boolean // pastes were counted at every save of the day
  where: string[] // section labels, in the order of the section table
  level: 1 | 2 | 3 | 4
}

export type DayTally = Omit<WorkDay, 'day' | 'first' | 'last' | 'where' | 'level'> & {
  key: string
  first: number
  last: number
  where: number
}

function levelsOf(days: readonly DayTally[]): (1 | 2 | 3 | 4)[] {
  const n = days.length
  const scores = Float64Array.from(days, (day) => day.added + day.removed + day.saves)
  const sorted = Float64Array.from(scores).sort()
  const q = (p: number) => sorted[Math.min(n - 1, Math.floor(p * n))]
  const [low, middle, high] = [q(0.25), q(0.5), q(0.75)]
  return Array.from(scores, (score) => (score <= low ? 1 : score <= middle ? 2 : score <= high ? 3 : 4))
}

// The calendar's days, their sections in table order, their levels.
export function workDaysOf(days: ReadonlyMap<string, DayTally>): WorkDay[] {
  const tallies = [...days.values()].sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0))
  const levels = levelsOf(tallies)
  const workDays: WorkDay[] = tallies.map((tally, i) => {
    const first = new Date(tally.first)
    return {
      day: dayStart(first),
      first,
      last: new Date(tally.last),
      sittings: tally.sittings,
      saves: tally.saves,
      added: tally.added,
      removed: tally.removed,
      pasted: tally.pasted,
      atOnce: tally.atOnce,
      typed: tally.typed,
      counted: tally.counted,
      where: labelsOf(tally.where),
      level: levels[i],
    }
  })
  return workDays
}
