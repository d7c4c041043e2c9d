// A dialog card on paper over a scrim: its title and its text, then what the
// dialog holds. Escape and a click beside the card close it.
import { useEffect, type ReactNode } from 'react'

export type PaperDialogProps = {
  id: string
  className?: string
  title: string
  body: string
  onClose: () => void
  children: ReactNode
}

export function PaperDialog({ id, className, title, body, onClose, children }: PaperDialogProps) {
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
