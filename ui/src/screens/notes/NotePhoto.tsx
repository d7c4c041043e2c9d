import { uiStrings } from '../../strings'
import { PhotoButton } from '../../widgets/cards/PhotoButton'

export type NotePhotoProps = {
  image?: string
  wide?: boolean
  name: string
  onPick: (file: File) => Promise<unknown> | void
}

// The photo of a card in its note: a button that opens the file chooser and
// takes a picture file dropped on it; busy while that file is read.
export function NotePhoto({ image, wide = false, name, onPick }: NotePhotoProps) {
  const texts = wide ? uiStrings.ui.world : uiStrings.ui.cast
  const photoText = image ? texts.changePhoto : texts.addPhoto
  return (
    <PhotoButton
      className={wide ? 'notes-photo is-wide' : 'notes-photo'}
      image={image}
      label={`${photoText}: ${name}`}
      title={photoText}
      addText={texts.addPhoto}
      addClassName="notes-photo-add"
      onPick={onPick}
      takesDrops
    />
  )
}
