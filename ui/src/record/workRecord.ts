// The work summary: a book's writing history, as book_work_record hands it
// over, turned into days, sittings, sessions, rough amounts, sections,
// milestones and the state of the sealed record. Every day, hour and month
// is the computer's local one; the history itself holds UTC times.

import { workDaysOf, type WorkDay } from './days'
import { type Milestone, type MilestoneKey, milestonesOf, type MilestoneTest, milestoneTests } from './milestones'
import { monthsOf, type WorkMonth } from './months'
import { moveMarks, rearrangementFloor } from './rearrangement'
import {
  type BookWorkRecord,
  countOf,
  isPictureKind,
  isWorkKind,
  noNoteKinds,
  type NoteKinds,
  textOf,
  type WorkRecordEntry,
} from './recordEntries'
import { groupRecordId } from './recordText'
import { parseTime } from './recordTime'
import { countsAsWriting, noSection, type PathFacts, pathFacts, picturesRank } from './sections'
import { type Save, sittingsOf } from './sittings'

// What the summary's readers and its tests take from here.
export type { BookWorkRecord, HistoryCheck, NoteKinds, WorkRecordEntry } from './recordEntries'
export type { WorkDay } from './days'
export type { WorkMonth } from './months'
export type { Milestone } from './milestones'
export { countsAsWriting, sectionLabel } from './sections'
export { findRearrangements } from './rearrangement'
export { dayStart } from './recordTime'
export { dayKey, longDate, timeSpan, words } from './recordText'

export type WorkSummary = {
  started: Date | null
  lastWorked: Date | null
  recordSince: Date | null
  daysWorked: number
  sessions: number
  saves: number
  added: number
  removed: number
  typed: number
  pasted: number
  atOnce: number
  pastesSince: Date | null
  days: WorkDay[]
  months: WorkMonth[]
  milestones: Milestone[]
  intact: boolean
  brokenAt: number | null
  recordId: string | null
}

export function summarize(record: BookWorkRecord, noteKinds: NoteKinds = noNoteKinds): WorkSummary {
  const entries: readonly WorkRecordEntry[] = Array.isArray(record?.entries) ? record.entries : []

  // 1–6: valid entries, the begin entry, the pastes time and the saves in
  // order of first appearance with their amounts, sections and pastes, and
  // the milestones found on the way.
  let begin: { when: number; reason: unknown } | null = null
  let pastesSince: number | null = null
  const saves: Save[] = []
  // Saves by at text, made only when a save may have to be found again: an
  // at text can only be a known save's when its time is not after theirs.
  let savesByAt = null as Map<string, Save> | null
  let latest = Number.NEGATIVE_INFINITY
  const savedAt = (at: string): Save | undefined => {
    savesByAt ??= new Map(saves.map((save) => [save.at, save]))
    return savesByAt.get(at)
  }
  const nextInSave = new Int32Array(entries.length)
  const factsByPath = new Map<string, PathFacts>()
  const pastesElsewhere: { at: string; characters: number }[] = []
  const reached = new Map<MilestoneKey, number>()
  // The milestones still to reach, by the first path segment that can.
  const pending = new Map<string, MilestoneTest[]>()
  for (const milestone of milestoneTests) pending.set(milestone.top, [...(pending.get(milestone.top) ?? []), milestone])
  // The records of one save stand together: most entries share the at
  // text, and so the time and save, of the one before.
  let previousAt: string | null = null
  let lastWhen = Number.NaN
  let lastSave: Save | undefined
  for (let i = 0; i < entries.length; i++) {
    const entry = entries[i]
    if (entry === null || typeof entry !== 'object') continue
    const at = entry.at
    if (at !== previousAt) {
      lastWhen = parseTime(at)
      previousAt = typeof at === 'string' ? at : null
      lastSave = undefined
    }
    const when = lastWhen
    if (Number.isNaN(when)) continue
    const kind = textOf(entry.kind)
    if (isWorkKind(kind)) {
      let save = lastSave ?? (when <= latest ? savedAt(at) : undefined)
      if (save) {
        nextInSave[save.last] = i
        save.last = i
      } else {
        save = { at, when, first: i, last: i, large: false, sizable: false, added: 0, removed: 0, pasted: 0, where: 0 }
        savesByAt?.set(at, save)
        saves.push(save)
        if (when > latest) latest = when
      }
      lastSave = save
      const added = countOf(entry.added)
      const removed = countOf(entry.removed)
      if (removed >= rearrangementFloor) save.large = true
      if (20 * added >= 19 * rearrangementFloor) save.sizable = true
      const path = textOf(entry.path)
      let facts = factsByPath.get(path)
      if (facts === undefined) {
        facts = pathFacts(path, noteKinds)
        factsByPath.set(path, facts)
      }
      const first = facts.first
      const picture = isPictureKind(kind)
      if (picture || facts.writing) {
        save.added += Math.max(0, added)
        save.removed += Math.max(0, removed)
        const rank = picture ? picturesRank : facts.rank
        if (rank !== noSection) save.where |= 1 << rank
      }
      const candidates = kind === 'edit' && added > 0 ? pending.get(first) : undefined
      if (candidates) {
        for (let m = 0; m < candidates.length; m++) {
          if (!candidates[m].passes(path, noteKinds)) continue
          reached.set(candidates[m].key, when)
          candidates.splice(m--, 1)
        }
        if (candidates.length === 0) pending.delete(first)
      }
    } else if (kind === 'begin') {
      begin ??= { when, reason: entry.reason }
    } else if (kind === 'pastes') {
      pastesSince ??= when
    } else if (kind === 'paste') {
      const characters = Math.max(0, countOf(entry.characters))
      if (lastSave) lastSave.pasted += characters
      else pastesElsewhere.push({ at, characters })
    }
  }
  // A paste whose at comes before its save's work entries, or has none.
  for (const paste of pastesElsewhere) {
    const save = savedAt(paste.at)
    if (save) save.pasted += paste.characters
  }
  // Moves add nothing: take back what their sides added and removed.
  for (const save of saves) {
    if (!save.large || !save.sizable) continue
    const group: WorkRecordEntry[] = []
    for (let i = save.first; ; i = nextInSave[i]) {
      group.push(entries[i])
      if (i === save.last) break
    }
    const marks = moveMarks(group)
    if (!marks) continue
    for (let i = 0; i < group.length; i++) {
      const entry = group[i]
      if (!marks[i] || !(isPictureKind(textOf(entry.kind)) || countsAsWriting(entry))) continue
      save.added -= Math.max(0, countOf(entry.added))
      save.removed -= Math.max(0, countOf(entry.removed))
    }
  }

  // 7: time order (the sort is stable, so equal times keep theirs).
  const inOrder = saves.every((save, i) => i === 0 || saves[i - 1].when <= save.when)
  if (!inOrder) saves.sort((a, b) => a.when - b.when)
  const isCounted = (when: number) => pastesSince !== null && when >= pastesSince

  // 8–9: sessions across days, sittings and amounts within each local day.
  const { sessions, days } = sittingsOf(saves, isCounted)

  // 10–11: the calendar's days, their sections in table order, their levels.
  const workDays = workDaysOf(days)

  // 12: the span and its months.
  const startedAt = begin?.when ?? (saves.length > 0 ? saves[0].when : null)
  const lastAt = saves.length > 0 ? saves[saves.length - 1].when : null
  const months = monthsOf(startedAt, lastAt)

  // 13: milestones in time order ("Record began" first among equals).
  const milestones = milestonesOf(begin, reached)

  // 14–17: totals, the record's start, its state and its id.
  const sum = (pick: (day: WorkDay) => number) => workDays.reduce((total, day) => total + pick(day), 0)
  const reason = begin?.reason
  const check = record?.check
  return {
    started: startedAt === null ? null : new Date(startedAt),
    lastWorked: lastAt === null ? null : new Date(lastAt),
    recordSince:
      begin && typeof reason === 'string' && reason !== '' && reason !== 'created' ? new Date(begin.when) : null,
    daysWorked: workDays.length,
    sessions,
    saves: saves.length,
    added: sum((day) => day.added),
    removed: sum((day) => day.removed),
    typed: sum((day) => day.typed),
    pasted: sum((day) => day.pasted),
    atOnce: sum((day) => day.atOnce),
    pastesSince: pastesSince === null ? null : new Date(pastesSince),
    days: workDays,
    months,
    milestones,
    intact: check?.intact === true,
    brokenAt: typeof check?.broken_at === 'number' ? check.broken_at : null,
    recordId: groupRecordId(record?.head),
  }
}
