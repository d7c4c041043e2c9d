// What a save sends: the state without pictures, the pictures in use and
// the top-level keys that changed.
import { type BookDocument, pictureOf } from './model'

export type SavedState = Omit<BookDocument, 'images'>

export function withoutImages(book: BookDocument): SavedState {
  const { images: _pictures, ...state } = book
  return state
}

export function referencedImageIds(book: BookDocument): Set<string> {
  const ids = new Set<string>()
  for (const item of [...book.cast, ...book.world, ...book.mood]) {
    const image = pictureOf(item)
    if (image !== null) ids.add(image)
  }
  return ids
}

export function changedKeys(baseline: Record<string, unknown> | null, state: Record<string, unknown>): string[] {
  if (baseline === null) return ['everything']
  return Object.keys(state).filter(
    (key) => !Object.hasOwn(baseline, key) || JSON.stringify(state[key]) !== JSON.stringify(baseline[key]),
  )
}
