import { Fragment } from 'react'

import type { CastMember } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { GrowingTextarea } from '../../widgets/GrowingTextarea'
import { CardPhoto, useNameFocus } from '../cards/cardDetail'
import '../cards/cards.css'

type Detail = 'wantsMost' | 'internalConflict' | 'externalConflict'

export type CastDetailProps = {
  member: CastMember
  example: typeof uiStrings.ui.cast.placeholders
  image?: string
  onChange: (patch: Partial<CastMember>) => void
  onPickImage: (file: File) => Promise<unknown>
}

// One character in full: photo, name, who they are and the three questions.
// A field that a book from elsewhere holds as something else shows as its
// text until it is typed into.
export function CastDetail({ member, example, image, onChange, onPickImage }: CastDetailProps) {
  const texts = uiStrings.ui.cast
  const name = useNameFocus(shownText(member.name))
  return (
    <>
      <p className="eyebrow">{uiStrings.cast.eyebrow}</p>
      <p className="cast-prompt-small">{uiStrings.cast.promptShort}</p>
      <div className="cast-detail">
        <CardPhoto
          className="cast-photo"
          image={image}
          addText={texts.addPhoto}
          changeText={texts.changePhoto}
          onPickImage={onPickImage}
        />
        <div className="cast-detail-fields">
          <input
            ref={name}
            className="cast-name"
            type="text"
            value={shownText(member.name)}
            placeholder={example.name}
            aria-label={texts.nameLabel}
            onChange={(event) => onChange({ name: event.target.value })}
          />
          <input
            className="cast-role"
            type="text"
            value={shownText(member.role)}
            placeholder={example.role}
            aria-label={texts.roleLabel}
            onChange={(event) => onChange({ role: event.target.value })}
          />
        </div>
      </div>
      <div className="cast-questions">
        {texts.details.map(({ key, label }, index) => (
          <Fragment key={key}>
            {index > 0 && <hr className="cast-rule" />}
            <label className="cast-question">
              <span className="cast-question-label">{label}</span>
              <GrowingTextarea
                className="cast-question-input"
                oneLine
                value={shownText(member[key as Detail])}
                placeholder={example[key as Detail]}
                onChange={(text) => onChange({ [key]: text })}
              />
            </label>
          </Fragment>
        ))}
      </div>
    </>
  )
}
