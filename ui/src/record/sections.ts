// Which edits are writing, and the section of the notebook each is in.

import { uiStrings } from '../strings'
import {
  firstSegment,
  isPictureKind,
  lastSegment,
  noNoteKinds,
  type NoteKinds,
  secondSegment,
  textOf,
  type WorkRecordEntry,
} from './recordEntries'

const texts = uiStrings.ui.workRecord.pdf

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
export const noSection = -1
const notesRank = rankOf('notes')
export const picturesRank = rankOf('pictures')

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

export function labelsOf(sections: number): string[] {
  const labels: string[] = []
  for (let rank = 0; rank < sectionTexts.length; rank++) if (sections & (1 << rank)) labels.push(sectionTexts[rank])
  return labels
}

export function writes(kind: string, path: string, first: string): boolean {
  if (kind !== 'edit' && kind !== 'remove') return false
  const last = lastSegment(path)
  return !ignoredFields.has(last) && !(last === 'title' && first === 'notes')
}

export function countsAsWriting(entry: WorkRecordEntry): boolean {
  const path = textOf(entry.path)
  return writes(textOf(entry.kind), path, firstSegment(path))
}

export function sectionOf(kind: string, path: string, first: string, noteKinds: NoteKinds): number {
  if (isPictureKind(kind)) return picturesRank
  if (first === 'notes') {
    const id = secondSegment(path)
    const noteKind = id === null ? undefined : noteKinds.get(id)
    return (noteKind === undefined ? undefined : noteRanks.get(noteKind)) ?? notesRank
  }
  return topRanks.get(first) ?? noSection
}

// What a path says for any edit or removal there: its first segment,
// whether it is writing, and its section. A history repeats a few paths many
// times over, so the summary works this out once for each.
export type PathFacts = { first: string; writing: boolean; rank: number }

export function pathFacts(path: string, noteKinds: NoteKinds): PathFacts {
  const first = firstSegment(path)
  return { first, writing: writes('edit', path, first), rank: sectionOf('edit', path, first, noteKinds) }
}

export function sectionLabel(entry: WorkRecordEntry, noteKinds: NoteKinds = noNoteKinds): string | null {
  const path = textOf(entry.path)
  const rank = sectionOf(textOf(entry.kind), path, firstSegment(path), noteKinds)
  return rank === noSection ? null : sectionTexts[rank]
}
