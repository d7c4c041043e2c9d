// What the grips that drag a note's blocks and the card toggles share: the
// scroller they drag in, its edges scrolling on while the pointer is near
// them, and the grip's six dots.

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

// The six dots of a grip.
export function GripDots({ radius }: { radius: number }) {
  return (
    <svg width={10} height={16} viewBox="0 0 10 16" fill="currentColor" aria-hidden="true" focusable="false">
      {[2, 8, 14].flatMap((y) => [2, 8].map((x) => <circle key={`${x}-${y}`} cx={x} cy={y} r={radius} />))}
    </svg>
  )
}
