// What the grips that drag a note's blocks and the card toggles share: the
// scroller they drag in, its edges scrolling on while the pointer is near
// them, the drag followed through the window, and the grip's six dots.

// How near an edge the pointer scrolls, and by how much on each frame.
const edgeZone = 48
const scrollStep = 12

// The nearest element at or above `element` that scrolls its content.
export function scrollerOf(element: HTMLElement): HTMLElement | null {
  for (let node: HTMLElement | null = element; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY
    if (overflow === 'auto' || overflow === 'scroll') return node
  }
  return null
}

// How far `scroller` scrolls on this frame for a pointer at `clientY`: a
// step up near its top edge, down near its bottom edge, else none.
export function edgeScroll(scroller: HTMLElement, clientY: number): number {
  const whole = scroller === document.scrollingElement
  const top = whole ? 0 : scroller.getBoundingClientRect().top
  const bottom = whole ? window.innerHeight : scroller.getBoundingClientRect().bottom
  if (clientY < top + edgeZone) return -scrollStep
  if (clientY > bottom - edgeZone) return scrollStep
  return 0
}

// What a grip's drag hears until it ends.
export type GripDrag = {
  // The pointer is at (clientX, clientY): it moved there, or the scroller
  // scrolled under it.
  moved: (clientX: number, clientY: number) => void
  // The drag is over: dropped (true), or given up by Escape or a cancelled
  // pointer (false). Nothing more is heard after it.
  end: (drop: boolean) => void
}

// Follows a grip's drag from its pointer-down: the pointer anywhere in the
// window, Escape before any other handler, and the scroller's edges
// scrolling on each frame once the pointer has moved. Gives what stops
// following without an end (the grip gone mid-drag); calling it again does
// nothing.
export function followGripDrag(scroller: HTMLElement | null, drag: GripDrag): () => void {
  let pointer: { x: number; y: number } | null = null
  const onMove = (event: PointerEvent) => {
    pointer = { x: event.clientX, y: event.clientY }
    drag.moved(pointer.x, pointer.y)
  }
  let frame = requestAnimationFrame(function step() {
    if (pointer && scroller) {
      const by = edgeScroll(scroller, pointer.y)
      if (by !== 0) {
        scroller.scrollTop += by
        drag.moved(pointer.x, pointer.y)
      }
    }
    frame = requestAnimationFrame(step)
  })
  const finish = (drop: boolean) => {
    stop()
    drag.end(drop)
  }
  const onUp = () => finish(true)
  const onCancel = () => finish(false)
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return
    event.preventDefault()
    event.stopImmediatePropagation()
    finish(false)
  }
  const stop = () => {
    cancelAnimationFrame(frame)
    window.removeEventListener('pointermove', onMove)
    window.removeEventListener('pointerup', onUp)
    window.removeEventListener('pointercancel', onCancel)
    window.removeEventListener('keydown', onKey, true)
  }
  window.addEventListener('pointermove', onMove)
  window.addEventListener('pointerup', onUp)
  window.addEventListener('pointercancel', onCancel)
  window.addEventListener('keydown', onKey, true)
  return stop
}

// The six dots of a grip.
export function GripDots({ radius }: { radius: number }) {
  return (
    <svg width={10} height={16} viewBox="0 0 10 16" fill="currentColor" aria-hidden="true" focusable="false">
      {[2, 8, 14].flatMap((y) => [2, 8].map((x) => <circle key={`${x}-${y}`} cx={x} cy={y} r={radius} />))}
    </svg>
  )
}
