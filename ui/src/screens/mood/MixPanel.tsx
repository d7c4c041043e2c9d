import { useEffect, useRef } from 'react'

import { defaultMixName, type Playlist } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { CassetteIcon } from '../../widgets/icons'
import { isValidLink, openLink } from '../../book/mix'

export type MixPanelProps = {
  title: string
  playlist: Playlist
  onPlaylist: (patch: Partial<Playlist>) => void
  focusLink: boolean
}

// The mix under the pictures: its name and its playlist link, each shown as
// its text whatever a book from elsewhere holds there.
export function MixPanel({ title, playlist, onPlaylist, focusLink }: MixPanelProps) {
  const texts = uiStrings.ui.mood
  const link = useRef<HTMLInputElement>(null)
  const storedUrl = shownText(playlist.url)
  const url = storedUrl.trim()
  const valid = isValidLink(url)

  useEffect(() => {
    if (focusLink) link.current?.focus()
  }, [focusLink])

  return (
    <div className="mood-mix">
      <label className="mood-mix-name">
        <CassetteIcon size={24} />
        <span className="eyebrow">{texts.mixNameLabel}</span>
        <input
          type="text"
          className="mood-mix-name-input"
          maxLength={20}
          value={shownText(playlist.label)}
          placeholder={defaultMixName(shownText(title), uiStrings.playlist.label)}
          onChange={(event) => onPlaylist({ label: event.target.value })}
        />
      </label>
      <label className="eyebrow mood-mix-link-label" htmlFor="playlist-link">
        {texts.linkLabel}
      </label>
      <div className="mood-mix-link-row">
        <input
          ref={link}
          id="playlist-link"
          type="text"
          className="paper-field mood-mix-link"
          value={storedUrl}
          placeholder={texts.linkPlaceholder}
          data-paste-ignore=""
          spellCheck={false}
          onChange={(event) => onPlaylist({ url: event.target.value })}
        />
        <button type="button" className="button-quiet mood-mix-open" disabled={!valid} onClick={() => void openLink(url)}>
          {texts.open}
        </button>
      </div>
      {url !== '' && !valid && <p className="mood-mix-error">{texts.linkInvalid}</p>}
    </div>
  )
}
