import { useEffect, useRef } from 'react'

import { importImages } from '../../book/pictures'
import { PhotoButton } from './PhotoButton'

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

export type DetailPhotoProps = {
  className: string
  image?: string
  addText: string
  changeText: string
  onPickImage: (file: File) => Promise<unknown>
}

// The photo button of a detail view.
export function DetailPhoto({ className, image, addText, changeText, onPickImage }: DetailPhotoProps) {
  const label = image ? changeText : addText
  return (
    <PhotoButton
      className={className}
      image={image}
      label={label}
      title={label}
      addText={addText}
      addClassName="cast-photo-add"
      onPick={onPickImage}
    />
  )
}
