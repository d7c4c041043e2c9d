// The focus card: the book's title and ostrel, a slowly changing mood
// picture, the first two of the cast, the focus timer and the mix, in the
// main window made narrow. It fits the window to itself as it changes.
import { useEffect, useLayoutEffect, useRef, useState } from 'react'

import { type BookDocument, boardPicks, type CastMember, fillTemplate } from '../../book/model'
import { itemId, ownValue, records, shownText } from '../../book/values'
import { FocusClock } from '../../timer/FocusClock'
import { useFocusTimer } from '../../timer/timer'
import { uiStrings } from '../../strings'
import { CassetteIcon, LineIcon } from '../../widgets/icons'
import { cardOnBoard } from '../../book/storedCards'
import { cassetteLabel, isValidLink, mixName, openLink } from '../../book/mix'
import {
  availableHeight,
  collapsedExtra,
  fitFocusWindow,
  fullPictureHeight,
  pictureHeightFor,
  setKeepOnTop,
  slideshow,
} from './focusWindow'
import './focusWindow.css'

const text = uiStrings.ui.focusWindow

// A cast member without an id to select leads to the cast page all the same.
export type ExpandRequest = { to: 'back' } | { to: 'cast'; id?: string } | { to: 'mood'; link?: boolean }

function PinIcon() {
  return (
    <LineIcon size={16} width={1.8}>
      <path d="M9 3h6l-1 6 4 4H6l4-4z" />
      <path d="M12 13v8" />
    </LineIcon>
  )
}

function ChevronIcon({ down }: { down: boolean }) {
  return (
    <LineIcon size={16} width={2}>
      <path d={down ? 'M6 9l6 6 6-6' : 'M6 15l6-6 6 6'} />
    </LineIcon>
  )
}

function ExpandIcon() {
  return (
    <LineIcon size={16} width={1.8}>
      <path d="M14 4h6v6" />
      <path d="M20 4l-7 7" />
      <path d="M10 20H4v-6" />
      <path d="M4 20l7-7" />
    </LineIcon>
  )
}

// What the body's content needs: the top part, the body's padding, its
// children (a spacer counts for nothing) with the gaps between them, and a
// little air.
export function measureNeeded(top: number, body: HTMLElement): number {
  const style = getComputedStyle(body)
  const children = [...body.children].filter((child) => !child.classList.contains('focus-window-spacer'))
  const heights = children.reduce((sum, child) => sum + child.getBoundingClientRect().height, 0)
  const gap = parseFloat(style.rowGap) || 0
  const padding = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0)
  return top + padding + heights + gap * Math.max(0, children.length - 1) + 8
}

// A book from elsewhere may hold anything in what the card shows: values show
// as their text, and what is not a record in a list is not shown.
export function FocusWindow({ draft, onExpand }: { draft: BookDocument; onExpand: (request: ExpandRequest) => void }) {
  const [keepOnTop, setOnTop] = useState(true)
  const [collapsed, setCollapsed] = useState(false)
  const [pictureHeight, setPictureHeight] = useState(fullPictureHeight)
  const [position, setPosition] = useState(0)
  const timer = useFocusTimer()
  const topRef = useRef<HTMLDivElement>(null)
  const bodyRef = useRef<HTMLDivElement>(null)
  const layouts = useRef(0)

  const pictures = records(draft.mood)
  const count = pictures.length
  useEffect(() => {
    setPosition(0)
    if (count < 2) return
    const id = window.setInterval(() => setPosition((at) => (at + 1) % count), slideshow.interval)
    return () => window.clearInterval(id)
  }, [count])

  const picture = count > 0 ? pictures[position % Math.max(1, count)].item : null
  const hasPicture = picture !== null
  const cast = boardPicks<CastMember>(draft.cast, cardOnBoard, 2)
  const storedOstrel = shownText(draft.ostrel)
  const ostrel = storedOstrel !== '' ? storedOstrel : null
  const title = shownText(draft.workingTitle)
  const mix = mixName(title, draft.playlist)
  const link = shownText(draft.playlist.url).trim()

  // The card fits the window to its content; when the content does not fit
  // the screen, the picture shrinks first and the next layout fits again.
  useLayoutEffect(() => {
    const layout = ++layouts.current
    const top = topRef.current?.getBoundingClientRect().height ?? 0
    if (collapsed || !bodyRef.current) {
      void fitFocusWindow(Math.ceil(top + collapsedExtra)).catch(() => {})
      return
    }
    const needed = measureNeeded(top, bodyRef.current)
    const neededAtFull = needed + (fullPictureHeight - pictureHeight)
    void availableHeight().then(
      (available) => {
        if (layout !== layouts.current) return
        const next = pictureHeightFor(neededAtFull, available)
        if (next === pictureHeight) void fitFocusWindow(Math.ceil(Math.min(available, needed))).catch(() => {})
        else setPictureHeight(next)
      },
      () => {},
    )
  }, [collapsed, ostrel, cast.length, hasPicture, pictureHeight, timer.picking, timer.mode])

  const flipKeepOnTop = () => {
    const next = !keepOnTop
    setOnTop(next)
    void setKeepOnTop(next).catch(() => {})
  }

  const collapseText = collapsed ? text.uncollapse : text.collapse
  const pinText = keepOnTop ? text.keepOnTop : text.notOnTop

  return (
    <main className="focus-window">
      <div className="focus-window-top" ref={topRef}>
        <div className="focus-window-bar">
          <h1 className="focus-window-title">{title}</h1>
          <span className="focus-window-tools">
            <button
              type="button"
              className={`focus-window-tool${keepOnTop ? ' is-on' : ''}`}
              aria-label={text.keepOnTop}
              aria-pressed={keepOnTop}
              title={pinText}
              onClick={flipKeepOnTop}
            >
              <PinIcon />
            </button>
            <button
              type="button"
              className="focus-window-tool"
              aria-label={collapseText}
              title={collapseText}
              onClick={() => setCollapsed((was) => !was)}
            >
              <ChevronIcon down={collapsed} />
            </button>
            <button
              type="button"
              className="focus-window-tool"
              aria-label={text.expand}
              title={text.expand}
              onClick={() => onExpand({ to: 'back' })}
            >
              <ExpandIcon />
            </button>
          </span>
        </div>
        {ostrel !== null && <div className="focus-window-ostrel">{ostrel.toUpperCase()}</div>}
        {collapsed && (
          <div className="focus-window-slim-clock">
            <FocusClock variant="slim" />
          </div>
        )}
      </div>
      {!collapsed && (
        <div className="focus-window-body" ref={bodyRef}>
          {picture ? (
            <div className="focus-window-picture">
              <button
                type="button"
                className="focus-window-frame"
                aria-label={text.openMood}
                onClick={() => onExpand({ to: 'mood' })}
              >
                <img
                  key={`${position}:${itemId(picture)}`}
                  className="focus-window-pic"
                  src={ownValue(draft.images, picture.image)}
                  alt=""
                  style={{ height: pictureHeight }}
                />
              </button>
              {count >= 2 && (
                <div className="focus-window-note">
                  {fillTemplate(text.moodCount, { n: (position % count) + 1, total: count })}
                </div>
              )}
            </div>
          ) : (
            <button type="button" className="focus-window-frame is-empty" onClick={() => onExpand({ to: 'mood' })}>
              {text.noPictures}
            </button>
          )}
          {cast.length > 0 && (
            <div className="focus-window-cast">
              <div className="focus-window-label is-light" title={text.castHint}>
                {text.cast}
              </div>
              <div className="focus-window-chips">
                {cast.map(({ item, index }) => {
                  const name = shownText(item.name).trim()
                  const image = ownValue(draft.images, item.image)
                  const id = itemId(item) ?? undefined
                  return (
                    <button
                      key={id ?? `#${index}`}
                      type="button"
                      className="focus-window-chip"
                      aria-label={name || uiStrings.ui.board.unnamed}
                      onClick={() => onExpand({ to: 'cast', id })}
                    >
                      {image !== undefined ? (
                        <img className="focus-window-chip-pic" src={image} alt="" />
                      ) : (
                        <span className="focus-window-chip-empty" aria-hidden="true">
                          ?
                        </span>
                      )}
                      {name !== '' && <span className="focus-window-chip-name">{name}</span>}
                    </button>
                  )
                })}
              </div>
            </div>
          )}
          <FocusClock variant="card" />
          <button
            type="button"
            className="focus-window-mix"
            aria-label={cassetteLabel(mix, link)}
            title={cassetteLabel(mix, link)}
            onClick={() => {
              if (isValidLink(link)) void openLink(link)
              else onExpand({ to: 'mood', link: true })
            }}
          >
            <CassetteIcon size={52} />
            <span className="focus-window-mix-name">{mix}</span>
          </button>
        </div>
      )}
    </main>
  )
}
