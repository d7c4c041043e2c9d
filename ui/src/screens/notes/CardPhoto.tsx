import { type DragEvent, useRef, useState } from 'react'

import { imageFiles, isFileDrop } from '../../book/pictures'
import { uiStrings } from '../../strings'

export type CardPhotoProps = {
  image?: string
  wide?: boolean
  name: string
  onPick: (file: File) => void
}

// The photo of a card in its note: a button that opens the file chooser and
// takes a picture file dropped on it.
export function CardPhoto({ image, wide = false, name, onPick }: CardPhotoProps) {
  const input = useRef<HTMLInputElement>(null)
  const [over, setOver] = useState(false)
  const texts = wide ? uiStrings.ui.world : uiStrings.ui.cast
  const photoText = image ? texts.changePhoto : texts.addPhoto
  const classes = ['notes-photo']
  if (wide) classes.push('is-wide')
  if (!image) classes.push('is-empty')
  if (over) classes.push('is-over')

  const onDragOver = (event: DragEvent) => {
    // Only files from outside; a reorder drag passing over is not taken.
    if (!isFileDrop(event)) return
    event.preventDefault()
    event.dataTransfer.dropEffect = 'copy'
    if (!over) setOver(true)
  }

  return (
    <>
      <button
        type="button"
        className={classes.join(' ')}
        aria-label={`${photoText}: ${name}`}
        title={photoText}
        onClick={() => input.current?.click()}
        onDragEnter={onDragOver}
        onDragOver={onDragOver}
        onDragLeave={() => setOver(false)}
        onDrop={(event) => {
          setOver(false)
          if (!isFileDrop(event)) return
          event.preventDefault()
          const [file] = imageFiles(event.dataTransfer.files)
          if (file) onPick(file)
        }}
      >
        {image ? <img src={image} alt="" draggable={false} /> : <span className="notes-photo-add">{`+ ${texts.addPhoto}`}</span>}
      </button>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const [file] = imageFiles(event.target.files)
          // Cleared at once, so that choosing the same file again is a change.
          event.target.value = ''
          if (file) onPick(file)
        }}
      />
    </>
  )
}
