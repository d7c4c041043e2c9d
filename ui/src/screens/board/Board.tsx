import { type ChangeEvent, type DragEvent, useRef, useState } from 'react'

import { type BookDocument, boardPicks, type CastMember, fillTemplate, type Place } from '../../book/model'
import { imageFiles, isFileDrop } from '../../book/pictures'
import { isRecord, itemId, ownValue, shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { EditableText } from '../../widgets/EditableText'
import { CassetteIcon, PencilIcon } from '../../widgets/icons'
import { FocusButton, TopBar } from '../../widgets/TopBar'
import { useFittedTitle } from '../../widgets/useFittedTitle'
import { bringIntoView, PictureProgress, usePictureReading } from '../../widgets/cards/PictureReading'
import { cardOnBoard } from '../../book/storedCards'
import { cassetteLabel, isValidLink, mixName, openLink } from '../../book/mix'
import { byline, fitBoardTitle, hasOstrel, isLongTitle } from './board'
import { BoardSlotRow } from './BoardSlotRow'
import { BoardEmptySlot, BoardPersonTile, BoardPlaceTile } from './BoardTiles'
import './board.css'

export { BoardSlotRow } from './BoardSlotRow'
export { BoardEmptySlot, BoardPersonTile, BoardPlaceTile } from './BoardTiles'

export type BoardProps = {
  // The document, with `images` mapping picture ids to display URLs.
  draft: BookDocument
  onEditOstrel: () => void
  onRename: (title: string) => void
  onAuthor: (author: string) => void
  onStory: (step?: number) => void
  onCast: (id?: string) => void
  onWorld: (id?: string) => void
  onMood: (focusLink?: true) => void
  onMoveMood: (from: number, to: number) => void
  onMoveCast: (from: number, to: number) => void
  onMoveWorld: (from: number, to: number) => void
  onAddPictures: (dataUrls: string[]) => void
}

const labels = uiStrings.ui.board

// The whole notebook on one board: the ostrel, title, author and sentence,
// the first five mood pictures, the first four people and places that have
// something to show, and the mix. Each leads to its page; each row reorders
// by dragging. A book from elsewhere may hold anything in these: values show
// as their text, and what is not a record in a list is not on the Board.
export function Board({
  draft,
  onEditOstrel,
  onRename,
  onAuthor,
  onStory,
  onCast,
  onWorld,
  onMood,
  onMoveMood,
  onMoveCast,
  onMoveWorld,
  onAddPictures,
}: BoardProps) {
  const [filesOver, setFilesOver] = useState(false)
  const fileInput = useRef<HTMLInputElement>(null)
  const heading = useRef<HTMLDivElement>(null)
  const mosaic = useRef<HTMLDivElement>(null)
  const { reading, read } = usePictureReading()
  const images = draft.images
  const imageOf = (id: unknown) => ownValue(images, id) ?? null
  // A card leads to its page, selected there when it has an id to select.
  const idOf = (item: unknown) => itemId(item) ?? undefined

  const addFiles = (files: File[]) => void read(files, onAddPictures).then(() => bringIntoView(mosaic.current))
  const chosen = (event: ChangeEvent<HTMLInputElement>) => {
    const files = imageFiles(event.target.files)
    // The same file chosen again is a new choice.
    event.target.value = ''
    addFiles(files)
  }
  const filesDragOver = (event: DragEvent) => {
    if (!isFileDrop(event)) return
    event.preventDefault()
    event.dataTransfer.dropEffect = 'copy'
    if (!filesOver) setFilesOver(true)
  }
  const filesLeave = (event: DragEvent) => {
    const into = event.relatedTarget
    if (into instanceof Node && event.currentTarget.contains(into)) return
    setFilesOver(false)
  }
  const filesDrop = (event: DragEvent) => {
    setFilesOver(false)
    if (!isFileDrop(event)) return
    event.preventDefault()
    addFiles(imageFiles(event.dataTransfer.files))
  }

  const storedOstrel = shownText(draft.ostrel)
  const ostrel = hasOstrel(storedOstrel) ? storedOstrel : null
  const title = shownText(draft.workingTitle)
  const author = shownText(draft.author)
  const long = isLongTitle(title) ? ' is-long' : ''
  const sentence = shownText(draft.story.sentence).trim()
  const mix = mixName(title, draft.playlist)
  const link = shownText(draft.playlist.url).trim()
  const cassette = cassetteLabel(mix, link)

  useFittedTitle(heading, 'h1.board-title', fitBoardTitle, title)

  return (
    <main className="screen board-screen">
      <TopBar status="" actions={<FocusButton />} />
      <div className="board-desk">
        <div className="board binder-material">
          <div className="board-content">
            <div className="board-ostrel-row">
              <span className="board-rule" />
              <button
                type="button"
                className={`board-ostrel${ostrel === null ? ' is-empty' : ''}`}
                aria-label={ostrel === null ? labels.addOstrel : labels.changeOstrel}
                onClick={onEditOstrel}
              >
                {ostrel === null ? (
                  labels.addOstrel
                ) : (
                  <>
                    <span>{ostrel.toUpperCase()}</span>
                    <PencilIcon size={13} />
                  </>
                )}
              </button>
              <span className="board-rule" />
            </div>

            <div ref={heading} className="board-heading">
              <EditableText
                as="h1"
                value={title}
                className={`board-title${long}`}
                inputClassName={`board-title board-title-input${long}`}
                label={labels.rename}
                onSave={onRename}
              />
              <EditableText
                as="p"
                value={author}
                display={byline(author)}
                className="board-author"
                inputClassName="board-author board-author-input"
                label={uiStrings.ui.edit.author}
                allowEmpty
                emptyText={byline('')}
                onSave={onAuthor}
              />
              <button type="button" className={`board-sentence${sentence === '' ? ' is-empty' : ''}`} onClick={() => onStory(0)}>
                {sentence === '' ? labels.sentenceEmpty : sentence}
              </button>
            </div>

            <div
              ref={mosaic}
              className={`board-mosaic-wrap${filesOver ? ' is-files-over' : ''}${reading ? ' is-reading' : ''}`}
              aria-busy={reading !== null || undefined}
              onDragOver={filesDragOver}
              onDragLeave={filesLeave}
              onDrop={filesDrop}
            >
              <BoardSlotRow
                className="board-mosaic"
                slots={boardPicks(draft.mood, isRecord, 5)}
                total={5}
                onMove={onMoveMood}
                render={({ item, index }) => {
                  const url = imageOf(item.image)
                  return (
                    <button
                      type="button"
                      className="board-frame"
                      aria-label={fillTemplate(labels.openMood, { n: index + 1 })}
                      onClick={() => onMood()}
                    >
                      {url && <img className="pic" src={url} alt="" draggable={false} />}
                    </button>
                  )
                }}
                empty={
                  <button
                    type="button"
                    className="board-empty board-mood-empty"
                    aria-disabled={reading !== null || undefined}
                    onClick={() => reading === null && fileInput.current?.click()}
                  >
                    {labels.emptyPicture}
                  </button>
                }
              />
              <input ref={fileInput} type="file" accept="image/*" multiple hidden onChange={chosen} />
              {filesOver && <div className="board-drop-overlay">{uiStrings.ui.mood.dropHere}</div>}
              {reading && !filesOver && <PictureProgress reading={reading} className="board-reading" />}
            </div>

            <div className="board-strip">
              <div className="board-group">
                <p className="board-label">{labels.castLabel}</p>
                <BoardSlotRow
                  className="board-cast"
                  slots={boardPicks<CastMember>(draft.cast, cardOnBoard, 4)}
                  total={4}
                  onMove={onMoveCast}
                  render={({ item }) => <BoardPersonTile member={item} image={imageOf(item.image)} onOpen={() => onCast(idOf(item))} />}
                  empty={<BoardEmptySlot label={labels.emptyPerson} onClick={() => onCast()} />}
                />
              </div>
              <div className="board-group">
                <p className="board-label">{labels.worldLabel}</p>
                <BoardSlotRow
                  className="board-world"
                  slots={boardPicks<Place>(draft.world, cardOnBoard, 4)}
                  total={4}
                  onMove={onMoveWorld}
                  render={({ item }) => <BoardPlaceTile place={item} image={imageOf(item.image)} onOpen={() => onWorld(idOf(item))} />}
                  empty={<BoardEmptySlot label={labels.emptyPlace} onClick={() => onWorld()} />}
                />
              </div>
              <div className="board-group board-mix-group">
                <p className="board-label" aria-hidden="true">
                  {'\u00a0'}
                </p>
                <div className="board-mix-row">
                  <button
                    type="button"
                    className="board-mix"
                    title={cassette}
                    aria-label={cassette}
                    onClick={() => (isValidLink(link) ? void openLink(link) : onMood(true))}
                  >
                    <CassetteIcon size={24} />
                    <span>{mix}</span>
                  </button>
                </div>
              </div>
            </div>
          </div>
        </div>
      </div>
    </main>
  )
}
