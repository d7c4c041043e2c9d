import { uiStrings } from '../../strings'
import './openingNote.css'

// "Opening the notebook…" while a book file is read: in the start desk's
// recent list, or, where Open was chosen from the menu, where the notice
// shows.
export function OpeningNote({ onDesk = false }: { onDesk?: boolean }) {
  return (
    <p className={`opening-note${onDesk ? ' is-on-desk' : ''}`} role="status" aria-busy="true">
      <span className="opening-note-mark" aria-hidden="true" />
      {uiStrings.ui.files.openingBook}
    </p>
  )
}
