// The cover title's size: a class by its length, then a fit that shrinks a
// title too wide for its frame one pixel at a time, down to 24 px, before
// letting it wrap.

const largestLength = 12
const mediumLength = 22
const smallestSize = 24
const fallbackSize = 40

export function titleSizeClass(title: string): 'is-large' | 'is-medium' | 'is-small' {
  if (title.length <= largestLength) return 'is-large'
  if (title.length <= mediumLength) return 'is-medium'
  return 'is-small'
}

const tooWide = (element: HTMLElement) => element.scrollWidth > element.clientWidth + 1

export function fitTitle(element: HTMLElement | null): void {
  if (!element) return
  element.style.removeProperty('font-size')
  element.style.whiteSpace = 'nowrap'
  let size = parseFloat(getComputedStyle(element).getPropertyValue('--title-max'))
  if (!Number.isFinite(size)) size = fallbackSize
  element.style.fontSize = `${size}px`
  while (tooWide(element) && size > smallestSize) {
    size -= 1
    element.style.fontSize = `${size}px`
  }
  if (tooWide(element)) {
    // Wrapped at the size of its class instead.
    element.style.removeProperty('font-size')
    element.style.removeProperty('white-space')
  }
}
