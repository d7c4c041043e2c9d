import type { Place } from '../../book/model'
import { uiStrings } from '../../strings'
import { type CardDetailProps, CardForm } from '../../widgets/cards/CardForm'

export type PlaceDetailProps = CardDetailProps<Place, 'role' | 'description'> & { place: Place }

// One place in full: picture, name, its role in the story and what it is like.
export function PlaceDetail({ place, ...rest }: PlaceDetailProps) {
  const texts = uiStrings.ui.world
  return (
    <CardForm
      card={place}
      heading={uiStrings.world}
      labels={texts}
      questions={[{ key: 'role', label: texts.roleLabel }]}
      description={{ key: 'description', label: texts.descriptionLabel }}
      {...rest}
    />
  )
}
