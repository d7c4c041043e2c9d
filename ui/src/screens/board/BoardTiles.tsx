import type { CastMember, Place } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'

type TileProps = { name: string; image: string | null | undefined; className: string; onOpen: () => void }

// A card on the Board: its photo in a small frame, or a question mark, and
// below it the name when it has one.
function BoardTile({ name, image, className, onOpen }: TileProps) {
  const shown = name.trim()
  return (
    <button type="button" className={className} aria-label={shown || uiStrings.ui.board.unnamed} onClick={onOpen}>
      {image ? (
        <span className="board-small-frame">
          <img className="pic" src={image} alt="" draggable={false} />
        </span>
      ) : (
        <span className="board-question">?</span>
      )}
      {shown !== '' && <span className="board-name">{name}</span>}
    </button>
  )
}

export function BoardPersonTile({ member, image, onOpen }: { member: CastMember; image?: string | null; onOpen: () => void }) {
  return <BoardTile name={shownText(member.name)} image={image} className="board-person" onOpen={onOpen} />
}

export function BoardPlaceTile({ place, image, onOpen }: { place: Place; image?: string | null; onOpen: () => void }) {
  return <BoardTile name={shownText(place.name)} image={image} className="board-person is-place" onOpen={onOpen} />
}

// A free slot: a plus, its label for assistive technology only.
export function BoardEmptySlot({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" className="board-empty" onClick={onClick}>
      <span aria-hidden="true">+</span>
      <span className="sr-only">{label}</span>
    </button>
  )
}
