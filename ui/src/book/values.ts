// Stored values as the page reads them. A book made by another program (or
// by hand) may hold anything where the page writes a text, and anything in
// its lists: these read such values without changing them.

export type StoredRecord = Record<string, unknown>

// A record: an object that is neither null nor an array.
export function isRecord(value: unknown): value is StoredRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

// A stored value as the text a field shows: a text as it is, a number or a
// boolean as it is written; anything else (null, missing, a record, a list)
// as empty text.
export function shownText(value: unknown): string {
  if (typeof value === 'string') return value
  if (typeof value === 'number' || typeof value === 'boolean') return String(value)
  return ''
}

// What a map holds under a key of its own; never what every object
// inherits ("constructor", "__proto__", "toString").
export function ownValue<T>(map: Readonly<Record<string, T>>, key: unknown): T | undefined {
  return typeof key === 'string' && Object.hasOwn(map, key) ? map[key] : undefined
}

// A stored item's id when the page can find it by that id again (select,
// change, delete it): a text. Anything else is no id.
export function itemId(item: unknown): string | null {
  return isRecord(item) && typeof item.id === 'string' ? item.id : null
}

// The records of a stored list, each with its place in the whole list (so
// that a move or a deletion by that place leaves the other items where
// they are).
export function records(list: unknown): { item: StoredRecord; index: number }[] {
  if (!Array.isArray(list)) return []
  return list.flatMap((item, index) => (isRecord(item) ? [{ item, index }] : []))
}
