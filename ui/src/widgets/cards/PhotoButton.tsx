import { type DragEvent, useId, useRef, useState } from 'react'

import { imageFiles, isFileDrop } from '../../book/pictures'
import { uiStrings } from '../../strings'
import { bringIntoView } from './PictureReading'

// A photo being read: the photo button is busy until the picked file has
// been read (or could not be), takes no other file meanwhile, and then
// shows itself.
function usePhotoReading(onPick: (file: File) => Promise<unknown> | void) {
  const [reading, setReading] = useState(false)
  const busy = useRef(false)
  const button = useRef<HTMLButtonElement>(null)
  const noteId = useId()
  const pick = (file: File) => {
    if (busy.current) return
    busy.current = true
    setReading(true)
    void Promise.resolve(onPick(file))
      .catch(() => {})
      .finally(() => {
        busy.current = false
        setReading(false)
        bringIntoView(button.current)
      })
  }
  const note = reading ? (
    <span className="picture-reading-note" id={noteId}>
      {uiStrings.ui.files.readingPicture}
    </span>
  ) : null
  // What the button carries while busy.
  const busyProps = reading ? { 'aria-busy': true, 'aria-disabled': true, 'aria-describedby': noteId } : {}
  return { reading, busy, pick, button, note, busyProps }
}

export type PhotoButtonProps = {
  className: string
  image?: string
  label: string
  title: string
  // The text and class of the empty button's "+ Add a photo".
  addText: string
  addClassName: string
  onPick: (file: File) => Promise<unknown> | void
  // A card's photo in its note also takes a picture file dropped on it, and
  // from the file chooser only a picture file.
  takesDrops?: boolean
}

// A card's photo: a button that opens the file chooser, busy while the
// picked file is read, and the hidden file input it opens.
export function PhotoButton({ className, image, label, title, addText, addClassName, onPick, takesDrops = false }: PhotoButtonProps) {
  const input = useRef<HTMLInputElement>(null)
  const [over, setOver] = useState(false)
  const photo = usePhotoReading(onPick)
  const classes = [className]
  if (!image) classes.push('is-empty')
  if (over) classes.push('is-over')
  if (photo.reading) classes.push('is-reading')

  const onDragOver = (event: DragEvent) => {
    // Only files from outside, and only while no other is being read; a
    // reorder drag passing over is not taken.
    if (!isFileDrop(event) || photo.busy.current) return
    event.preventDefault()
    event.dataTransfer.dropEffect = 'copy'
    if (!over) setOver(true)
  }
  const drops = takesDrops
    ? {
        onDragEnter: onDragOver,
        onDragOver,
        onDragLeave: () => setOver(false),
        onDrop: (event: DragEvent) => {
          setOver(false)
          if (!isFileDrop(event) || photo.busy.current) return
          event.preventDefault()
          const [file] = imageFiles(event.dataTransfer.files)
          if (file) photo.pick(file)
        },
      }
    : {}

  return (
    <>
      <button
        ref={photo.button}
        type="button"
        className={classes.join(' ')}
        aria-label={label}
        title={title}
        {...photo.busyProps}
        onClick={() => {
          if (!photo.busy.current) input.current?.click()
        }}
        {...drops}
      >
        {image ? <img src={image} alt="" draggable={false} /> : <span className={addClassName}>{`+ ${addText}`}</span>}
        {photo.note}
      </button>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const file = takesDrops ? imageFiles(event.target.files)[0] : event.target.files?.[0]
          // Cleared at once, so that choosing the same file again is a change.
          event.target.value = ''
          if (file) photo.pick(file)
        }}
      />
    </>
  )
}
