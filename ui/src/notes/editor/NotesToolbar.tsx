import type { Editor } from '@tiptap/core'
import { type MouseEvent, type ReactNode, useEffect, useReducer } from 'react'

import { uiStrings } from '../../strings'
import { LineIcon } from '../../widgets/icons'
import { inListItem, isUsable, wrapInToggle } from './commands'
import './noteText.css'

export type ToolbarButtonProps = {
  label: string
  on: boolean
  onRun: () => void
  children: ReactNode
}

// Runs on the press itself, with the press's default held back, so the
// editor keeps its selection and focus; a click reaches it only from the
// keyboard (a click count of 0), so a mouse click runs it once.
export function ToolbarButton({ label, on, onRun, children }: ToolbarButtonProps) {
  return (
    <button
      type="button"
      className={on ? 'notes-tool is-on' : 'notes-tool'}
      aria-label={label}
      title={label}
      aria-pressed={on}
      onMouseDown={(event: MouseEvent) => {
        if (event.button !== 0) return
        event.preventDefault()
        onRun()
      }}
      onClick={(event: MouseEvent) => {
        if (event.detail === 0) onRun()
      }}
    >
      {children}
    </button>
  )
}

function BulletsIcon() {
  return (
    <LineIcon size={20} width={2}>
      <path d="M9 6h11M9 12h11M9 18h11" />
      <circle cx="4.5" cy="6" r="1" />
      <circle cx="4.5" cy="12" r="1" />
      <circle cx="4.5" cy="18" r="1" />
    </LineIcon>
  )
}

function ChecklistIcon() {
  return (
    <LineIcon size={20} width={2}>
      <rect x="3" y="4" width="6" height="6" rx="1" />
      <path d="M4.5 16.5l1.5 1.5 3-3.5" />
      <path d="M12 7h9M12 17h9" />
    </LineIcon>
  )
}

function ToggleIcon() {
  return (
    <LineIcon size={20} width={2}>
      <path d="M4 5l4 3.5L4 12" />
      <path d="M11 8.5h10M11 15h10M11 20h6" />
    </LineIcon>
  )
}

const texts = uiStrings.ui.notes

type Tool = {
  label: string
  active: (editor: Editor) => boolean
  run: (editor: Editor) => void
  face: ReactNode
}

const marks: readonly Tool[] = [
  {
    label: texts.toolbar.heading,
    active: (editor) => editor.isActive('heading'),
    run: (editor) => editor.chain().focus().toggleHeading({ level: 3 }).run(),
    face: <span className="notes-tool-letter is-heading">H</span>,
  },
  {
    label: texts.toolbar.bold,
    active: (editor) => editor.isActive('bold'),
    run: (editor) => editor.chain().focus().toggleBold().run(),
    face: <span className="notes-tool-letter is-bold">B</span>,
  },
  {
    label: texts.toolbar.italic,
    active: (editor) => editor.isActive('italic'),
    run: (editor) => editor.chain().focus().toggleItalic().run(),
    face: <span className="notes-tool-letter is-italic">I</span>,
  },
  {
    label: texts.toolbar.highlight,
    active: (editor) => editor.isActive('highlight'),
    run: (editor) => editor.chain().focus().toggleHighlight().run(),
    face: <span className="notes-tool-swatch" aria-hidden="true" />,
  },
]

const blocks: readonly Tool[] = [
  {
    label: texts.toolbar.bullets,
    active: (editor) => editor.isActive('bulletList'),
    run: (editor) => editor.chain().focus().toggleBulletList().run(),
    face: <BulletsIcon />,
  },
  {
    label: texts.toolbar.checklist,
    active: (editor) => editor.isActive('taskList'),
    run: (editor) => editor.chain().focus().toggleTaskList().run(),
    face: <ChecklistIcon />,
  },
  {
    label: texts.toolbar.toggle,
    active: (editor) => editor.isActive('details'),
    run: (editor) => wrapInToggle(editor.chain().focus(), inListItem(editor)).run(),
    face: <ToggleIcon />,
  },
]

// Which buttons are on, as one text: "" for an editor that can't be used.
function toolStates(editor: Editor | null | undefined): string {
  if (!isUsable(editor)) return ''
  return [...marks, ...blocks].map((tool) => (tool.active(editor) ? '1' : '0')).join('')
}

// Redraws after a transaction of the editor that changed a button's state,
// so the buttons follow the selection; not after every key, since a drawing
// of the page while a note has the caret walks the note up to the caret.
function useToolStates(editor: Editor | null | undefined): void {
  const [, redraw] = useReducer((count: number) => count + 1, 0)
  useEffect(() => {
    if (!editor) return undefined
    let shown = toolStates(editor)
    const follow = () => {
      const states = toolStates(editor)
      if (states === shown) return
      shown = states
      redraw()
    }
    editor.on('transaction', follow)
    return () => {
      editor.off('transaction', follow)
    }
  }, [editor])
}

export type NotesToolbarProps = { editor: Editor | null | undefined; children?: ReactNode }

export function NotesToolbar({ editor, children }: NotesToolbarProps) {
  useToolStates(editor)
  const usable = isUsable(editor)
  const button = (tool: Tool) => (
    <ToolbarButton
      key={tool.label}
      label={tool.label}
      on={usable && tool.active(editor)}
      onRun={() => {
        if (isUsable(editor)) tool.run(editor)
      }}
    >
      {tool.face}
    </ToolbarButton>
  )
  return (
    <div className="notes-toolbar" role="toolbar" aria-label={texts.toolbarLabel}>
      {marks.map(button)}
      <span className="notes-tool-divider" aria-hidden="true" />
      {blocks.map(button)}
      {children}
    </div>
  )
}
