// The document edits the screens propose. Each takes the current document
// and gives a new one; none changes its argument. The application shell
// replaces its document with the result, and the autosave follows.
import {
  type BookDocument,
  type CastMember,
  type MoodPicture,
  moveItem,
  newCastMember,
  newId,
  newMoodPicture,
  newPlace,
  type Note,
  nowIso,
  type Place,
  type Playlist,
  type Story,
} from '../book/model'
import { isRecord } from '../book/values'
import { type CardNoteKind, ensureNotes, noteForCard } from '../notes/model'
import { propagateStory } from '../book/story'

export function patchBook(book: BookDocument, fields: Partial<BookDocument>): BookDocument {
  return { ...book, ...fields }
}

export function addCastMember(
  book: BookDocument,
  member: CastMember = newCastMember(),
): { book: BookDocument; member: CastMember } {
  const added = { ...member, position: book.cast.length }
  return { book: { ...book, cast: [...book.cast, added], selectedCastId: added.id }, member: added }
}

export function addPlace(book: BookDocument, place: Place = newPlace()): { book: BookDocument; place: Place } {
  const added = { ...place, position: book.world.length }
  return { book: { ...book, world: [...book.world, added], selectedPlaceId: added.id }, place: added }
}

// What a stored list holds besides records is never the item of an id.
function updated<T extends { id: string; updatedAt: string }>(list: readonly T[], id: string, fields: Partial<T>, at: string): T[] {
  return list.map((item) => (isRecord(item) && item.id === id ? { ...item, ...fields, updatedAt: at } : item))
}

export function updateCastMember(book: BookDocument, id: string, fields: Partial<CastMember>, at = nowIso()): BookDocument {
  return { ...book, cast: updated(book.cast, id, fields, at) }
}

export function updatePlace(book: BookDocument, id: string, fields: Partial<Place>, at = nowIso()): BookDocument {
  return { ...book, world: updated(book.world, id, fields, at) }
}

export function addImage(book: BookDocument, dataUrl: string, id = newId()): { book: BookDocument; id: string } {
  return { book: { ...book, images: { ...book.images, [id]: dataUrl } }, id }
}

export function addPictures(
  book: BookDocument,
  dataUrls: readonly string[],
  makeId: () => string = newId,
): BookDocument {
  if (dataUrls.length === 0) return book
  const ids = dataUrls.map(() => makeId())
  const added: MoodPicture[] = ids.map((id, index) => ({ ...newMoodPicture(id), position: book.mood.length + index }))
  const images = { ...book.images, ...Object.fromEntries(ids.map((id, index) => [id, dataUrls[index]])) }
  return { ...book, images, mood: [...book.mood, ...added] }
}

// The picture's data stays in `images`; the next save leaves it out of the file.
// What the list holds besides records stays as it is.
export function deleteMoodPicture(book: BookDocument, id: string): BookDocument {
  const mood = book.mood
    .filter((picture) => !(isRecord(picture) && picture.id === id))
    .map((picture, index) => (isRecord(picture) ? { ...picture, position: index } : picture))
  return { ...book, mood }
}

export function setPlaylist(book: BookDocument, fields: Partial<Playlist>): BookDocument {
  return { ...book, playlist: { ...book.playlist, ...fields } }
}

export type MovableList = 'cast' | 'world' | 'mood'

export function moveInList(book: BookDocument, list: MovableList, from: number, to: number): BookDocument {
  const items = book[list]
  if (from === to || from < 0 || to < 0 || from >= items.length || to >= items.length) return book
  return { ...book, [list]: moveItem<{ position: number }>(items, from, to) }
}

export function changeStory(book: BookDocument, fields: Partial<Story>): BookDocument {
  return { ...book, story: propagateStory(book.story, fields) }
}

// Deleting a card takes its note with it, and deleting a card note its card.
export { deleteCard, deleteNote } from '../notes/model'

export function changeNote(book: BookDocument, id: string, fields: Partial<Note>): BookDocument {
  return { ...book, notes: book.notes.map((note) => (isRecord(note) && note.id === id ? { ...note, ...fields } : note)) }
}

// A card added from the notes screen: a new member or place, selected, with
// its note made and unfolded. Gives the new document and the note's id.
export function addCardWithNote(book: BookDocument, kind: CardNoteKind): { book: BookDocument; noteId: string } {
  const added = kind === 'character' ? addCastMember(book) : addPlace(book)
  const cardId = 'member' in added ? added.member.id : added.place.id
  const completed = ensureNotes(added.book)
  const note = noteForCard(completed, cardId)!
  return { book: changeNote(completed, note.id, { open: true }), noteId: note.id }
}
