import { Fragment, memo, type Ref, useRef, useState } from 'react'

import { shownText } from '../../book/values'
import { GrowingTextarea } from '../GrowingTextarea'
import { DetailPhoto, useNameFocus } from './cardDetail'
import './cards.css'

// One field of a card: where the card keeps it and what it is called. It
// shows the example of the same key while empty.
export type CardField<K extends string> = {
  key: K
  label: string
}

export type CardFormProps<T extends Record<K | 'name', unknown>, K extends string> = {
  card: T
  heading: { eyebrow: string; prompt: string }
  labels: { nameLabel: string; addPhoto: string; changePhoto: string }
  example: Readonly<Record<K | 'name', string>>
  // One-line fields under the name; with any, the photo stands beside them
  // as a portrait, and otherwise above the name as wide as the card.
  beside?: readonly CardField<K>[]
  // Questions answered in a line each; ruled, they stand in a block of their
  // own with a rule between two.
  questions: readonly CardField<K>[]
  ruled?: boolean
  // A longer text after the questions.
  description?: CardField<K>
  image?: string
  onChange: (patch: Partial<T>) => void
  onPickImage: (file: File) => Promise<unknown>
}

// What a card's page hands its detail view, besides the card.
export type CardDetailProps<T extends Record<K | 'name', unknown>, K extends string> = Pick<
  CardFormProps<T, K>,
  'example' | 'image' | 'onChange' | 'onPickImage'
>

// A one-line field of a card, drawn again only when what it shows changes.
// The card is drawn with every key typed into any of its fields, and React
// sets an input's type and name anew each time it draws one, which has the
// web engine restyle it.
type TextLineProps = {
  fieldKey: string
  value: string
  placeholder: string
  label: string
  inputRef?: Ref<HTMLInputElement>
  onText: (key: string, text: string) => void
}

const TextLine = memo(function TextLine({ fieldKey, value, placeholder, label, inputRef, onText }: TextLineProps) {
  return (
    <input
      ref={inputRef}
      className={`cast-${fieldKey}`}
      type="text"
      value={value}
      placeholder={placeholder}
      aria-label={label}
      onChange={(event) => onText(fieldKey, event.target.value)}
    />
  )
})

// The photo, drawn again only when it or its texts change, for its file
// input's sake (see TextLine).
const StillPhoto = memo(DetailPhoto)

// A callback that stays the same function while it calls the latest one
// given, so that the parts drawn again only for a change can keep it.
function useSteady<A extends unknown[], R>(latest: (...args: A) => R): (...args: A) => R {
  const current = useRef(latest)
  current.current = latest
  const [steady] = useState(() => (...args: A) => current.current(...args))
  return steady
}

// A card in full: its photo, its name and its fields. A field that a book
// from elsewhere holds as something else shows as its text until it is
// typed into.
export function CardForm<T extends Record<K | 'name', unknown>, K extends string>({
  card,
  heading,
  labels,
  example,
  beside = [],
  questions,
  ruled = false,
  description,
  image,
  onChange,
  onPickImage,
}: CardFormProps<T, K>) {
  const name = useNameFocus(shownText(card.name))
  const change = (key: K | 'name', text: string) => onChange({ [key]: text } as Partial<T>)
  const changeLine = useSteady((key: string, text: string) => change(key as K | 'name', text))
  const pickImage = useSteady(onPickImage)
  // A line's class is its key's, after cast-.
  const line = (field: CardField<K | 'name'>, ref?: Ref<HTMLInputElement>) => (
    <TextLine
      key={field.key}
      fieldKey={field.key}
      inputRef={ref}
      value={shownText(card[field.key])}
      placeholder={example[field.key]}
      label={field.label}
      onText={changeLine}
    />
  )
  const text = (className: string, field: CardField<K>, oneLine: boolean) => (
    <label className={className}>
      <span className="cast-question-label">{field.label}</span>
      <GrowingTextarea
        className={`${className}-input`}
        oneLine={oneLine}
        value={shownText(card[field.key])}
        placeholder={example[field.key]}
        onChange={(typed) => change(field.key, typed)}
      />
    </label>
  )

  const photo = (
    <StillPhoto
      className={beside.length > 0 ? 'cast-photo' : 'world-photo'}
      image={image}
      addText={labels.addPhoto}
      changeText={labels.changePhoto}
      onPickImage={pickImage}
    />
  )
  const nameField = line({ key: 'name', label: labels.nameLabel }, name)
  const asked = questions.map((field, index) => (
    <Fragment key={field.key}>
      {ruled && index > 0 && <hr className="cast-rule" />}
      {text('cast-question', field, true)}
    </Fragment>
  ))
  return (
    <>
      <p className="eyebrow">{heading.eyebrow}</p>
      <p className="cast-prompt-small">{heading.prompt}</p>
      {beside.length > 0 ? (
        <div className="cast-detail">
          {photo}
          <div className="cast-detail-fields">
            {nameField}
            {beside.map((field) => line(field))}
          </div>
        </div>
      ) : (
        <>
          {photo}
          {nameField}
        </>
      )}
      {ruled ? <div className="cast-questions">{asked}</div> : asked}
      {description && text('world-description', description, false)}
    </>
  )
}
