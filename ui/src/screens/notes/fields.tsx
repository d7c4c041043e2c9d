import { useCallback, useEffect, useRef } from 'react'

import type { CastMember, Place } from '../../book/model'
import { shownText } from '../../book/values'
import { uiStrings } from '../../strings'
import { GrowingTextarea } from '../../widgets/GrowingTextarea'

const fields = uiStrings.ui.notes.cardFields

// The story's paragraph, the third step of the story pages, above the synopsis.
export function ParagraphLine({ paragraph, onChange }: { paragraph: string; onChange: (text: string) => void }) {
  return (
    <label className="notes-line notes-paragraph">
      <span className="notes-line-label">{uiStrings.ui.notes.paragraphLabel}</span>
      <GrowingTextarea
        className="notes-line-input is-long"
        value={paragraph}
        placeholder={uiStrings.story.steps[2].placeholder}
        onChange={onChange}
      />
    </label>
  )
}

export type FieldLine = { key: string; label: string; example: string; wrap?: boolean; long?: boolean }

export type FieldLinesProps = {
  lines: readonly FieldLine[]
  values: Readonly<Record<string, unknown>>
  focusName: boolean
  onChange: (patch: Record<string, string>) => void
}

// A card's fields as captioned lines. A book file may hold anything in a
// field: it shows as its text until it is typed into.
export function FieldLines({ lines, values, focusName, onChange }: FieldLinesProps) {
  const first = useRef<HTMLInputElement | HTMLTextAreaElement | null>(null)
  const setFirst = useCallback((element: HTMLInputElement | HTMLTextAreaElement | null) => void (first.current = element), [])
  useEffect(() => {
    if (focusName) first.current?.focus()
  }, [focusName])

  const firstInput = lines.findIndex((line) => !line.wrap && !line.long)
  return (
    <div className="notes-lines">
      {lines.map((line, index) => {
        const value = shownText(values[line.key])
        const ref = index === 0 ? setFirst : undefined
        const change = (text: string) => onChange({ [line.key]: text })
        let field
        if (line.long || line.wrap) {
          field = (
            <GrowingTextarea
              ref={ref}
              className={`notes-line-input${line.long ? ' is-long' : ''}`}
              oneLine={!line.long}
              value={value}
              placeholder={line.example}
              onChange={change}
            />
          )
        } else {
          field = (
            <input
              ref={ref}
              type="text"
              className={`notes-line-input${index === firstInput ? ' is-name' : ''}`}
              value={value}
              placeholder={line.example}
              onChange={(event) => change(event.target.value)}
            />
          )
        }
        return (
          <label key={line.key} className="notes-line">
            <span className="notes-line-label">{line.label}</span>
            {field}
          </label>
        )
      })}
    </div>
  )
}

const castExamples = uiStrings.ui.cast.placeholders
const castLines: readonly FieldLine[] = [
  { key: 'name', label: fields.name, example: castExamples.name },
  { key: 'role', label: fields.role, example: castExamples.role },
  { key: 'wantsMost', label: fields.wantsMost, example: castExamples.wantsMost, wrap: true },
  { key: 'internalConflict', label: fields.internalConflict, example: castExamples.internalConflict, wrap: true },
  { key: 'externalConflict', label: fields.externalConflict, example: castExamples.externalConflict, wrap: true },
]

const worldExamples = uiStrings.ui.world.placeholders
const placeLines: readonly FieldLine[] = [
  { key: 'name', label: fields.name, example: worldExamples.name },
  { key: 'role', label: fields.roleInStory, example: worldExamples.role },
  { key: 'description', label: fields.description, example: worldExamples.description, long: true },
]

export type CastFieldsProps = { member: CastMember; focusName: boolean; onChange: (patch: Partial<CastMember>) => void }

export function CastFields({ member, focusName, onChange }: CastFieldsProps) {
  return <FieldLines lines={castLines} values={member} focusName={focusName} onChange={onChange} />
}

export type PlaceFieldsProps = { place: Place; focusName: boolean; onChange: (patch: Partial<Place>) => void }

export function PlaceFields({ place, focusName, onChange }: PlaceFieldsProps) {
  return <FieldLines lines={placeLines} values={place} focusName={focusName} onChange={onChange} />
}
