import { type FormEvent, useState } from 'react'

import type { RecentBook } from '../../book/commands'
import { fillTemplate, padTwo } from '../../book/model'
import { uiStrings } from '../../strings'
import { ArrowRightIcon, FolderIcon } from '../../widgets/icons'
import { TopBar } from '../../widgets/TopBar'
import { ClosedNotebook } from '../../widgets/ClosedNotebook'
import { usePaperPicture } from '../../widgets/paperPicture'
import { OpeningNote } from './OpeningNote'
import { openedAgo } from './openedAgo'
import './start.css'

export type StartDeskProps = {
  wipNumber: number
  initialAuthor: string
  recent: readonly RecentBook[]
  onCreate: (title: string, author: string, style: string) => void
  onPickStyle: (style: string) => void
  onOpenRecent: (path: string) => void
  onOpenFile: () => void
  // A notebook is being opened: the recent list is busy and takes no other choice.
  opening?: boolean
}

const texts = uiStrings.ui.start

function recentMeta(book: RecentBook): string {
  const parts: string[] = []
  if (book.author) parts.push(fillTemplate(texts.byAuthor, { author: book.author }))
  if (book.openedAt) {
    const ago = openedAgo(book.openedAt)
    if (ago) parts.push(ago)
  }
  return parts.join(' · ')
}

// One line of the new notebook's form, under its label.
function StartField({
  label,
  onChange,
  ...input
}: {
  label: string
  className: string
  value: string
  placeholder: string
  maxLength: number
  autoFocus?: boolean
  onChange: (value: string) => void
}) {
  return (
    <label className="start-field">
      <span className="start-label">{label}</span>
      <input type="text" spellCheck={false} {...input} onChange={(event) => onChange(event.target.value)} />
    </label>
  )
}

// The first screen: a new notebook's form on the left, the recent notebooks
// on the right.
export function StartDesk({
  wipNumber,
  initialAuthor,
  recent,
  onCreate,
  onPickStyle,
  onOpenRecent,
  onOpenFile,
  opening = false,
}: StartDeskProps) {
  const paper = usePaperPicture<HTMLFormElement>()
  const [title, setTitle] = useState('')
  const [author, setAuthor] = useState(initialAuthor)
  const [style, setStyle] = useState<string>(texts.styles[0].id)
  const defaultTitle = fillTemplate(uiStrings.ui.newNotebook.defaultTitle, { number: padTwo(wipNumber) })

  const submit = (event: FormEvent) => {
    event.preventDefault()
    onCreate(title.trim() || defaultTitle, author.trim(), style)
  }
  const pick = (id: string) => {
    setStyle(id)
    onPickStyle(id)
  }

  return (
    <div className="screen">
      <TopBar status={texts.topStatus} />
      <main className="start-desk">
        <h1 className="sr-only">{uiStrings.ui.appName}</h1>
        <form ref={paper} className="start-new paper" onSubmit={submit}>
          <p className="eyebrow">{texts.newEyebrow}</p>
          <StartField
            label={texts.titleLabel}
            className="start-title"
            value={title}
            placeholder={defaultTitle}
            maxLength={40}
            autoFocus
            onChange={setTitle}
          />
          <StartField
            label={texts.authorLabel}
            className="start-author"
            value={author}
            placeholder={texts.authorPlaceholder}
            maxLength={60}
            onChange={setAuthor}
          />
          <div className="start-field">
            <span className="start-label" id="start-notebook-label">
              {texts.notebookLabel}
            </span>
            <div className="start-styles" role="radiogroup" aria-labelledby="start-notebook-label">
              {texts.styles.map((entry) => {
                const picked = entry.id === style
                return (
                  <button
                    key={entry.id}
                    type="button"
                    role="radio"
                    aria-checked={picked}
                    className={`start-style${picked ? ' is-picked' : ''}`}
                    data-notebook={entry.id}
                    onClick={() => pick(entry.id)}
                  >
                    <span className="start-style-frame">
                      <ClosedNotebook width={60} height={93} />
                    </span>
                    <span className="start-style-name">{entry.name}</span>
                  </button>
                )
              })}
              <div className="start-style is-soon" aria-hidden="true">
                <span className="start-style-frame" />
                <span className="start-style-name">
                  <em>{texts.moreSoon}</em>
                </span>
              </div>
            </div>
          </div>
          <div className="start-actions">
            <button type="submit" className="button-primary start-create">
              {texts.create}
              <ArrowRightIcon />
            </button>
          </div>
        </form>
        <section className="start-recent" aria-labelledby="start-recent-heading" aria-busy={opening || undefined}>
          <h2 className="start-recent-heading" id="start-recent-heading">
            {texts.recentHeading}
          </h2>
          {opening && <OpeningNote onDesk />}
          {recent.length === 0 ? (
            <p className="start-recent-empty">{texts.recentEmpty}</p>
          ) : (
            <ul className="start-recent-list">
              {recent.map((book) => {
                const meta = recentMeta(book)
                return (
                  <li key={book.path}>
                    <button
                      type="button"
                      className="start-recent-item"
                      title={book.path}
                      aria-disabled={opening || undefined}
                      onClick={() => {
                        if (!opening) onOpenRecent(book.path)
                      }}
                    >
                      <span className="start-recent-title">{book.title || '—'}</span>
                      {meta && <span className="start-recent-meta">{meta}</span>}
                    </button>
                  </li>
                )
              })}
            </ul>
          )}
          <hr className="start-rule" />
          <button
            type="button"
            className="start-open-file"
            aria-disabled={opening || undefined}
            onClick={() => {
              if (!opening) onOpenFile()
            }}
          >
            <FolderIcon />
            {texts.openFile}
          </button>
        </section>
      </main>
      <footer className="start-byline">
        {fillTemplate(texts.byline, { app: uiStrings.ui.appName, company: uiStrings.ui.company.name })}
      </footer>
    </div>
  )
}
