import type { Place } from '../../book/model'
import { uiStrings } from '../../strings'
import { type CardPageProps, CardPages } from '../../widgets/cards/CardPages'
import { PlaceDetail } from './PlaceDetail'

export type WorldPageProps = CardPageProps<Place> & { world: Place[] }

// Tab 3: the selected place on the left, every place on the right.
export function WorldPage({ world, onChange, ...rest }: WorldPageProps) {
  return (
    <CardPages
      {...rest}
      page={3}
      back={{ label: uiStrings.ui.insidePages.pageNames[1], tab: 2 }}
      next={uiStrings.ui.world.next}
      eyebrow={uiStrings.world.eyebrow}
      prompt={uiStrings.world.prompt}
      labels={uiStrings.ui.world}
      wide
      items={world}
      onChange={onChange}
      detail={(place, image, onPickImage) => (
        <PlaceDetail
          key={place.id}
          place={place}
          example={uiStrings.ui.world.placeholders}
          image={image}
          onChange={(patch) => onChange(place.id, patch)}
          onPickImage={onPickImage}
        />
      )}
    />
  )
}
