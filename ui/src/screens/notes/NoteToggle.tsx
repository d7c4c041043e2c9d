import { createContext, type ReactNode, useContext } from 'react'

import { fillTemplate, type Note } from '../../book/model'
import { isCardNote } from '../../notes/model'
import { uiStrings } from '../../strings'
import { CardMenu } from '../../widgets/CardMenu'
import { LineIcon } from '../../widgets/icons'

// A chevron pointing down when open and right when closed.
export function ChevronIcon({ open, size = 14 }: { open: boolean; size?: number }) {
  return (
    <LineIcon size={size} width={2.5} className="notes-chevron">
      <path d={open ? 'M6 9l6 6 6-6' : 'M9 6l6 6-6 6'} />
    </LineIcon>
  )
}

// The note being dragged by its grip, drawn faint while it travels.
export const MovingNote = createContext<string | null>(null)

export type NoteToggleProps = {
  note: Note
  title: string
  faded?: boolean
  onToggle: () => void
  onDelete: () => void
  confirmQuestion: string
  children?: ReactNode
}

// One note as a toggle: its name as the head, unfolding to its body; card
// notes also carry a menu to delete them.
export function NoteToggle({ note, title, faded = false, onToggle, onDelete, confirmQuestion, children }: NoteToggleProps) {
  const moving = useContext(MovingNote) === note.id
  const menu = uiStrings.ui.notes.menu
  const classes = ['notes-toggle']
  if (note.open) classes.push('is-open')
  if (moving) classes.push('is-moving')
  return (
    <div className={classes.join(' ')} data-note={note.id}>
      <div className="notes-toggle-row">
        <button type="button" className={`notes-toggle-head${faded ? ' is-faded' : ''}`} aria-expanded={note.open} onClick={onToggle}>
          <ChevronIcon open={note.open} size={14} />
          <span className="notes-toggle-title">{title}</span>
        </button>
        {isCardNote(note) && (
          <CardMenu
            className="notes-menu"
            label={fillTemplate(menu.more, { title })}
            deleteLabel={menu.delete}
            confirmDeleteLabel={menu.delete}
            confirmQuestion={{ text: confirmQuestion, yes: menu.yes, no: menu.no }}
            onDelete={onDelete}
          />
        )}
      </div>
      {note.open && <div className="notes-toggle-body">{children}</div>}
    </div>
  )
}
