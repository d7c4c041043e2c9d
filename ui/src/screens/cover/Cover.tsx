import { type MouseEvent, useRef } from 'react'

import { fillTemplate } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { EditableText } from '../../widgets/EditableText'
import { ArrowRightIcon, OpenBookIcon } from '../../widgets/icons'
import { TopBar, TopBarButton } from '../../widgets/TopBar'
import { useFittedTitle } from '../../widgets/useFittedTitle'
import { ClosedNotebook } from '../../widgets/ClosedNotebook'
import { fitTitle, titleSizeClass } from '../../widgets/coverTitle'
import './cover.css'

export type CoverProps = {
  wipNumber: number
  title: string
  author: string
  opened: boolean
  onRename: (text: string) => void
  onAuthor: (text: string) => void
  onWip: (wip: number) => void
  onOpen: () => void
}

const labels = uiStrings.ui

const stop = (event: MouseEvent) => event.stopPropagation()

// The closed notebook with its title, author and WIP stamp, each edited in
// place, and before the first opening a word of welcome beside it. A book
// from elsewhere may hold anything in these: each shows as its text.
export function Cover({ wipNumber, title: storedTitle, author: storedAuthor, opened, onRename, onAuthor, onWip, onOpen }: CoverProps) {
  const title = shownText(storedTitle)
  const author = shownText(storedAuthor)
  const wip = shownText(wipNumber)
  const area = useRef<HTMLDivElement>(null)
  // The oxblood cover's title area is larger.
  useFittedTitle(area, 'h1.fresh-title', fitTitle, title, true)

  const size = titleSizeClass(title)
  const saveWip = (text: string) => {
    const typed = Number(text)
    if (Number.isInteger(typed) && typed > 0 && typed !== wipNumber) onWip(typed)
  }

  return (
    <main className="fresh screen">
      <TopBar
        status=""
        actions={
          <TopBarButton label={labels.places.openNotebook} onClick={onOpen}>
            <OpenBookIcon />
          </TopBarButton>
        }
      />
      <div className="fresh-desk">
        <ClosedNotebook width={430} height={664} className="fresh-notebook" onClick={opened ? onOpen : undefined}>
          <div ref={area} className="fresh-title-area" onClick={stop}>
            <div className="fresh-frame is-top" aria-hidden="true" />
            <EditableText
              as="h1"
              value={title}
              className={`fresh-title ${size}`}
              inputClassName={`fresh-title fresh-title-input ${size}`}
              label={labels.newNotebook.rename}
              maxLength={40}
              onSave={onRename}
            />
            <div className="fresh-frame is-bottom" aria-hidden="true" />
          </div>
          <div className="fresh-stamp">
            <EditableText
              value={author}
              display={author.trim().toUpperCase()}
              className="fresh-author"
              inputClassName="fresh-stamp-input is-author"
              label={labels.edit.author}
              maxLength={40}
              allowEmpty
              emptyText={labels.edit.authorEmpty}
              onSave={onAuthor}
            />
            <EditableText
              value={wip}
              display={fillTemplate(labels.newNotebook.wipLabel, { number: wip.padStart(2, '0') })}
              className="fresh-wip"
              inputClassName="fresh-stamp-input is-wip"
              label={labels.edit.wip}
              maxLength={3}
              numeric
              onSave={saveWip}
            />
          </div>
        </ClosedNotebook>
        {!opened && (
          <div className="fresh-intro">
            <h2>{uiStrings.newNotebook.heading}</h2>
            {uiStrings.newNotebook.body.map((paragraph) => (
              <p key={paragraph}>{paragraph}</p>
            ))}
            <button type="button" className="button-primary" onClick={onOpen}>
              {labels.newNotebook.open}
              <ArrowRightIcon />
            </button>
          </div>
        )}
      </div>
    </main>
  )
}
