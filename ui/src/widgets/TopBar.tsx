import { createContext, type ReactNode, useContext } from 'react'

import logo from '../assets/logo.webp'
import { FocusClock } from '../timer/FocusClock'
import { uiStrings } from '../strings'
import { ClosedBookIcon } from './icons'

export type PlacesState = {
  show: boolean
  current: 'notebook' | 'board' | 'closed'
  toNotebook: () => void
  toBoard: () => void
  toFocus: () => void
}

// The application shell's places; without a provider nothing is shown.
export const PlacesContext = createContext<PlacesState | null>(null)

export function TopBarButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" className="topbar-button is-icon" aria-label={label} onClick={onClick}>
      {children}
      <span className="topbar-tip" aria-hidden="true">
        {label}
      </span>
    </button>
  )
}

export function PlacesNav() {
  const places = useContext(PlacesContext)
  if (!places?.show) return null
  const item = (place: 'notebook' | 'board', text: string, go: () => void) => {
    const current = places.current === place
    return (
      <button
        type="button"
        className={`places-item${current ? ' is-current' : ''}`}
        aria-current={current ? 'page' : undefined}
        onClick={() => {
          if (!current) go()
        }}
      >
        {text}
      </button>
    )
  }
  return (
    <nav className="places" aria-label={uiStrings.ui.places.label}>
      {item('notebook', uiStrings.ui.places.notebook, places.toNotebook)}
      {item('board', uiStrings.ui.places.board, places.toBoard)}
    </nav>
  )
}

export function FocusButton() {
  const places = useContext(PlacesContext)
  if (!places?.show) return null
  return (
    <TopBarButton label={uiStrings.ui.places.focus} onClick={places.toFocus}>
      <ClosedBookIcon />
    </TopBarButton>
  )
}

export function TopBar({ status, actions }: { status: string; actions?: ReactNode }) {
  const places = useContext(PlacesContext)
  return (
    <header className="topbar">
      <div className="topbar-left">
        <span className="topbar-wordmark">
          <img className="topbar-logo" src={logo} alt="" />
          <span className="topbar-name">{uiStrings.ui.appName}</span>
        </span>
        <PlacesNav />
      </div>
      <div className="topbar-status">{status}</div>
      <div className="topbar-actions">
        {places?.show && <FocusClock variant="header" />}
        {actions}
      </div>
    </header>
  )
}
