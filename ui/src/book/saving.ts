// What a save sends: the state without pictures, the pictures in use and
// the top-level keys that changed.
import type { BookDocument } from './model'

export type SavedState = Omit<BookDocument, 'images'>

export function withoutImages(book: BookDocument): SavedState {
  const { images: _pictures, ...state } = book
  return state
}

export function referencedImageIds(book: BookDocument): Set<string> {
  const ids = new Set<string>()
  for (const card of [...book.cast, ...book.world]) if (card.image !== null && card.image !== undefined) ids.add(card.image)
  for (const picture of book.mood) if (picture.image !== null && picture.image !== undefined) ids.add(picture.image)
  return ids
}

export function changedKeys(baseline: Record<string, unknown> | null, state: Record<string, unknown>): string[] {
  if (baseline === null) return ['everything']
  return Object.keys(state).filter(
    (key) => !(key in baseline) || JSON.stringify(state[key]) !== JSON.stringify(baseline[key]),
  )
}
