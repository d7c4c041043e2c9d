import { Fragment, type Ref } from 'react'

import { shownText } from '../../book/values'
import { GrowingTextarea } from '../../widgets/GrowingTextarea'
import { CardPhoto, useNameFocus } from './cardDetail'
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
  // A line's class is its key's, after cast-.
  const line = (field: CardField<K | 'name'>, ref?: Ref<HTMLInputElement>) => (
    <input
      key={field.key}
      ref={ref}
      className={`cast-${field.key}`}
      type="text"
      value={shownText(card[field.key])}
      placeholder={example[field.key]}
      aria-label={field.label}
      onChange={(event) => change(field.key, event.target.value)}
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
    <CardPhoto
      className={beside.length > 0 ? 'cast-photo' : 'world-photo'}
      image={image}
      addText={labels.addPhoto}
      changeText={labels.changePhoto}
      onPickImage={onPickImage}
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
