// A stand-in for the page's fonts still loading, for the page's unit tests:
// called in a describe block, each of its tests starts with fonts whose
// `ready` settles only when the returned function is called.
import { afterEach, beforeEach } from 'vitest'

export function fontsStillLoading(): () => void {
  let loaded = () => {}
  beforeEach(() => {
    const ready = new Promise<void>((done) => (loaded = done))
    Object.defineProperty(document, 'fonts', { configurable: true, value: { ready } })
  })
  afterEach(() => {
    delete (document as { fonts?: unknown }).fonts
  })
  return () => loaded()
}
