import type { Editor } from '@tiptap/core'
import { type KeyboardEvent, type MouseEvent, useEffect, useId, useRef, useState } from 'react'
import { createPortal } from 'react-dom'

import { noteParseOptions } from '../editor/extensions'
import { NotesEditor } from '../editor/NotesEditor'
import { NotesToolbar } from '../editor/NotesToolbar'
import { slashMenuKey } from '../editor/slashMenu'
import { uiStrings } from '../../strings'
import { useModalFocus } from '../../widgets/modalFocus'
import { usePaperPicture } from '../../widgets/paperPicture'
import { isBlankHtml } from './parts'
import type { OutlineTemplate, TemplateDraft } from './store'
import './templates.css'

const texts = uiStrings.ui.notes.templateEditor

export type TemplateEditorProps = {
  editing: OutlineTemplate | null | undefined
  outlineHtml: string
  onSave: (template: TemplateDraft) => void
  onClose: () => void
}

function usable(editor: Editor | null): editor is Editor {
  return !!editor && !editor.isDestroyed
}

// The dialog in which the writer writes a template of their own, or changes
// one: a name, and a page of note text that is what the template adds.
// Leaving with unsaved work asks first.
export function TemplateEditor({ editing, outlineHtml, onSave, onClose }: TemplateEditorProps) {
  const [name, setName] = useState(editing?.name ?? '')
  const [html, setHtml] = useState(editing?.html ?? '')
  const [tried, setTried] = useState(false)
  const [asking, setAsking] = useState(false)
  const [editor, setEditor] = useState<Editor | null>(null)
  const headingId = useId()
  const errorId = useId()
  const nameField = useRef<HTMLInputElement>(null)
  const keepButton = useRef<HTMLButtonElement>(null)
  const discardButton = useRef<HTMLButtonElement>(null)
  // Where the focus was when the question came up, to go back there.
  const askedFrom = useRef<Element | null>(null)
  const wasAsking = useRef(false)

  // The name field takes the focus as the dialog opens; the focus stays in
  // the dialog until it closes.
  const dialog = useRef<HTMLDivElement>(null)
  const paper = usePaperPicture(dialog)
  useModalFocus(dialog, { initialFocus: nameField })

  useEffect(() => {
    if (asking) {
      keepButton.current?.focus()
    } else if (wasAsking.current) {
      const from = askedFrom.current
      if (from instanceof HTMLElement && from.isConnected) from.focus()
      else discardButton.current?.focus()
      askedFrom.current = null
    }
    wasAsking.current = asking
  }, [asking])

  const dirty = editing
    ? name !== editing.name || html !== editing.html
    : name.trim() !== '' || !isBlankHtml(html)
  const missing = tried && name.trim() === ''

  const requestClose = () => {
    if (!dirty) {
      onClose()
      return
    }
    if (!asking) askedFrom.current = document.activeElement
    setAsking(true)
  }

  const save = () => {
    const trimmed = name.trim()
    if (trimmed === '') {
      setTried(true)
      nameField.current?.focus()
      return
    }
    onSave(editing ? { id: editing.id, name: trimmed, html } : { name: trimmed, html })
  }

  const startFromOutline = () => {
    if (!usable(editor)) return
    editor.chain().setContent(outlineHtml, { emitUpdate: true, parseOptions: noteParseOptions }).focus('end').run()
  }

  // Escape is a close request from wherever the focus is in the dialog, or,
  // while the question is up, takes the question away. It is read on its
  // way in: the note's editing surface marks every Escape as its own. Only
  // the "/" menu, open in the note, takes it first to close itself.
  const onKeyDownCapture = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return
    if (usable(editor) && slashMenuKey.getState(editor.state)?.active) return
    event.preventDefault()
    if (asking) setAsking(false)
    else requestClose()
  }

  // Only a press on the backdrop itself; held back so the focus stays in
  // the dialog for the question.
  const onBackdropPress = (event: MouseEvent) => {
    if (event.target !== event.currentTarget || event.button !== 0) return
    event.preventDefault()
    requestClose()
  }

  const title = editing ? texts.editTitle : texts.title

  return createPortal(
    <div className="template-backdrop" onMouseDown={onBackdropPress}>
      <div
        ref={paper}
        className="template-editor paper"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        data-paste-ignore=""
        onKeyDownCapture={onKeyDownCapture}
      >
        <div className="template-editor-head">
          <h2 id={headingId} className="eyebrow">
            {title}
          </h2>
          <label className="template-editor-label">
            <span className="template-editor-caption">{texts.nameLabel}</span>
            <input
              ref={nameField}
              type="text"
              className={missing ? 'paper-field template-editor-name is-missing' : 'paper-field template-editor-name'}
              placeholder={texts.namePlaceholder}
              maxLength={60}
              value={name}
              aria-invalid={missing || undefined}
              aria-describedby={missing ? errorId : undefined}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key !== 'Enter') return
                event.preventDefault()
                if (usable(editor)) editor.commands.focus('end')
              }}
            />
          </label>
          {missing && (
            <p id={errorId} className="template-editor-error" role="alert">
              {texts.nameMissing}
            </p>
          )}
        </div>
        <NotesToolbar editor={editor}>
          <span className="notes-toolbar-gap" aria-hidden="true" />
          {!isBlankHtml(outlineHtml) && (
            <button type="button" className="template-editor-from" onClick={startFromOutline}>
              {texts.fromOutline}
            </button>
          )}
        </NotesToolbar>
        <div className="template-editor-page">
          <NotesEditor
            html={editing?.html ?? ''}
            placeholder={texts.placeholder}
            label={name.trim() || texts.title}
            onChange={setHtml}
            onReady={setEditor}
          />
        </div>
        <div className="template-editor-foot">
          {asking ? (
            <>
              <p className="template-editor-ask" role="alert">
                {editing ? texts.confirmDiscardEdit : texts.confirmDiscard}
              </p>
              <button ref={keepButton} type="button" className="button-quiet" onClick={() => setAsking(false)}>
                {texts.keepEditing}
              </button>
              <button type="button" className="button-primary" onClick={onClose}>
                {texts.discard}
              </button>
            </>
          ) : (
            <>
              <button ref={discardButton} type="button" className="button-quiet" onClick={requestClose}>
                {texts.discard}
              </button>
              <p className="template-editor-note">{texts.note}</p>
              <button type="button" className="button-primary" onClick={save}>
                {texts.save}
              </button>
            </>
          )}
        </div>
      </div>
    </div>,
    document.body,
  )
}
