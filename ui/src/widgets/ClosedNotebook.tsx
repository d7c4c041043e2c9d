import type { CSSProperties, ReactNode } from 'react'

import './closedNotebook.css'

// 430 px is the cover's full width: every measure of the drawing scales from it.
const fullWidth = 430

export type ClosedNotebookProps = {
  width: number
  height: number
  className?: string
  onClick?: () => void
  children?: ReactNode
}

// A closed binder: leather, the spine's shade and the elastic band, with
// whatever it is given drawn on top.
export function ClosedNotebook({ width, height, className = '', onClick, children }: ClosedNotebookProps) {
  const classes = ['closed-notebook', 'binder-material']
  if (onClick) classes.push('is-clickable')
  if (className) classes.push(className)
  const style = { width, height, '--nb-scale': width / fullWidth } as CSSProperties
  return (
    <div className={classes.join(' ')} style={style} onClick={onClick}>
      <div className="closed-notebook-spine" aria-hidden="true" />
      <div className="closed-notebook-band binder-band" aria-hidden="true" />
      {children}
    </div>
  )
}
