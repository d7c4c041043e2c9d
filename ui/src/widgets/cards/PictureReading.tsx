import { useCallback, useRef, useState } from 'react'

import { fillTemplate } from '../../book/model'
import { importImages } from '../../book/pictures'
import { uiStrings } from '../../strings'
import './pictureReading.css'

// Pictures being read where the writer added them: how many of how many.
export type PictureReading = { done: number; total: number }

export function readingText({ done, total }: PictureReading): string {
  const texts = uiStrings.ui.files
  return total === 1 ? texts.readingPicture : fillTemplate(texts.readingPictures, { done, total })
}

// Reading picture files for one place of a screen. Each `read` is a batch,
// read side by side with any batch still under way; the data URLs of each
// batch go to its `take` in the order the batches came, and `reading` counts
// the files of all of them until the last batch is in.
export function usePictureReading() {
  const [reading, setReading] = useState<PictureReading | null>(null)
  const state = useRef({ done: 0, total: 0, batches: 0, delivered: Promise.resolve() })

  const read = useCallback((files: readonly File[], take: (dataUrls: string[]) => void): Promise<void> => {
    if (files.length === 0) return Promise.resolve()
    const now = state.current
    now.total += files.length
    now.batches += 1
    setReading({ done: now.done, total: now.total })
    let counted = 0
    const count = (done: number) => {
      now.done += done - counted
      counted = done
      setReading({ done: now.done, total: now.total })
    }
    const batch = importImages(files, count).finally(() => count(files.length))
    const delivered = now.delivered
      .then(() => batch)
      .then((urls) => {
        if (urls.length > 0) take(urls)
      })
      .finally(() => {
        now.batches -= 1
        if (now.batches > 0) return
        now.done = 0
        now.total = 0
        setReading(null)
      })
    now.delivered = delivered.catch(() => {})
    return delivered
  }, [])

  return { reading, read }
}

// The visible count of a reading, heard as a progress bar.
export function PictureProgress({ reading, className = '' }: { reading: PictureReading; className?: string }) {
  const text = readingText(reading)
  return (
    <div
      className={`picture-progress${className ? ` ${className}` : ''}`}
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={reading.total}
      aria-valuenow={reading.done}
      aria-valuetext={text}
    >
      <span className="picture-progress-text">{text}</span>
      <span className="picture-progress-bar" aria-hidden="true">
        <span style={{ width: `${(100 * reading.done) / reading.total}%` }} />
      </span>
    </div>
  )
}

// Shows an element that has just come in: within its scrolling area at the
// top when it is not wholly in view there, and on the screen at all.
export function bringIntoView(element: Element | null | undefined, scroller?: HTMLElement | null): void {
  if (!element) return
  if (scroller) {
    const box = element.getBoundingClientRect()
    const view = scroller.getBoundingClientRect()
    if (box.top < view.top || box.bottom > view.bottom) scroller.scrollTop += box.top - view.top
  }
  element.scrollIntoView?.({ block: 'nearest', inline: 'nearest' })
}
