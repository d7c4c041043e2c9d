import type { ReactNode } from 'react'

import { itemId, ownValue, shownText } from '../../book/values'
import { InsidePages } from '../InsidePages'
import { CardGrid, type CardLabels, type GridCard } from './CardGrid'
import { importCardPhoto } from './cardDetail'

// What the application shell gives the cast page and the world page
// besides their list.
export type CardPageProps<T> = {
  selectedId: string | null
  images: Record<string, string>
  onSelect: (id: string) => void
  onAdd: () => void
  onChange: (id: string, patch: Partial<T>) => void
  onAddImage: (dataUrl: string) => string
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
  onTab: (page: number) => void
  builtPages: readonly number[]
  onDone: () => void
}

// Both kinds of card show their role under the name.
type RoleCard = GridCard & { role: string }

export type CardPagesProps<T extends RoleCard> = Omit<CardPageProps<T>, 'onChange'> & {
  page: number
  back: { label: string; tab: number }
  next: string
  eyebrow: string
  prompt: string
  labels: CardLabels
  wide?: boolean
  items: readonly T[]
  // The selected card in full, given its picture and what picks a new one.
  detail: (card: T, image: string | undefined, onPickImage: (file: File) => Promise<void>) => ReactNode
  onChange: (id: string, patch: { image: string }) => void
}

// The open binder of a card list: the selected card (or the invitation) on
// the left page, the grid of all cards on the right.
export function CardPages<T extends RoleCard>(props: CardPagesProps<T>) {
  const { items, selectedId, images, onChange, onAddImage, onTab } = props
  // Only a card with a text id can be the selected one.
  const card = selectedId === null ? undefined : items.find((item) => itemId(item) === selectedId)
  return (
    <InsidePages
      page={props.page}
      onTab={onTab}
      builtPages={props.builtPages}
      back={{ label: props.back.label, onClick: () => onTab(props.back.tab) }}
      next={{ label: props.next, onClick: props.onDone }}
      left={
        card ? (
          props.detail(card, ownValue(images, card.image), async (file) => {
            const image = await importCardPhoto(file, onAddImage)
            if (image !== null) onChange(card.id, { image })
          })
        ) : (
          <>
            <p className="eyebrow">{props.eyebrow}</p>
            <h2 className="cast-prompt">{props.prompt}</h2>
          </>
        )
      }
      right={
        <CardGrid
          items={items}
          labels={props.labels}
          subline={(item) => shownText(item.role).trim()}
          wide={props.wide}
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
