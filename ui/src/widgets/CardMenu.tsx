import { useEffect, useRef, useState } from 'react'
import { createPortal } from 'react-dom'

import { DotsIcon } from './icons'

export type CardMenuProps = {
  className?: string
  label: string
  deleteLabel: string
  confirmDeleteLabel: string
  confirmQuestion?: { text: string; yes: string; no: string }
  onDelete: () => void
}

type Place = { right: number; bottom: number }

// The three-dot menu of a card: delete, confirmed either by a question or
// by a second press on the changed label.
export function CardMenu({ className = '', label, deleteLabel, confirmDeleteLabel, confirmQuestion, onDelete }: CardMenuProps) {
  const [place, setPlace] = useState<Place | null>(null)
  const [confirming, setConfirming] = useState(false)
  const wrapper = useRef<HTMLDivElement>(null)
  const popup = useRef<HTMLDivElement>(null)
  const button = useRef<HTMLButtonElement>(null)
  const noButton = useRef<HTMLButtonElement>(null)

  const close = () => {
    setPlace(null)
    setConfirming(false)
  }

  const toggle = () => {
    if (place) return close()
    const rect = button.current!.getBoundingClientRect()
    setPlace({ right: window.innerWidth - rect.right, bottom: window.innerHeight - rect.top + 6 })
  }

  useEffect(() => {
    if (!place) return
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node
      if (wrapper.current?.contains(target) || popup.current?.contains(target)) return
      close()
    }
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close()
    }
    document.addEventListener('mousedown', onPress)
    document.addEventListener('keydown', onKey)
    return () => {
      document.removeEventListener('mousedown', onPress)
      document.removeEventListener('keydown', onKey)
    }
  }, [place])

  useEffect(() => {
    if (confirming && confirmQuestion) noButton.current?.focus()
  }, [confirming, confirmQuestion])

  const remove = () => {
    close()
    onDelete()
  }

  const stop = (event: { stopPropagation: () => void }) => event.stopPropagation()
  const content =
    confirmQuestion && confirming ? (
      <div className="card-menu-question" role="alertdialog" aria-label={confirmQuestion.text}>
        <p>{confirmQuestion.text}</p>
        <div className="card-menu-answers">
          <button ref={noButton} type="button" onClick={close}>
            {confirmQuestion.no}
          </button>
          <button type="button" className="is-danger" onClick={remove}>
            {confirmQuestion.yes}
          </button>
        </div>
      </div>
    ) : (
      <button type="button" role="menuitem" className="is-danger" onClick={() => (confirming ? remove() : setConfirming(true))}>
        {confirming ? confirmDeleteLabel : deleteLabel}
      </button>
    )

  return (
    <div ref={wrapper} className={`card-menu ${className}`.trim()}>
      <button
        ref={button}
        type="button"
        className="card-menu-button"
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={place !== null}
        onClick={(event) => {
          event.stopPropagation()
          toggle()
        }}
      >
        <DotsIcon size={15} />
      </button>
      {place &&
        createPortal(
          <div
            ref={popup}
            className="card-menu-popup"
            role="menu"
            style={{ right: place.right, bottom: place.bottom }}
            onClick={stop}
            onMouseDown={stop}
            onPointerDown={stop}
          >
            {content}
          </div>,
          document.body,
        )}
    </div>
  )
}
