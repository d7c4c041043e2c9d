import type { ReactNode } from 'react'

import { uiStrings } from '../strings'
import { ArrowLeftIcon, ArrowRightIcon } from './icons'
import { usePaperPicture } from './paperPicture'
import { FocusButton, TopBar } from './TopBar'

type NavTarget = { label: string; onClick: () => void }

export type InsidePagesProps = {
  page: number
  onTab: (page: number) => void
  builtPages: readonly number[]
  left?: ReactNode
  right?: ReactNode
  sheet?: ReactNode
  back?: NavTarget
  next?: NavTarget
}

// The open binder: two paper pages (or one wide sheet), the band's ends,
// the way back and on, and the five section tabs at its edge.
export function InsidePages({ page, onTab, builtPages, left, right, sheet, back, next }: InsidePagesProps) {
  const isSheet = sheet !== undefined
  const sheetPaper = usePaperPicture<HTMLDivElement>()
  const leftPaper = usePaperPicture<HTMLDivElement>()
  const foldPaper = usePaperPicture<HTMLDivElement>()
  const rightPaper = usePaperPicture<HTMLDivElement>()
  return (
    <div className="screen">
      <TopBar status="" actions={<FocusButton />} />
      <main className="inside-desk">
        <h1 className="sr-only">{uiStrings.ui.insidePages.tabs[page - 1]}</h1>
        <div className={`inside-notebook binder-material${isSheet ? ' is-sheet' : ''}`}>
          <div className="inside-band-end is-top binder-band" />
          <div className="inside-band-end is-bottom binder-band" />
          {isSheet ? (
            <div ref={sheetPaper} className="inside-sheet paper">{sheet}</div>
          ) : (
            <>
              <div ref={leftPaper} className="inside-page inside-page-left paper">
                <div className="inside-page-scroll">{left}</div>
              </div>
              <div ref={foldPaper} className="inside-fold paper" />
              <div ref={rightPaper} className="inside-page inside-page-right paper">{right}</div>
            </>
          )}
          {(back || next) && (
            <div className="inside-nav">
              {back ? (
                <button type="button" className="button-quiet inside-back" onClick={back.onClick}>
                  <ArrowLeftIcon size={16} />
                  {back.label}
                </button>
              ) : (
                <span />
              )}
              {next && (
                <button type="button" className="button-primary inside-next" onClick={next.onClick}>
                  {next.label}
                  <ArrowRightIcon size={16} />
                </button>
              )}
            </div>
          )}
          <nav className="inside-tabs" aria-label="Notebook sections">
            {uiStrings.ui.insidePages.tabs.map((name, index) => {
              const number = index + 1
              const current = number === page
              const built = builtPages.includes(number)
              return (
                <button
                  key={name}
                  type="button"
                  className={`inside-tab is-tab-${number}${current ? ' is-current' : ''}${built ? ' is-built' : ''}`}
                  aria-current={current ? 'page' : undefined}
                  disabled={!built}
                  title={built ? undefined : uiStrings.ui.insidePages.tabNotBuilt}
                  onClick={() => {
                    if (built && !current) onTab(number)
                  }}
                >
                  <span className="inside-tab-label">{name}</span>
                </button>
              )
            })}
          </nav>
        </div>
      </main>
    </div>
  )
}
