// The cover title's size: a class by its length, then a fit that shrinks a
// title too wide for its frame one pixel at a time, down to 24 px, before
// letting it wrap.

const largestLength = 12
const mediumLength = 22
export const smallestSize = 24
const fallbackSize = 40

export function titleSizeClass(title: string): 'is-large' | 'is-medium' | 'is-small' {
  if (title.length <= largestLength) return 'is-large'
  if (title.length <= mediumLength) return 'is-medium'
  return 'is-small'
}

// Wider than its box by more than a pixel.
const tooWide = (element: HTMLElement) => element.scrollWidth > element.clientWidth + 1

// Sets the element's font size to `from` px and lowers it one pixel at a
// time while its text is too wide for its box, down to `least` px; tells
// whether the text fits.
export function shrinkToFit(element: HTMLElement, from: number, least: number): boolean {
  let size = from
  element.style.fontSize = `${size}px`
  while (tooWide(element) && size > least) {
    size -= 1
    element.style.fontSize = `${size}px`
  }
  return !tooWide(element)
}

export function fitTitle(element: HTMLElement | null): void {
  if (!element) return
  element.style.removeProperty('font-size')
  element.style.whiteSpace = 'nowrap'
  let size = parseFloat(getComputedStyle(element).getPropertyValue('--title-max'))
  if (!Number.isFinite(size)) size = fallbackSize
  if (!shrinkToFit(element, size, smallestSize)) {
    // Wrapped at the size of its class instead.
    element.style.removeProperty('font-size')
    element.style.removeProperty('white-space')
  }
}
