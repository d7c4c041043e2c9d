import { type DragEvent, Fragment, memo, useEffect, useLayoutEffect, useRef, useState } from 'react'

import { boardMarkerIndex, fillTemplate, type MoodPicture } from '../../book/model'
import { imageFiles, isFileDrop } from '../../book/pictures'
import { itemId, ownValue, records } from '../../book/values'
import { uiStrings } from '../../strings'
import { CardMenu } from '../../widgets/CardMenu'
import { LineIcon } from '../../widgets/icons'
import { bringIntoView, PictureProgress, usePictureReading } from '../../widgets/cards/PictureReading'
import { type ReorderHandlers, type ReorderMark, reorderMarkClass, reorderProps, useReorderDrag } from '../../widgets/useReorderDrag'
import { PictureViewer } from './PictureViewer'
import '../../widgets/cards/cards.css'

export type PictureGridProps = {
  mood: readonly MoodPicture[]
  images: Record<string, string>
  onAdd: (dataUrls: string[]) => void
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
}

function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement
}

// The pictures of the mood board: tiles in list order, the Board marker
// after the fifth, the add tile; files come in by the button, by a drop
// anywhere on the board and by a paste. What a stored list holds besides
// records is no picture: it shows no tile and keeps its place (moves go by
// places in the whole list); a picture without a text id shows, but cannot
// be looked at whole or deleted. While files are read, the board is busy and
// a tile before the add tile, where they will stand, counts them; then the
// first of them comes into view.
export function PictureGrid({ mood, images, onAdd, onMove, onDelete }: PictureGridProps) {
  const texts = uiStrings.ui.mood
  const [viewing, setViewing] = useState<string | null>(null)
  const [filesOver, setFilesOver] = useState(false)
  const board = useRef<HTMLDivElement>(null)
  const scroller = useRef<HTMLDivElement>(null)
  const grid = useRef<HTMLDivElement>(null)
  const input = useRef<HTMLInputElement>(null)
  const latestAdd = useRef(onAdd)
  latestAdd.current = onAdd
  const { reading, read } = usePictureReading()
  // How many pictures have come in since the grid last showed new ones.
  const arrived = useRef(0)

  // Pictures made from files, in the order the files came; those that
  // cannot be read are left out (the import has reported them).
  const addFiles = (files: File[]) =>
    void read(files, (urls) => {
      arrived.current += urls.length
      latestAdd.current(urls)
    })

  const isReading = reading !== null
  useLayoutEffect(() => {
    if (isReading) bringIntoView(grid.current?.querySelector(':scope > .mood-reading'), scroller.current)
  }, [isReading])
  useLayoutEffect(() => {
    const count = arrived.current
    arrived.current = 0
    const tiles = grid.current?.querySelectorAll(':scope > .mood-tile')
    if (count > 0 && tiles && tiles.length >= count) bringIntoView(tiles[tiles.length - count], scroller.current)
  }, [mood])

  const pictures = records(mood)
  const marker = boardMarkerIndex(pictures, () => true, 5)
  const viewed = viewing === null ? -1 : pictures.findIndex(({ item }) => itemId(item) === viewing)

  // The viewer goes by itself when its picture leaves the list.
  useEffect(() => {
    if (viewing !== null && viewed < 0) setViewing(null)
  }, [viewing, viewed])

  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      if (isTextField(event.target)) return
      const files = imageFiles(event.clipboardData?.files)
      if (files.length === 0) return
      event.preventDefault()
      addFiles(files)
    }
    document.addEventListener('paste', onPaste)
    return () => document.removeEventListener('paste', onPaste)
    // eslint-disable-next-line react-hooks/exhaustive-deps -- installed once: addFiles hands the pictures on through latestAdd
  }, [])

  // The tiles' handlers, the drag's and these: objects for the grid's life,
  // reading the latest state and props, so that a drag passing over a tile
  // redraws only the tiles whose marks change.
  const reorder = useReorderDrag((from, to) => {
    if (from !== to) onMove(from, to)
  })
  const latestDelete = useRef(onDelete)
  latestDelete.current = onDelete
  const [actions] = useState<TileActions>(() => ({
    view: (id) => setViewing(id),
    remove: (id) => latestDelete.current(id),
  }))

  const onFilesOver = (event: DragEvent) => {
    if (!isFileDrop(event)) return
    event.preventDefault()
    event.dataTransfer.dropEffect = 'copy'
    if (!filesOver) setFilesOver(true)
  }

  return (
    <div
      ref={board}
      className={`mood-board${filesOver ? ' is-files-over' : ''}`}
      aria-busy={isReading || undefined}
      onDragEnter={onFilesOver}
      onDragOver={onFilesOver}
      onDragLeave={(event) => {
        const to = event.relatedTarget
        if (!(to instanceof Node && board.current?.contains(to))) setFilesOver(false)
      }}
      onDrop={(event) => {
        setFilesOver(false)
        if (!isFileDrop(event)) return
        event.preventDefault()
        addFiles(imageFiles(event.dataTransfer.files))
      }}
    >
      <p className="mood-hint">{texts.hint}</p>
      <div className="card-grid-scroll" ref={scroller}>
        <div className="mood-grid" ref={grid}>
          {pictures.map(({ item: picture, index }, at) => (
            <Fragment key={itemId(picture) ?? `#${index}`}>
              <MoodTile
                id={itemId(picture)}
                index={index}
                n={at + 1}
                src={ownValue(images, picture.image)}
                mark={reorder.mark(index)}
                actions={actions}
                drag={reorder.handlers}
              />
              {at === marker && (
                <div className="card-board-note">
                  <span>{texts.boardNote}</span>
                </div>
              )}
            </Fragment>
          ))}
          {reading && <PictureProgress reading={reading} className="mood-reading" />}
          {/* While pictures are read, adding more asks for nothing: the count above says why. */}
          <button
            type="button"
            className={`card-add mood-add${isReading ? ' is-waiting' : ''}`}
            aria-disabled={isReading || undefined}
            onClick={() => {
              if (!isReading) input.current?.click()
            }}
          >
            <LineIcon size={26} width={2}>
              <path d="M12 5v14" />
              <path d="M5 12h14" />
            </LineIcon>
            <span>{texts.add}</span>
          </button>
        </div>
      </div>
      <input
        ref={input}
        type="file"
        accept="image/*"
        multiple
        hidden
        onChange={(event) => {
          const files = imageFiles(event.target.files)
          // Cleared at once, so that choosing the same files again is a change.
          event.target.value = ''
          addFiles(files)
        }}
      />
      {filesOver && (
        <div className="mood-drop-overlay">
          <span>{texts.dropHere}</span>
        </div>
      )}
      {viewed >= 0 && (
        <PictureViewer src={ownValue(images, pictures[viewed].item.image)} label={texts.closeView} onClose={() => setViewing(null)} />
      )}
    </div>
  )
}

type TileActions = {
  view: (id: string) => void
  remove: (id: string) => void
}

type MoodTileProps = {
  id: string | null
  // The picture's place in the whole list, and its number among the pictures shown.
  index: number
  n: number
  src: string | undefined
  mark: ReorderMark
  actions: TileActions
  drag: ReorderHandlers
}

// One picture of the grid, redrawn only when its place, picture or mark changes.
const MoodTile = memo(function MoodTile({ id, index, n, src, mark, actions, drag }: MoodTileProps) {
  const texts = uiStrings.ui.mood
  const view = () => {
    if (id !== null) actions.view(id)
  }
  const classes = ['mood-tile']
  if (mark) classes.push(reorderMarkClass[mark])
  return (
    <div
      className={classes.join(' ')}
      role="button"
      tabIndex={0}
      aria-label={fillTemplate(texts.view, { n })}
      draggable
      onClick={view}
      onKeyDown={(event) => {
        if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return
        event.preventDefault()
        view()
      }}
      {...reorderProps(drag, index)}
    >
      <img src={src} alt={fillTemplate(texts.picture, { n })} draggable={false} />
      {id !== null && (
        <CardMenu
          label={fillTemplate(texts.menu.more, { n })}
          deleteLabel={texts.menu.delete}
          confirmDeleteLabel={texts.menu.confirmDelete}
          onDelete={() => actions.remove(id)}
        />
      )}
    </div>
  )
})
