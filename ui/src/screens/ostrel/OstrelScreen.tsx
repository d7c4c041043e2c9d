import { type KeyboardEvent, useState } from 'react'

import { countWords, fillTemplate } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { ArrowRightIcon } from '../../widgets/icons'
import { TopBar } from '../../widgets/TopBar'
import { usePaperPicture } from '../../widgets/paperPicture'
import './ostrel.css'

export type OstrelScreenProps = {
  current: string | null
  onSet: (text: string) => void
  onSkip: () => void
}

const texts = uiStrings.ostrel
const presets: readonly string[] = texts.presets
const labels = uiStrings.ui.ostrel

// One of the presets, or a few words of the writer's own. A stored ostrel
// that is not text shows as its text, or none.
export function OstrelScreen({ current, onSet, onSkip }: OstrelScreenProps) {
  const stored = shownText(current)
  const paper = usePaperPicture<HTMLElement>()
  const [picked, setPicked] = useState<number | null>(() => {
    const index = presets.indexOf(stored)
    return index >= 0 ? index : null
  })
  const [own, setOwn] = useState(() => (presets.includes(stored) ? '' : stored))

  const words = countWords(own)
  const tooLong = words > texts.maxWords
  const chosen = picked !== null ? presets[picked] : own.trim()
  const allowed = chosen !== '' && (picked !== null || !tooLong)

  const pick = (index: number) => {
    setPicked(index)
    setOwn('')
  }
  const type = (text: string) => {
    setOwn(text)
    if (text.trim() !== '') setPicked(null)
  }
  const set = () => {
    if (allowed) onSet(chosen)
  }

  return (
    <main className="ostrel screen">
      <TopBar status={uiStrings.ui.topBar.choosingOstrel} />
      <div className="ostrel-desk">
        <section ref={paper} className="ostrel-card paper" aria-labelledby="ostrel-heading">
          <p className="eyebrow">{texts.eyebrow}</p>
          <h1 id="ostrel-heading" className="ostrel-heading">
            {texts.heading}
          </h1>
          <p className="ostrel-body">
            {texts.body.map((run, index) => ('italic' in run && run.italic ? <em key={index}>{run.text}</em> : run.text))}
          </p>
          <div className="ostrel-presets" role="radiogroup" aria-labelledby="ostrel-heading">
            {presets.map((text, index) => (
              <button
                key={text}
                type="button"
                role="radio"
                aria-checked={picked === index}
                className={`ostrel-preset${picked === index ? ' is-picked' : ''}`}
                onClick={() => pick(index)}
              >
                {text}
              </button>
            ))}
          </div>
          <div className="ostrel-own">
            <label className="ostrel-own-label" htmlFor="ostrel-own">
              {texts.writeYourOwnLabel}
            </label>
            <input
              id="ostrel-own"
              className={`ostrel-own-input${tooLong ? ' is-too-long' : ''}`}
              placeholder={labels.ownPlaceholder}
              value={own}
              aria-describedby={tooLong ? 'ostrel-too-long' : undefined}
              onChange={(event) => type(event.target.value)}
              onKeyDown={(event: KeyboardEvent) => {
                if (event.key === 'Enter') {
                  event.preventDefault()
                  set()
                }
              }}
            />
            {tooLong && (
              <p id="ostrel-too-long" className="ostrel-too-long" role="status">
                {fillTemplate(labels.tooLong, { count: words })}
              </p>
            )}
          </div>
          <div className="ostrel-actions">
            <button type="button" className="button-link" onClick={onSkip}>
              {labels.skip}
            </button>
            <button type="button" className="button-primary" disabled={!allowed} onClick={set}>
              {labels.set}
              <ArrowRightIcon />
            </button>
          </div>
        </section>
      </div>
    </main>
  )
}
