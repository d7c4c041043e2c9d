// The notes editor's chunk (see noteEditing): fetched the first time a
// screen asks for it, or ahead of that once the start desk is drawn, and
// then at hand for the rest of the page's life.
import { useEffect, useState } from 'react'

import { loadOnce } from '../loadOnce'

// The editor's styles stay in the page's one style sheet, in their place
// before the notes screen's own, so that the screen's frame is drawn alike
// before the chunk is in and after.
import './editor/noteText.css'

export type NoteEditing = typeof import('./noteEditing')

let loaded: NoteEditing | null = null

// The chunk; one fetch however many ask. A failed fetch is not kept: the
// next request tries again.
export const loadNoteEditing: () => Promise<NoteEditing> = loadOnce(() =>
  import('./noteEditing').then((module) => (loaded = module)),
)

// Fetches the chunk a while after the page has loaded (its fonts and
// pictures in) and has drawn (the start desk), so that its parsing, which
// holds the page's one thread, delays neither. Where the page's drawings are
// not reported, after the next frame. Gives the way to call it off.
export function preloadNoteEditing(): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined
  let frame: number | undefined
  let observer: PerformanceObserver | undefined
  const fetchLater = () => (timer = setTimeout(() => void loadNoteEditing().catch(() => {}), 1000))
  const afterDrawing = () => {
    if (typeof PerformanceObserver !== 'function' || !PerformanceObserver.supportedEntryTypes?.includes('paint')) {
      frame = requestAnimationFrame(fetchLater)
    } else if (performance.getEntriesByType('paint').length > 0) fetchLater()
    else {
      observer = new PerformanceObserver(() => {
        observer?.disconnect()
        fetchLater()
      })
      observer.observe({ type: 'paint' })
    }
  }
  if (document.readyState === 'complete') afterDrawing()
  else window.addEventListener('load', afterDrawing, { once: true })
  return () => {
    window.removeEventListener('load', afterDrawing)
    observer?.disconnect()
    if (frame !== undefined) cancelAnimationFrame(frame)
    clearTimeout(timer)
  }
}

type Held = { module: NoteEditing | null } | { failed: unknown }

// The chunk once it is in, null until then (at once when it was in before).
// A chunk that cannot be loaded is thrown while drawing, so the screen's
// boundary shows its notice in place of the screen.
export function useNoteEditing(): NoteEditing | null {
  const [held, setHeld] = useState<Held>(() => ({ module: loaded }))
  const missing = 'module' in held && held.module === null
  useEffect(() => {
    if (!missing) return
    let gone = false
    loadNoteEditing().then(
      (module) => gone || setHeld({ module }),
      (failed: unknown) => gone || setHeld({ failed }),
    )
    return () => void (gone = true)
  }, [missing])
  if ('failed' in held) throw held.failed instanceof Error ? held.failed : new Error(String(held.failed))
  return held.module
}
