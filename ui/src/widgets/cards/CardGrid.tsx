import { Fragment } from 'react'

import { boardMarkerIndex, fillTemplate } from '../../book/model'
import { itemId, ownValue, records, shownText } from '../../book/values'
import { CardMenu } from '../CardMenu'
import { LineIcon } from '../icons'
import { reorderMarkClass, reorderProps, useReorderDrag } from '../useReorderDrag'
import { cardOnBoard } from '../../book/storedCards'
import './cards.css'

// The texts a card list takes from its page's group; the cast names its add
// tile `addSomeone`, the world `add`.
export type CardLabels = {
  listEyebrow: string
  boardNote: string
  unnamed: string
  emptyList: string
  footer: string
  menu: { more: string; delete: string; confirmDelete: string; unnamed: string; yes: string; no: string }
} & ({ addSomeone: string } | { add: string })

export type GridCard = { id: string; name: string; image: string | null }

export type CardGridProps<T extends GridCard> = {
  items: readonly T[]
  labels: CardLabels
  subline: (card: T) => string
  wide?: boolean
  selectedId: string | null
  images: Record<string, string>
  onSelect: (id: string) => void
  onAdd: () => void
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
}

// The right page of the cast and the world: photo tiles in list order, the
// Board marker after the fourth card that shows on the Board, the add tile.
// What a stored list holds besides records is no card: it shows no tile and
// keeps its place (moves go by places in the whole list). A card without a
// text id shows, but cannot be selected or deleted.
export function CardGrid<T extends GridCard>({
  items,
  labels,
  subline,
  wide = false,
  selectedId,
  images,
  onSelect,
  onAdd,
  onMove,
  onDelete,
}: CardGridProps<T>) {
  const reorder = useReorderDrag((from, to) => {
    if (from !== to) onMove(from, to)
  })
  const cards = records(items)
  const marker = boardMarkerIndex(cards, ({ item }) => cardOnBoard(item), 4)
  const addText = 'addSomeone' in labels ? labels.addSomeone : labels.add

  return (
    <div className="card-list">
      {labels.listEyebrow !== '' && <p className="eyebrow card-list-eyebrow">{labels.listEyebrow}</p>}
      <div className="card-grid-scroll">
        <div className="card-grid">
          {cards.map(({ item: card, index }, at) => {
            const id = itemId(card)
            const name = shownText(card.name).trim()
            const shownName = name || labels.unnamed
            const url = ownValue(images, card.image)
            const role = subline(card as T)
            const classes = ['card-tile']
            if (wide) classes.push('is-wide')
            if (id !== null && id === selectedId) classes.push('is-selected')
            const mark = reorder.mark(index)
            if (mark) classes.push(reorderMarkClass[mark])
            return (
              <Fragment key={id ?? `#${index}`}>
                <div
                  className={classes.join(' ')}
                  draggable
                  {...reorderProps(reorder.handlers, index)}
                >
                  <button type="button" className="card-tile-main" onClick={() => id !== null && onSelect(id)}>
                    {url ? (
                      <span className="card-tile-frame">
                        <img src={url} alt="" draggable={false} />
                      </span>
                    ) : (
                      <span className="card-tile-empty">?</span>
                    )}
                    <span className={`card-tile-name${name ? '' : ' is-placeholder'}`}>{shownName}</span>
                    {role !== '' && <span className="card-tile-role">{role}</span>}
                  </button>
                  {id !== null && (
                    <CardMenu
                      label={fillTemplate(labels.menu.more, { name: shownName })}
                      deleteLabel={labels.menu.delete}
                      confirmDeleteLabel={fillTemplate(labels.menu.confirmDelete, { name: name || labels.menu.unnamed })}
                      confirmQuestion={{
                        text: fillTemplate(labels.menu.confirmDelete, { name: name || labels.menu.unnamed }),
                        yes: labels.menu.yes,
                        no: labels.menu.no,
                      }}
                      onDelete={() => onDelete(id)}
                    />
                  )}
                </div>
                {at === marker && (
                  <div className="card-board-note">
                    <span>{labels.boardNote}</span>
                  </div>
                )}
              </Fragment>
            )
          })}
          <button type="button" className="card-add" onClick={onAdd}>
            <LineIcon size={26} width={2}>
              <path d="M12 5v14" />
              <path d="M5 12h14" />
            </LineIcon>
            <span>{addText}</span>
          </button>
        </div>
        {cards.length === 0 && <p className="card-empty">{labels.emptyList}</p>}
        <p className="card-footer-note">{labels.footer}</p>
      </div>
    </div>
  )
}
