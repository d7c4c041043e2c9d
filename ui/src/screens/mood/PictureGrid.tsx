import { type DragEvent, Fragment, type KeyboardEvent, useEffect, useRef, useState } from 'react'

import { boardMarkerIndex, fillTemplate, type MoodPicture } from '../../book/model'
import { endReorderDrag, imageFiles, importImages, isFileDrop, startReorderDrag } from '../../book/pictures'
import { uiStrings } from '../../strings'
import { CardMenu } from '../../widgets/CardMenu'
import { LineIcon } from '../../widgets/icons'
import { PictureViewer } from './PictureViewer'
import '../cards/cards.css'

export type PictureGridProps = {
  mood: readonly MoodPicture[]
  images: Record<string, string>
  onAdd: (dataUrls: string[]) => void
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
}

// Pictures made from files, in the order the files came; those that cannot
// be read are left out (the import has reported them).
async function addFiles(files: File[], onAdd: (dataUrls: string[]) => void): Promise<void> {
  if (files.length === 0) return
  const urls = await importImages(files)
  if (urls.length > 0) onAdd(urls)
}

function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement
}

// The pictures of the mood board: tiles in list order, the Board marker
// after the fifth, the add tile; files come in by the button, by a drop
// anywhere on the board and by a paste.
export function PictureGrid({ mood, images, onAdd, onMove, onDelete }: PictureGridProps) {
  const texts = uiStrings.ui.mood
  const [dragging, setDragging] = useState<number | null>(null)
  const [target, setTarget] = useState<number | null>(null)
  const [viewing, setViewing] = useState<string | null>(null)
  const [filesOver, setFilesOver] = useState(false)
  const board = useRef<HTMLDivElement>(null)
  const input = useRef<HTMLInputElement>(null)
  const latestAdd = useRef(onAdd)
  latestAdd.current = onAdd

  const marker = boardMarkerIndex(mood, () => true, 5)
  const viewed = viewing === null ? -1 : mood.findIndex((picture) => picture.id === viewing)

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
      void addFiles(files, latestAdd.current)
    }
    document.addEventListener('paste', onPaste)
    return () => document.removeEventListener('paste', onPaste)
  }, [])

  const endDrag = () => {
    endReorderDrag()
    setDragging(null)
    setTarget(null)
  }

  const onFilesOver = (event: DragEvent) => {
    if (!isFileDrop(event)) return
    event.preventDefault()
    event.dataTransfer.dropEffect = 'copy'
    if (!filesOver) setFilesOver(true)
  }

  const open = (event: KeyboardEvent, id: string) => {
    if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return
    event.preventDefault()
    setViewing(id)
  }

  return (
    <div
      ref={board}
      className={`mood-board${filesOver ? ' is-files-over' : ''}`}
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
        void addFiles(imageFiles(event.dataTransfer.files), onAdd)
      }}
    >
      <p className="mood-hint">{texts.hint}</p>
      <div className="card-grid-scroll">
        <div className="mood-grid">
          {mood.map((picture, index) => {
            const n = index + 1
            const classes = ['mood-tile']
            if (index === dragging) classes.push('is-dragging')
            if (index === target && dragging !== null && index !== dragging) classes.push('is-drop-target')
            return (
              <Fragment key={picture.id}>
                <div
                  className={classes.join(' ')}
                  role="button"
                  tabIndex={0}
                  aria-label={fillTemplate(texts.view, { n })}
                  draggable
                  onClick={() => setViewing(picture.id)}
                  onKeyDown={(event) => open(event, picture.id)}
                  onDragStart={(event) => {
                    startReorderDrag(event)
                    setDragging(index)
                  }}
                  onDragOver={(event) => {
                    // Only a drag that began on one of these tiles reorders;
                    // files from outside go on to the board.
                    if (dragging === null) return
                    event.preventDefault()
                    event.dataTransfer.dropEffect = 'move'
                    if (target !== index) setTarget(index)
                  }}
                  onDragLeave={() => setTarget((current) => (current === index ? null : current))}
                  onDrop={(event) => {
                    if (dragging === null) return
                    event.preventDefault()
                    event.stopPropagation()
                    if (dragging !== index) onMove(dragging, index)
                    endDrag()
                  }}
                  onDragEnd={endDrag}
                >
                  <img src={images[picture.image]} alt={fillTemplate(texts.picture, { n })} draggable={false} />
                  <CardMenu
                    label={fillTemplate(texts.menu.more, { n })}
                    deleteLabel={texts.menu.delete}
                    confirmDeleteLabel={texts.menu.confirmDelete}
                    onDelete={() => onDelete(picture.id)}
                  />
                </div>
                {index === marker && (
                  <div className="card-board-note">
                    <span>{texts.boardNote}</span>
                  </div>
                )}
              </Fragment>
            )
          })}
          <button type="button" className="card-add mood-add" onClick={() => input.current?.click()}>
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
          void addFiles(files, onAdd)
        }}
      />
      {filesOver && (
        <div className="mood-drop-overlay">
          <span>{texts.dropHere}</span>
        </div>
      )}
      {viewed >= 0 && (
        <PictureViewer src={images[mood[viewed].image]} label={texts.closeView} onClose={() => setViewing(null)} />
      )}
    </div>
  )
}
