// The work summary: a book's writing history, as book_work_record hands it
// over, turned into days, sittings, sessions, rough amounts, sections,
// milestones and the state of the sealed record. Every day, hour and month
// is the computer's local one; the history itself holds UTC times.

// What book_work_record answers (members as the native side writes them).
export type HistoryCheck = {
  entries: number
  intact: boolean
  broken_at: number | null
}

export type WorkRecordEntry = {
  at: string
  kind: string
  path: string
  added: number
  removed: number
  characters: number
  reason: string | null
}

export type BookWorkRecord = {
  check: HistoryCheck
  entries: readonly WorkRecordEntry[]
  head: string | null
}

// Note id → note kind, from the notes of the open book.
export type NoteKinds = ReadonlyMap<string, string>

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

export type WorkMonth = {
  year: number
  month: number // 0 = January
}

export type Milestone = {
  label: string
  at: Date
}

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
