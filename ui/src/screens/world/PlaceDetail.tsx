import type { Place } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { GrowingTextarea } from '../../widgets/GrowingTextarea'
import { CardPhoto, useNameFocus } from '../cards/cardDetail'
import '../cards/cards.css'

export type PlaceDetailProps = {
  place: Place
  example: typeof uiStrings.ui.world.placeholders
  image?: string
  onChange: (patch: Partial<Place>) => void
  onPickImage: (file: File) => Promise<unknown>
}

// One place in full: picture, name, its role in the story and what it is like.
// A field held as something else than text shows as its text.
export function PlaceDetail({ place, example, image, onChange, onPickImage }: PlaceDetailProps) {
  const texts = uiStrings.ui.world
  const name = useNameFocus(shownText(place.name))
  return (
    <>
      <p className="eyebrow">{uiStrings.world.eyebrow}</p>
      <p className="cast-prompt-small">{uiStrings.world.prompt}</p>
      <CardPhoto
        className="world-photo"
        image={image}
        addText={texts.addPhoto}
        changeText={texts.changePhoto}
        onPickImage={onPickImage}
      />
      <input
        ref={name}
        className="cast-name"
        type="text"
        value={shownText(place.name)}
        placeholder={example.name}
        aria-label={texts.nameLabel}
        onChange={(event) => onChange({ name: event.target.value })}
      />
      <label className="cast-question">
        <span className="cast-question-label">{texts.roleLabel}</span>
        <GrowingTextarea
          className="cast-question-input"
          oneLine
          value={shownText(place.role)}
          placeholder={example.role}
          onChange={(role) => onChange({ role })}
        />
      </label>
      <label className="world-description">
        <span className="cast-question-label">{texts.descriptionLabel}</span>
        <GrowingTextarea
          className="world-description-input"
          value={shownText(place.description)}
          placeholder={example.description}
          onChange={(description) => onChange({ description })}
        />
      </label>
    </>
  )
}
