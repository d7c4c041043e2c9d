import type { Place } from '../../book/model'
import { uiStrings } from '../../strings'
import { InsidePages } from '../../widgets/InsidePages'
import { CardGrid } from '../cards/CardGrid'
import { importCardPhoto } from '../cards/cardDetail'
import { PlaceDetail } from './PlaceDetail'

export type WorldPageProps = {
  world: Place[]
  selectedId: string | null
  images: Record<string, string>
  onSelect: (id: string) => void
  onAdd: () => void
  onChange: (id: string, patch: Partial<Place>) => void
  onAddImage: (dataUrl: string) => string
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
  onTab: (page: number) => void
  builtPages: readonly number[]
  onDone: () => void
}

// Tab 3: the selected place on the left, every place on the right.
export function WorldPage(props: WorldPageProps) {
  const { world, selectedId, images, onChange, onAddImage, onTab } = props
  const place = world.find((card) => card.id === selectedId)
  return (
    <InsidePages
      page={3}
      onTab={onTab}
      builtPages={props.builtPages}
      back={{ label: uiStrings.ui.insidePages.pageNames[1], onClick: () => onTab(2) }}
      next={{ label: uiStrings.ui.world.next, onClick: props.onDone }}
      left={
        place ? (
          <PlaceDetail
            key={place.id}
            place={place}
            example={uiStrings.ui.world.placeholders}
            image={place.image === null ? undefined : images[place.image]}
            onChange={(patch) => onChange(place.id, patch)}
            onPickImage={async (file) => {
              const image = await importCardPhoto(file, onAddImage)
              if (image !== null) onChange(place.id, { image })
            }}
          />
        ) : (
          <>
            <p className="eyebrow">{uiStrings.world.eyebrow}</p>
            <h2 className="cast-prompt">{uiStrings.world.prompt}</h2>
          </>
        )
      }
      right={
        <CardGrid
          items={world}
          labels={uiStrings.ui.world}
          subline={(card) => card.role.trim()}
          wide
          selectedId={selectedId}
          images={images}
          onSelect={props.onSelect}
          onAdd={props.onAdd}
          onMove={props.onMove}
          onDelete={props.onDelete}
        />
      }
    />
  )
}
