// What a save sends: the state without pictures, the pictures in use and
// the top-level keys that changed.
import { type BookDocument, pictureOf } from './model'

export type SavedState = Omit<BookDocument, 'images'>

export function withoutImages(book: BookDocument): SavedState {
  const { images: _pictures, ...state } = book
  return state
}

const items = (list: unknown): readonly unknown[] => (Array.isArray(list) ? list : [])

export function referencedImageIds(book: BookDocument): Set<string> {
  const ids = new Set<string>()
  for (const item of [...items(book.cast), ...items(book.world), ...items(book.mood)]) {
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
