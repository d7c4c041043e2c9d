// The Board's small rules: what its heading shows, how its title fits, and
// where a dropped slot sends its item.
import { type BoardPick, fillTemplate } from '../../book/model'
import { uiStrings } from '../../strings'
import { shrinkToFit, smallestSize } from '../../widgets/coverTitle'

// A title of more than 24 characters (as stored, spaces included) is set smaller.
export const longTitleLength = 24

export function isLongTitle(title: string): boolean {
  return title.length > longTitleLength
}

// The title stays on one line within the Board: from the size of its class
// (56 px, 44 px when long) one pixel smaller at a time until it fits the
// Board's width, as the cover's title does, down to the cover title's
// smallest size. A title from elsewhere too long even then ends in an
// ellipsis (set only then: an ellipsis hides the overflow being measured).
export function fitBoardTitle(element: HTMLElement | null): void {
  if (!element) return
  element.style.removeProperty('font-size')
  element.style.removeProperty('text-overflow')
  const size = parseFloat(getComputedStyle(element).fontSize)
  if (Number.isFinite(size) && !shrinkToFit(element, size, smallestSize)) element.style.textOverflow = 'ellipsis'
}

export function hasOstrel(ostrel: string | null): ostrel is string {
  return ostrel !== null && ostrel !== ''
}

// "BY {author}" in capitals; an author of spaces only is nobody yet.
export function byline(author: string): string {
  const name = author.trim()
  return fillTemplate(uiStrings.ui.board.byAuthor, { author: name === '' ? uiStrings.ui.edit.authorEmpty : name.toUpperCase() })
}

// The move a drop asks for, as indexes into the full list, or none. `dragged`
// and `target` are slot numbers in the row; slots past the picks are empty,
// and a drop there sends the item to the place of the last pick.
export function dropMove(picks: readonly BoardPick<unknown>[], dragged: number, target: number): [number, number] | null {
  const from = picks[dragged]
  if (!from) return null
  const to = target < picks.length ? picks[target] : picks[picks.length - 1]
  if (!to || to.index === from.index) return null
  return [from.index, to.index]
}
