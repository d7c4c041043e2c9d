import { type DragEvent, useRef, useState } from 'react'

import { imageFiles, isFileDrop } from '../../book/pictures'
import { uiStrings } from '../../strings'
import { usePhotoReading } from '../cards/cardDetail'

export type CardPhotoProps = {
  image?: string
  wide?: boolean
  name: string
  onPick: (file: File) => Promise<unknown> | void
}

// The photo of a card in its note: a button that opens the file chooser and
// takes a picture file dropped on it; busy while that file is read.
export function CardPhoto({ image, wide = false, name, onPick }: CardPhotoProps) {
  const input = useRef<HTMLInputElement>(null)
  const [over, setOver] = useState(false)
  const photo = usePhotoReading(onPick)
  const texts = wide ? uiStrings.ui.world : uiStrings.ui.cast
  const photoText = image ? texts.changePhoto : texts.addPhoto
  const classes = ['notes-photo']
  if (wide) classes.push('is-wide')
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

  return (
    <>
      <button
        ref={photo.button}
        type="button"
        className={classes.join(' ')}
        aria-label={`${photoText}: ${name}`}
        title={photoText}
        {...photo.busyProps}
        onClick={() => {
          if (!photo.busy.current) input.current?.click()
        }}
        onDragEnter={onDragOver}
        onDragOver={onDragOver}
        onDragLeave={() => setOver(false)}
        onDrop={(event) => {
          setOver(false)
          if (!isFileDrop(event) || photo.busy.current) return
          event.preventDefault()
          const [file] = imageFiles(event.dataTransfer.files)
          if (file) photo.pick(file)
        }}
      >
        {image ? <img src={image} alt="" draggable={false} /> : <span className="notes-photo-add">{`+ ${texts.addPhoto}`}</span>}
        {photo.note}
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
          if (file) photo.pick(file)
        }}
      />
    </>
  )
}
