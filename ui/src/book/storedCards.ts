// Cards as a stored book holds them: anything may stand in a list, and a
// card's fields may be anything.
import { showsOnBoard } from './model'
import { isRecord, shownText } from './values'

// A card that has something to show on the Board (a name or a picture).
// What is not a record is no card, and a card without `image` has none.
export function cardOnBoard(item: unknown): boolean {
  if (!isRecord(item)) return false
  const image = item.image === undefined ? null : (item.image as string | null)
  return showsOnBoard({ name: shownText(item.name), image })
}
