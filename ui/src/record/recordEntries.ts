// The writing history as book_work_record hands it over, and how its values
// are read: what an entry's path and kind say.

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

export const noNoteKinds: NoteKinds = new Map()

// The record's own values are trusted only as far as their types go: a text
// that is not one reads as empty, a count that is not a number as 0.
export function textOf(value: unknown): string {
  return typeof value === 'string' ? value : ''
}

export function countOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0
}

export function firstSegment(path: string): string {
  const slash = path.indexOf('/')
  return slash < 0 ? path : path.slice(0, slash)
}

export function secondSegment(path: string): string | null {
  const slash = path.indexOf('/')
  if (slash < 0) return null
  const next = path.indexOf('/', slash + 1)
  return next < 0 ? path.slice(slash + 1) : path.slice(slash + 1, next)
}

export function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1)
}

export function isPictureKind(kind: string): boolean {
  return kind === 'picture+' || kind === 'picture-'
}

export function isWorkKind(kind: string): boolean {
  return kind === 'edit' || kind === 'remove' || isPictureKind(kind)
}
