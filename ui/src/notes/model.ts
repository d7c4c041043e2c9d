// The notebook's notes: six section notes, one of each kind, and one card
// note per character and per place, linked to its card. Pure functions over
// the book: each returns a new book (or the same one when nothing changes)
// and never changes its argument.
import { type BookDocument, newId, type Note, nowIso, padTwo } from '../book/model'
import { isRecord, itemId, shownText } from '../book/values'
import { uiStrings } from '../strings'

export const sectionKinds = ['synopsis', 'outline', 'characters', 'setting', 'open_questions', 'thoughts'] as const

export type SectionKind = (typeof sectionKinds)[number]
export type CardNoteKind = 'character' | 'place'

// One unchecked, empty checklist item: the body of a new open-questions note.
export const emptyChecklistHtml = '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p></p></li></ul>'

export function escapeHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;')
}

export function toggleHtml(title: string, body = '', open = true): string {
  const content = body === '' ? '<p></p>' : body
  return `<details${open ? ' open' : ''}><summary>${escapeHtml(title)}</summary><div data-type="detailsContent">${content}</div></details>`
}

export function newNote(kind: string, title: string, body = '', open = false, linkedCardId: string | null = null): Note {
  const now = nowIso()
  return { id: newId(), createdAt: now, updatedAt: now, kind, title, body, position: 0, open, linkedCardId }
}

export function isCardNote(note: Pick<Note, 'kind'>): boolean {
  return note.kind === 'character' || note.kind === 'place'
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : ''
}

// A stored book may hold anything in its lists; what is not a record is
// kept as it is and never matched.
function compareText(a: unknown, b: unknown): number {
  const x = text(a)
  const y = text(b)
  return x < y ? -1 : x > y ? 1 : 0
}

function isNote(value: unknown): value is Note {
  return typeof value === 'object' && value !== null
}

function notesOf(book: BookDocument): Note[] {
  return (Array.isArray(book.notes) ? book.notes : []) as Note[]
}

// The cards of a list that a note can be linked to: records with a text id.
// Each keeps its place in the whole list.
function cardsFor(book: BookDocument, kind: string): { id: string; name: unknown; index: number }[] {
  const list: unknown = kind === 'character' ? book.cast : kind === 'place' ? book.world : []
  if (!Array.isArray(list)) return []
  return list.flatMap((card, index) => {
    const id = itemId(card)
    return id === null ? [] : [{ id, name: (card as { name?: unknown }).name, index }]
  })
}

// The text a synopsis shows once its markup is gone, with whitespace runs as
// one space.
function plainText(html: string): string {
  return html
    .replace(/<[^>]*>/g, ' ')
    .replaceAll('&amp;', '&')
    .replaceAll('&lt;', '<')
    .replaceAll('&gt;', '>')
    .replace(/\s+/g, ' ')
    .trim()
}

export function ensureNotes(book: BookDocument): BookDocument {
  let notes = notesOf(book)
  let changed = false
  const replace = (next: Note[]) => {
    notes = next
    changed = true
  }

  // Section notes, in their order, for the kinds that have none.
  const sections = uiStrings.ui.notes.sections as Record<SectionKind, string>
  for (const kind of sectionKinds) {
    if (notes.some((note) => isNote(note) && note.kind === kind)) continue
    const body = kind === 'open_questions' ? emptyChecklistHtml : ''
    replace([...notes, newNote(kind, sections[kind], body, kind === 'synopsis')])
  }

  // Older books kept dated entries as notes of their own: they become
  // toggles at the top of Thoughts, newest first.
  const entries = notes.filter((note) => isNote(note) && note.kind === 'entry')
  if (entries.length > 0) {
    const folded = [...entries]
      .sort((a, b) => compareText(b.createdAt, a.createdAt))
      .map((entry) => toggleHtml(text(entry.title), text(entry.body), typeof entry.open === 'boolean' ? entry.open : true))
      .join('')
    const now = nowIso()
    replace(
      notes
        .filter((note) => !(isNote(note) && note.kind === 'entry'))
        .map((note) => (isNote(note) && note.kind === 'thoughts' ? { ...note, body: folded + text(note.body), updatedAt: now } : note)),
    )
  }

  // A synopsis that only repeats the story's paragraph is emptied: the
  // paragraph shows above it anyway.
  const paragraph = text(book.story?.paragraph).trim().replace(/\s+/g, ' ')
  if (paragraph !== '') {
    const repeats = (note: Note) =>
      isNote(note) && note.kind === 'synopsis' && text(note.body).trim() !== '' && plainText(text(note.body)) === paragraph
    if (notes.some(repeats)) replace(notes.map((note) => (repeats(note) ? { ...note, body: '' } : note)))
  }

  // One card note per card, titled with the card's trimmed name.
  for (const kind of ['character', 'place'] as const) {
    for (const card of cardsFor(book, kind)) {
      const name = shownText(card.name).trim()
      const index = notes.findIndex((note) => isNote(note) && note.kind === kind && note.linkedCardId === card.id)
      if (index < 0) replace([...notes, newNote(kind, name, '', false, card.id)])
      else if (notes[index].title !== name) replace(notes.map((note, at) => (at === index ? { ...note, title: name } : note)))
    }
  }

  return changed ? { ...book, notes } : book
}

// The card notes of a kind in the order of their cards; notes without a card
// of that list come after them, and ties go by time of creation.
export function cardNotes(book: BookDocument, kind: CardNoteKind): Note[] {
  const order = new Map<string, number>()
  for (const card of cardsFor(book, kind)) if (!order.has(card.id)) order.set(card.id, card.index)
  const unlinked = Number.MAX_SAFE_INTEGER
  const rank = (note: Note) => order.get(note.linkedCardId as string) ?? unlinked
  return notesOf(book)
    .filter((note) => isNote(note) && note.kind === kind)
    .sort((a, b) => {
      const byCard = rank(a) - rank(b)
      return byCard !== 0 ? byCard : compareText(a.createdAt, b.createdAt)
    })
}

export function noteForCard(book: BookDocument, cardId: string): Note | undefined {
  return notesOf(book).find((note) => isNote(note) && note.linkedCardId === cardId)
}

// A list without the card of that id, the other cards renumbered by their
// new place; what the list holds besides records stays as it is.
function without<T>(list: readonly T[], cardId: string): T[] {
  return list
    .filter((card) => itemId(card) !== cardId)
    .map((card, index) => (isRecord(card) ? { ...card, position: index } : card))
}

// The first card of a list that can be selected.
function firstId(list: readonly unknown[]): string | null {
  for (const card of list) {
    const id = itemId(card)
    if (id !== null) return id
  }
  return null
}

// The card with that id leaves whichever list holds it, the rest renumbered;
// a selection of it moves to the first remaining card of its list, and its
// notes go too. Its picture stays in `images` until the next save.
export function deleteCard(book: BookDocument, cardId: string): BookDocument {
  const cast = without(book.cast, cardId)
  const world = without(book.world, cardId)
  return {
    ...book,
    cast,
    world,
    selectedCastId: book.selectedCastId === cardId ? firstId(cast) : book.selectedCastId,
    selectedPlaceId: book.selectedPlaceId === cardId ? firstId(world) : book.selectedPlaceId,
    notes: notesOf(book).filter((note) => !(isNote(note) && note.linkedCardId === cardId)),
  }
}

// Only card notes can be deleted; a linked one takes its card with it.
export function deleteNote(book: BookDocument, noteId: string): BookDocument {
  const note = notesOf(book).find((candidate) => isNote(candidate) && candidate.id === noteId)
  if (!note || !isCardNote(note)) return book
  if (typeof note.linkedCardId === 'string') return deleteCard(book, note.linkedCardId)
  return { ...book, notes: notesOf(book).filter((candidate) => candidate !== note) }
}

// MM/DD/YYYY in local time: the title of a new thoughts entry.
export function slashDate(date: Date = new Date()): string {
  return `${padTwo(date.getMonth() + 1)}/${padTwo(date.getDate())}/${date.getFullYear()}`
}

const shortFormat = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' })

// The month's short name and the day, in local time ("Jan 5").
export function shortDate(date: Date = new Date()): string {
  return shortFormat.format(date)
}
