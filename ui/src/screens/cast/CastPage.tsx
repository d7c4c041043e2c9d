import type { CastMember } from '../../book/model'
import { uiStrings } from '../../strings'
import { InsidePages } from '../../widgets/InsidePages'
import { CardGrid } from '../cards/CardGrid'
import { importCardPhoto } from '../cards/cardDetail'
import { CastDetail } from './CastDetail'

export type CastPageProps = {
  cast: CastMember[]
  selectedId: string | null
  images: Record<string, string>
  onSelect: (id: string) => void
  onAdd: () => void
  onChange: (id: string, patch: Partial<CastMember>) => void
  onAddImage: (dataUrl: string) => string
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
  onTab: (page: number) => void
  builtPages: readonly number[]
  onDone: () => void
}

// Tab 2: the selected character on the left, every character on the right.
export function CastPage(props: CastPageProps) {
  const { cast, selectedId, images, onChange, onAddImage, onTab } = props
  const member = cast.find((card) => card.id === selectedId)
  return (
    <InsidePages
      page={2}
      onTab={onTab}
      builtPages={props.builtPages}
      back={{ label: uiStrings.ui.insidePages.pageNames[0], onClick: () => onTab(1) }}
      next={{ label: uiStrings.ui.cast.toWorld, onClick: props.onDone }}
      left={
        member ? (
          <CastDetail
            key={member.id}
            member={member}
            example={uiStrings.ui.cast.placeholders}
            image={member.image === null ? undefined : images[member.image]}
            onChange={(patch) => onChange(member.id, patch)}
            onPickImage={async (file) => {
              const image = await importCardPhoto(file, onAddImage)
              if (image !== null) onChange(member.id, { image })
            }}
          />
        ) : (
          <>
            <p className="eyebrow">{uiStrings.cast.eyebrow}</p>
            <h2 className="cast-prompt">{uiStrings.cast.prompt}</h2>
          </>
        )
      }
      right={
        <CardGrid
          items={cast}
          labels={uiStrings.ui.cast}
          subline={(card) => card.role.trim()}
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
