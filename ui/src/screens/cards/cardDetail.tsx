import { useEffect, useId, useRef, useState } from 'react'

import { importImages } from '../../book/pictures'
import { uiStrings } from '../../strings'
import { bringIntoView } from './PictureReading'

// A picked file made into a picture of the book: the new picture id, or null
// when the file could not be read (the import has reported it already).
export async function importCardPhoto(file: File, onAddImage: (dataUrl: string) => string): Promise<string | null> {
  const [url] = await importImages([file])
  return url === undefined ? null : onAddImage(url)
}

// The name field takes the focus when the card is shown with an empty name,
// and again whenever the name becomes empty.
export function useNameFocus(name: string) {
  const input = useRef<HTMLInputElement>(null)
  const empty = name === ''
  useEffect(() => {
    if (empty) input.current?.focus()
  }, [empty])
  return input
}

// A photo being read: the photo button is busy until the picked file has
// been read (or could not be), takes no other file meanwhile, and then
// shows itself.
export function usePhotoReading(onPick: (file: File) => Promise<unknown> | void) {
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

export type CardPhotoProps = {
  className: string
  image?: string
  addText: string
  changeText: string
  onPickImage: (file: File) => Promise<unknown>
}

// The photo button of a detail view and the hidden file input it opens.
export function CardPhoto({ className, image, addText, changeText, onPickImage }: CardPhotoProps) {
  const input = useRef<HTMLInputElement>(null)
  const photo = usePhotoReading(onPickImage)
  const label = image ? changeText : addText
  const classes = [className]
  if (!image) classes.push('is-empty')
  if (photo.reading) classes.push('is-reading')
  return (
    <>
      <button
        ref={photo.button}
        type="button"
        className={classes.join(' ')}
        aria-label={label}
        title={label}
        {...photo.busyProps}
        onClick={() => {
          if (!photo.busy.current) input.current?.click()
        }}
      >
        {image ? <img src={image} alt="" draggable={false} /> : <span className="cast-photo-add">{`+ ${addText}`}</span>}
        {photo.note}
      </button>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const file = event.target.files?.[0]
          // Cleared at once, so that choosing the same file again is a change.
          event.target.value = ''
          if (file) photo.pick(file)
        }}
      />
    </>
  )
}
