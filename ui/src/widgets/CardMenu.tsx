import { type KeyboardEvent as ReactKeyboardEvent, useEffect, useRef, useState } from 'react'
import { createPortal } from 'react-dom'

import { giveFocusBack, giveFocusBackLater, rememberFocus } from './focusReturn'
import { DotsIcon } from './icons'
import { usePopupDismiss } from './usePopupDismiss'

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
// by a second press on the changed label. It keeps the keys of a menu
// button: opening it puts the focus on its first item, Up and Down go
// between the items, Escape and Tab close it, and closing it from inside
// gives the focus back to the button, or, once the card has been deleted,
// to the card's nearest neighbour.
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
  const closeToButton = () => {
    if (button.current) giveFocusBack(rememberFocus(button.current))
    close()
  }

  const toggle = () => {
    if (place) return close()
    const rect = button.current!.getBoundingClientRect()
    setPlace({ right: window.innerWidth - rect.right, bottom: window.innerHeight - rect.top + 6 })
  }

  usePopupDismiss(place !== null, { parts: [wrapper, popup], focusIn: popup, close, closeToButton })

  useEffect(() => {
    if (confirming && confirmQuestion) noButton.current?.focus()
  }, [confirming, confirmQuestion])

  // The focus goes into the menu as it opens, and stays in it when the
  // item gives way to the question or to its changed label.
  useEffect(() => {
    if (place && !popup.current?.contains(document.activeElement)) firstItem(popup.current)?.focus({ preventScroll: true })
  }, [place, confirming])

  const remove = () => {
    const back = rememberFocus(button.current)
    close()
    onDelete()
    giveFocusBackLater(back)
  }

  const onMenuKey = (event: ReactKeyboardEvent) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault()
      moveBetweenItems(popup.current, event.key === 'ArrowDown' ? 1 : -1)
    } else if (event.key === 'Tab') {
      // Tab leaves the menu from its button, so that the tab order goes on
      // from where the menu belongs rather than from the end of the page.
      closeToButton()
    }
  }

  const stop = (event: { stopPropagation: () => void }) => event.stopPropagation()
  const content =
    confirmQuestion && confirming ? (
      <div className="card-menu-question" role="alertdialog" aria-label={confirmQuestion.text}>
        <p>{confirmQuestion.text}</p>
        <div className="card-menu-answers">
          <button ref={noButton} type="button" onClick={closeToButton}>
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
            onKeyDown={onMenuKey}
          >
            {content}
          </div>,
          document.body,
        )}
    </div>
  )
}

function menuItems(popup: HTMLElement | null): HTMLElement[] {
  return Array.from(popup?.querySelectorAll<HTMLElement>('button') ?? [])
}

function firstItem(popup: HTMLElement | null): HTMLElement | undefined {
  return menuItems(popup)[0]
}

function moveBetweenItems(popup: HTMLElement | null, step: 1 | -1): void {
  const items = menuItems(popup)
  if (items.length === 0) return
  const at = items.indexOf(document.activeElement as HTMLElement)
  const next = at < 0 ? 0 : (at + step + items.length) % items.length
  items[next].focus()
}
