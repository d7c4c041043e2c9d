// The work summary: a book's writing history, as book_work_record hands it
// over, turned into days, sittings, sessions, rough amounts, sections,
// milestones and the state of the sealed record. Every day, hour and month
// is the computer's local one; the history itself holds UTC times.

import { uiStrings } from '../strings'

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

const texts = uiStrings.ui.workRecord.pdf

// A save more than this after the previous one starts a new writing session,
// and within a day a new sitting.
const gap = 1_800_000
const charactersPerWord = 6
// While pastes are not counted, a save adding at least this much was not typed.
const atOnceThreshold = 400
// Only entries removing at least this much can be one side of a move, and the
// two sides may differ by at most a twentieth of what was removed.
const rearrangementFloor = 200

// Last path segments whose edits are not writing.
const ignoredFields: ReadonlySet<string> = new Set([
  'id',
  'createdAt',
  'updatedAt',
  'kind',
  'linkedCardId',
  'image',
  'position',
  'pinnedToCompanion',
  'open',
  'binderStyle',
  'wipNumber',
  'formatVersion',
  'url',
])

type SectionKey = keyof typeof texts.sections
const sectionOrder: readonly SectionKey[] = [
  'story',
  'cast',
  'world',
  'mood',
  'pictures',
  'ostrel',
  'title',
  'synopsis',
  'outline',
  'questions',
  'thoughts',
  'castNotes',
  'worldNotes',
  'notes',
]
// A section is its position in that order; a set of sections is a number
// with one bit per position, which keeps a day's sections in order.
const sectionTexts: readonly string[] = sectionOrder.map((key) => texts.sections[key])
const rankOf = (key: SectionKey) => sectionOrder.indexOf(key)
const noSection = -1
const notesRank = rankOf('notes')
const picturesRank = rankOf('pictures')

// Note kind → section.
const noteRanks = new Map<string, number>(
  (
    [
      ['synopsis', 'synopsis'],
      ['outline', 'outline'],
      ['open_questions', 'questions'],
      ['thoughts', 'thoughts'],
      ['entry', 'thoughts'],
      ['character', 'castNotes'],
      ['characters', 'castNotes'],
      ['place', 'worldNotes'],
      ['setting', 'worldNotes'],
    ] as const
  ).map(([kind, key]) => [kind, rankOf(key)]),
)

// First path segment → section.
const topRanks = new Map<string, number>(
  (
    [
      ['story', 'story'],
      ['cast', 'cast'],
      ['world', 'world'],
      ['mood', 'mood'],
      ['playlist', 'mood'],
      ['ostrel', 'ostrel'],
      ['workingTitle', 'title'],
      ['author', 'title'],
    ] as const
  ).map(([segment, key]) => [segment, rankOf(key)]),
)

function labelsOf(sections: number): string[] {
  const labels: string[] = []
  for (let rank = 0; rank < sectionTexts.length; rank++) if (sections & (1 << rank)) labels.push(sectionTexts[rank])
  return labels
}

const noNoteKinds: NoteKinds = new Map()

// The record's own values are trusted only as far as their types go: a text
// that is not one reads as empty, a count that is not a number as 0.
function textOf(value: unknown): string {
  return typeof value === 'string' ? value : ''
}

function countOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0
}

function firstSegment(path: string): string {
  const slash = path.indexOf('/')
  return slash < 0 ? path : path.slice(0, slash)
}

function secondSegment(path: string): string | null {
  const slash = path.indexOf('/')
  if (slash < 0) return null
  const next = path.indexOf('/', slash + 1)
  return next < 0 ? path.slice(slash + 1) : path.slice(slash + 1, next)
}

function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1)
}

function isPictureKind(kind: string): boolean {
  return kind === 'picture+' || kind === 'picture-'
}

function isWorkKind(kind: string): boolean {
  return kind === 'edit' || kind === 'remove' || isPictureKind(kind)
}

function writes(kind: string, path: string, first: string): boolean {
  if (kind !== 'edit' && kind !== 'remove') return false
  const last = lastSegment(path)
  return !ignoredFields.has(last) && !(last === 'title' && first === 'notes')
}

export function countsAsWriting(entry: WorkRecordEntry): boolean {
  const path = textOf(entry.path)
  return writes(textOf(entry.kind), path, firstSegment(path))
}

function sectionOf(kind: string, path: string, first: string, noteKinds: NoteKinds): number {
  if (isPictureKind(kind)) return picturesRank
  if (first === 'notes') {
    const id = secondSegment(path)
    const noteKind = id === null ? undefined : noteKinds.get(id)
    return (noteKind === undefined ? undefined : noteRanks.get(noteKind)) ?? notesRank
  }
  return topRanks.get(first) ?? noSection
}

export function sectionLabel(entry: WorkRecordEntry, noteKinds: NoteKinds = noNoteKinds): string | null {
  const path = textOf(entry.path)
  const rank = sectionOf(textOf(entry.kind), path, firstSegment(path), noteKinds)
  return rank === noSection ? null : sectionTexts[rank]
}

// The entries of one save that are the two sides of a move: a large removal
// and an addition of about the same size elsewhere in the same save. Returns
// a mark per entry, or null when nothing can pair.
//
// Each removal, largest first, takes the earliest unmarked addition within
// the tolerance (|added − removed| ≤ removed / 20, in whole numbers).
function moveMarks(group: readonly WorkRecordEntry[]): boolean[] | null {
  const n = group.length
  const starters: number[] = []
  let anyAdded = false
  for (let i = 0; i < n; i++) {
    if (countOf(group[i].removed) >= rearrangementFloor) starters.push(i)
    if (countOf(group[i].added) > 0) anyAdded = true
  }
  if (starters.length === 0 || !anyAdded) return null
  starters.sort((a, b) => countOf(group[b].removed) - countOf(group[a].removed) || a - b)
  const marks: boolean[] = new Array(n).fill(false)
  if (n > 16) return pairBySize(group, starters, marks)
  // A save of a few entries: look through them in record order.
  for (const starter of starters) {
    const amount = countOf(group[starter].removed)
    const path = textOf(group[starter].path)
    for (let i = 0; i < n; i++) {
      if (marks[i] || i === starter) continue
      const added = countOf(group[i].added)
      if (added > 0 && Math.abs(added - amount) * 20 <= amount && textOf(group[i].path) !== path) {
        marks[i] = marks[starter] = true
        break
      }
    }
  }
  return marks
}

// The same for a larger save: the additions sorted by size, under a tree of
// their earliest unmarked position, so that it pairs in n log n.
function pairBySize(group: readonly WorkRecordEntry[], starters: readonly number[], marks: boolean[]): boolean[] {
  const n = group.length
  const added = group.map((entry) => countOf(entry.added))
  const removed = group.map((entry) => countOf(entry.removed))
  const paths = group.map((entry) => textOf(entry.path))
  const candidates: number[] = []
  for (let i = 0; i < n; i++) if (added[i] > 0) candidates.push(i)
  candidates.sort((a, b) => added[a] - added[b] || a - b)
  const fits = (candidate: number, starter: number) =>
    candidate !== starter &&
    paths[candidate] !== paths[starter] &&
    Math.abs(added[candidate] - removed[starter]) * 20 <= removed[starter]

  const m = candidates.length
  let size = 1
  while (size < m) size *= 2
  // Node k holds the earliest entry index under it that can still be taken, or -1.
  const tree = new Int32Array(2 * size).fill(-1)
  const leafOf = new Int32Array(n).fill(-1)
  const earlier = (a: number, b: number) => (a < 0 ? b : b < 0 ? a : a < b ? a : b)
  for (let p = 0; p < m; p++) {
    tree[size + p] = candidates[p]
    leafOf[candidates[p]] = size + p
  }
  for (let k = size - 1; k >= 1; k--) tree[k] = earlier(tree[2 * k], tree[2 * k + 1])
  const setLeaf = (entry: number, value: number) => {
    let k = leafOf[entry]
    if (k < 0) return
    tree[k] = value
    for (k >>= 1; k >= 1; k >>= 1) tree[k] = earlier(tree[2 * k], tree[2 * k + 1])
  }
  const earliestIn = (from: number, to: number) => {
    let best = -1
    for (let lo = from + size, hi = to + size; lo < hi; lo >>= 1, hi >>= 1) {
      if (lo & 1) best = earlier(best, tree[lo++])
      if (hi & 1) best = earlier(best, tree[--hi])
    }
    return best
  }
  // First candidate position whose addition passes the test (which only ever
  // turns from false to true along the sorted additions).
  const firstWhere = (test: (amount: number) => boolean) => {
    let lo = 0
    let hi = m
    while (lo < hi) {
      const mid = (lo + hi) >> 1
      if (test(added[candidates[mid]])) hi = mid
      else lo = mid + 1
    }
    return lo
  }

  for (const starter of starters) {
    const amount = removed[starter]
    const from = firstWhere((a) => 20 * a >= 19 * amount)
    const to = firstWhere((a) => 20 * a > 21 * amount)
    const passed: number[] = []
    let partner = -1
    while (from < to) {
      const found = earliestIn(from, to)
      if (found < 0) break
      if (fits(found, starter)) {
        partner = found
        break
      }
      passed.push(found)
      setLeaf(found, -1)
    }
    for (const entry of passed) setLeaf(entry, entry)
    if (partner < 0) continue
    marks[partner] = true
    marks[starter] = true
    setLeaf(partner, -1)
    setLeaf(starter, -1)
  }
  return marks
}

export function findRearrangements(entries: readonly WorkRecordEntry[]): Set<WorkRecordEntry> {
  const marks = moveMarks(entries)
  const moves = new Set<WorkRecordEntry>()
  if (marks) for (let i = 0; i < entries.length; i++) if (marks[i]) moves.add(entries[i])
  return moves
}

// Times: the record's at texts are ISO 8601 (UTC with milliseconds as the
// program writes them). Anything else is not a time, whatever a lenient date
// parser would make of it.
const isoTime = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(?:(Z)|([+-])(\d{2}):(\d{2}))?$/

function daysInMonth(year: number, month: number): number {
  if (month === 2) return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31
}

// Milliseconds since 1970 of an at text, or NaN when it is not a time.
function parseTime(at: unknown): number {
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

function localMidnight(year: number, month: number, day: number): Date {
  const midnight = new Date(0)
  midnight.setFullYear(year, month, day)
  midnight.setHours(0, 0, 0, 0)
  return midnight
}

export function dayStart(time: Date): Date {
  return localMidnight(time.getFullYear(), time.getMonth(), time.getDate())
}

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

// One save: every work entry sharing one at text. Its entries are a chain
// through the record from first to last. A move needs a removal of at least
// the floor and an addition of at least 95 % of it: large and sizable tell
// whether the save has either.
type Save = {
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

type MilestoneKey = Exclude<keyof typeof texts.milestone, 'began'>

function noteKindOf(path: string, noteKinds: NoteKinds): string | undefined {
  if (!path.startsWith('notes/')) return undefined
  const id = secondSegment(path)
  return id === null ? undefined : noteKinds.get(id)
}

// Exactly three segments: top, any id, name.
function isNameOf(path: string, top: string): boolean {
  if (!path.startsWith(top) || path.charCodeAt(top.length) !== 0x2f) return false
  const slash = path.indexOf('/', top.length + 1)
  return slash > 0 && path.slice(slash) === '/name'
}

// The milestones after "Record began", in their order, each with the first
// path segment of the edits that can reach it and the test its path passes.
type MilestoneTest = { key: MilestoneKey; top: string; passes: (path: string, noteKinds: NoteKinds) => boolean }
const milestoneTests: readonly MilestoneTest[] = [
  { key: 'ostrel', top: 'ostrel', passes: (path) => path === 'ostrel' },
  { key: 'sentence', top: 'story', passes: (path) => path === 'story/sentence' },
  { key: 'paragraph', top: 'story', passes: (path) => path === 'story/paragraph' },
  { key: 'person', top: 'cast', passes: (path) => isNameOf(path, 'cast') },
  { key: 'place', top: 'world', passes: (path) => isNameOf(path, 'world') },
  { key: 'picture', top: 'mood', passes: (path) => path.startsWith('mood/') },
  { key: 'outline', top: 'notes', passes: (path, noteKinds) => noteKindOf(path, noteKinds) === 'outline' },
  {
    key: 'thoughts',
    top: 'notes',
    passes: (path, noteKinds) => {
      const kind = noteKindOf(path, noteKinds)
      return kind === 'thoughts' || kind === 'entry'
    },
  },
]

type DayTally = Omit<WorkDay, 'day' | 'first' | 'last' | 'where' | 'level'> & {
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

function groupRecordId(head: unknown): string | null {
  if (typeof head !== 'string' || head === '') return null
  return (head.slice(0, 24).toUpperCase().match(/.{1,4}/gs) ?? []).join(' ')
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
      const first = firstSegment(path)
      if (isPictureKind(kind) || writes(kind, path, first)) {
        save.added += Math.max(0, added)
        save.removed += Math.max(0, removed)
        const rank = sectionOf(kind, path, first, noteKinds)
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

  // 10–11: the calendar's days, their sections in table order, their levels.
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

  // 12: the span and its months.
  const startedAt = begin?.when ?? (saves.length > 0 ? saves[0].when : null)
  const lastAt = saves.length > 0 ? saves[saves.length - 1].when : null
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

  // 13: milestones in time order ("Record began" first among equals).
  const milestones: Milestone[] = []
  if (begin) milestones.push({ label: texts.milestone.began, at: new Date(begin.when) })
  for (const { key } of milestoneTests) {
    const when = reached.get(key)
    if (when !== undefined) milestones.push({ label: texts.milestone[key], at: new Date(when) })
  }
  milestones.sort((a, b) => a.at.getTime() - b.at.getTime())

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
