// A dialog card on paper over a scrim: its title and its text, then what the
// dialog holds. Escape and a click beside the card close it; while it is
// open the focus stays in the card (see modalFocus).
import { useEffect, useRef, type ReactNode } from 'react'

import { useModalFocus } from './modalFocus'
import { usePaperPicture } from './paperPicture'

export type PaperDialogProps = {
  id: string
  className?: string
  title: string
  body: string
  onClose: () => void
  children: ReactNode
}

export function PaperDialog({ id, className, title, body, onClose, children }: PaperDialogProps) {
  const card = useRef<HTMLDivElement>(null)
  const paper = usePaperPicture(card)
  useModalFocus(card)
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose()
    }
    window.addEventListener('keydown', onKey)
    return () => window.removeEventListener('keydown', onKey)
  }, [onClose])

  return (
    <div className="feedback-scrim" onClick={onClose}>
      <div
        ref={paper}
        className={`feedback${className ? ` ${className}` : ''} paper`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={`${id}-title`}
        onClick={(event) => event.stopPropagation()}
      >
        <h2 id={`${id}-title`} className="eyebrow">
          {title.toUpperCase()}
        </h2>
        <p className="feedback-body">{body}</p>
        {children}
      </div>
    </div>
  )
}
