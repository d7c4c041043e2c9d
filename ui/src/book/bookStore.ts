// The open book, held in one place. Every change sets the newest book at
// once, and whatever the page draws, it draws that newest book. A note's
// body changes with every key: drawn with each one, the page would walk the
// whole note while it has the caret (the page keeps the caret's place across
// a drawing), and a fast writer's keys would queue up in a long note. So
// typing in a note only asks for a drawing, which comes once the typing
// rests, and at least once a second; every save, the close and every other
// change read the newest book meanwhile.
import { restingCall } from '../restingCall'
import type { BookDocument } from './model'

export const noteDrawRestMs = 250
export const noteDrawLongestMs = 1000

export type BookStore = ReturnType<typeof createBookStore>

export function createBookStore(initial: BookDocument) {
  let newest = initial
  // Raised whenever a created or opened book becomes the document.
  let openings = 0
  // Told when the page should draw the newest book.
  const drawers = new Set<() => void>()
  // Told of every change, drawn or not yet.
  const watchers = new Set<() => void>()
  const tell = (listeners: Set<() => void>) => {
    for (const listener of [...listeners]) listener()
  }
  const draw = () => {
    tell(drawers)
    tell(watchers)
  }
  const drawLater = restingCall(draw, noteDrawRestMs, noteDrawLongestMs)
  const listen = (listeners: Set<() => void>) => (listener: () => void) => {
    listeners.add(listener)
    return () => void listeners.delete(listener)
  }

  function set(next: BookDocument): void {
    // The same book again: drawn already, or drawn now if typing waits.
    if (next === newest) return drawLater.flush()
    drawLater.cancel()
    newest = next
    draw()
  }

  return {
    // The newest book: the page's snapshot, and what every change starts from.
    get: () => newest,
    openings: () => openings,
    // Makes `next` the book and draws it now.
    set,
    // One change computed from the newest book.
    edit: (change: (current: BookDocument) => BookDocument) => set(change(newest)),
    // A created or opened book becomes the document.
    adopt(next: BookDocument): void {
      openings += 1
      drawLater.cancel()
      newest = next
      draw()
    },
    // A note's typing: the book takes it now, the drawing follows.
    type(next: BookDocument): void {
      newest = next
      tell(watchers)
      drawLater.request()
    },
    // Draws now if typing waits to be drawn.
    settle: () => drawLater.flush(),
    subscribe: listen(drawers),
    watch: listen(watchers),
    stop: () => drawLater.cancel(),
  }
}
