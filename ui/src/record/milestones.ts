// Milestones: when the record began, and the first edit that gave the book
// each of its firsts.

import { uiStrings } from '../strings'
import { type NoteKinds, secondSegment } from './recordEntries'

const texts = uiStrings.ui.workRecord.pdf

export type Milestone = {
  label: string
  at: Date
}

export type MilestoneKey = Exclude<keyof typeof texts.milestone, 'began'>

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
export type MilestoneTest = { key: MilestoneKey; top: string; passes: (path: string, noteKinds: NoteKinds) => boolean }
export const milestoneTests: readonly MilestoneTest[] = [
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

// Milestones in time order ("Record began" first among equals).
export function milestonesOf(begin: { when: number } | null, reached: ReadonlyMap<MilestoneKey, number>): Milestone[] {
  const milestones: Milestone[] = []
  if (begin) milestones.push({ label: texts.milestone.began, at: new Date(begin.when) })
  for (const { key } of milestoneTests) {
    const when = reached.get(key)
    if (when !== undefined) milestones.push({ label: texts.milestone[key], at: new Date(when) })
  }
  milestones.sort((a, b) => a.at.getTime() - b.at.getTime())
  return milestones
}
