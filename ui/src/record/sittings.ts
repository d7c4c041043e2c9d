// Saves into writing sessions and, within a local day, sittings, with what
// each day added, removed, pasted and typed.

import type { DayTally } from './days'
import { dayKey } from './recordText'
import { dayStart, localMidnight } from './recordTime'

// A save more than this after the previous one starts a new writing session,
// and within a day a new sitting.
const gap = 1_800_000
// While pastes are not counted, a save adding at least this much was not typed.
const atOnceThreshold = 400

// One save: every work entry sharing one at text. Its entries are a chain
// through the record from first to last. A move needs a removal of at least
// the floor and an addition of at least 95 % of it: large and sizable tell
// whether the save has either.
export type Save = {
  at: string
  when: number
  first: number
  last: number
  large: boolean
  sizable: boolean
  added: number
  removed: number
  pasted: number
  where: number
}

// Sessions across days, sittings and amounts within each local day, from
// the saves in time order.
export function sittingsOf(
  saves: readonly Save[],
  isCounted: (when: number) => boolean,
): { sessions: number; days: Map<string, DayTally> } {
  let sessions = 0
  let previous: number | null = null
  const days = new Map<string, DayTally>()
  let key = ''
  let keyFrom = Number.POSITIVE_INFINITY
  let keyTo = Number.NEGATIVE_INFINITY
  for (const save of saves) {
    const when = save.when
    if (previous === null || when - previous > gap) sessions++
    previous = when
    if (when < keyFrom || when >= keyTo) {
      const date = new Date(when)
      key = dayKey(date)
      keyFrom = dayStart(date).getTime()
      keyTo = localMidnight(date.getFullYear(), date.getMonth(), date.getDate() + 1).getTime()
    }
    const counted = isCounted(when)
    let day = days.get(key)
    if (!day) {
      day = {
        key,
        first: when,
        last: when,
        sittings: 0,
        saves: 0,
        added: 0,
        removed: 0,
        pasted: 0,
        atOnce: 0,
        typed: 0,
        counted,
        where: 0,
      }
      days.set(key, day)
    }
    if (day.saves === 0 || when - day.last > gap) day.sittings++
    day.last = when
    day.saves++
    day.added += save.added
    day.removed += save.removed
    if (counted) {
      const pasted = Math.min(save.pasted, save.added)
      day.pasted += pasted
      day.typed += save.added - pasted
    } else {
      day.counted = false
      if (save.added >= atOnceThreshold) day.atOnce += save.added
      else day.typed += save.added
    }
    day.where |= save.where
  }
  return { sessions, days }
}
