// The Show Your Work dialog: the summary or the full record, then Make PDF.
// Part of the main script; the work itself loads on demand.
import { useState } from 'react'

import { uiStrings } from '../strings'
import { PaperDialog } from '../widgets/PaperDialog'
import './showWork.css'

export type ShowWorkDialogProps = {
  onMake: (full: boolean) => void
  onClose: () => void
}

export function ShowWorkDialog({ onMake, onClose }: ShowWorkDialogProps) {
  const texts = uiStrings.ui.workRecord.dialog
  const [full, setFull] = useState(false)

  const choices = [
    { value: false, name: texts.summary, note: texts.summaryNote },
    { value: true, name: texts.full, note: texts.fullNote },
  ]

  return (
    <PaperDialog id="show-work" className="show-work" title={texts.title} body={texts.body} onClose={onClose}>
      <fieldset className="show-work-choices">
        {/* The legend names the choices for screen readers only. */}
        <legend className="sr-only">{texts.title}</legend>
        {choices.map((choice) => (
          <label key={choice.name} className={`show-work-choice${full === choice.value ? ' is-on' : ''}`}>
            <input
              type="radio"
              name="show-work"
              checked={full === choice.value}
              autoFocus={!choice.value}
              onChange={() => setFull(choice.value)}
            />
            <span>
              <strong>{choice.name}</strong>
              <span className="show-work-note">{choice.note}</span>
            </span>
          </label>
        ))}
      </fieldset>
      <div className="feedback-actions">
        <button type="button" className="button-quiet" onClick={onClose}>
          {texts.cancel}
        </button>
        <button type="button" className="button-primary feedback-open" onClick={() => onMake(full)}>
          {texts.make}
        </button>
      </div>
    </PaperDialog>
  )
}
