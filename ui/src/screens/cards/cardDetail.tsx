import { useEffect, useRef } from 'react'

import { importImages } from '../../book/pictures'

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

export type CardPhotoProps = {
  className: string
  image?: string
  addText: string
  changeText: string
  onPickImage: (file: File) => void
}

// The photo button of a detail view and the hidden file input it opens.
export function CardPhoto({ className, image, addText, changeText, onPickImage }: CardPhotoProps) {
  const input = useRef<HTMLInputElement>(null)
  const label = image ? changeText : addText
  return (
    <>
      <button
        type="button"
        className={`${className}${image ? '' : ' is-empty'}`}
        aria-label={label}
        title={label}
        onClick={() => input.current?.click()}
      >
        {image ? <img src={image} alt="" draggable={false} /> : <span className="cast-photo-add">{`+ ${addText}`}</span>}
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
          if (file) onPickImage(file)
        }}
      />
    </>
  )
}
