// A screen that fails while it is drawn must not take the window with it:
// in its place stands a short notice in the frame around the screens, with
// the top bar (and its places switch) and, for the notebook's screens, the
// section tabs, so the writer can go elsewhere. The notice changes nothing
// in the book. A new identity (another screen, another book) tries again.
import { Component, type ReactNode } from 'react'

import { uiStrings } from '../strings'
import { InsidePages } from './InsidePages'
import { FocusButton, TopBar } from './TopBar'

type BoundaryProps = { fallback: ReactNode; children: ReactNode }

export class ScreenBoundary extends Component<BoundaryProps, { failed: boolean }> {
  state = { failed: false }

  static getDerivedStateFromError() {
    return { failed: true }
  }

  render() {
    return this.state.failed ? this.props.fallback : this.props.children
  }
}

export type ScreenTroubleProps = {
  // In the open binder, with this tab current (0 for none) and the tabs working.
  binder?: { page: number; onTab: (page: number) => void; builtPages: readonly number[] }
  // The top bar's actions outside the binder; the Focus button by default.
  actions?: ReactNode
}

export function ScreenTrouble({ binder, actions }: ScreenTroubleProps) {
  const notice = (
    <p className="screen-trouble" role="alert">
      {uiStrings.ui.screenTrouble}
    </p>
  )
  if (binder) return <InsidePages page={binder.page} onTab={binder.onTab} builtPages={binder.builtPages} sheet={notice} />
  return (
    <div className="screen">
      <TopBar status="" actions={actions ?? <FocusButton />} />
      <main className="screen-trouble-desk">{notice}</main>
    </div>
  )
}
