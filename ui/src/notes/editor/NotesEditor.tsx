import type { Editor } from '@tiptap/core'
import { EditorContent, useEditor } from '@tiptap/react'
import { useMemo, useRef, useState } from 'react'

import { BlockGrip } from './BlockGrip'
import { documentHtml } from './bodyHtml'
import { noteExtensions, noteParseOptions, storedBody } from './extensions'
import './noteText.css'

export type NotesEditorProps = {
  html: string
  placeholder: string
  label: string
  onChange: (html: string) => void
  onFocus?: (editor: Editor) => void
  autoFocus?: boolean
  onReady?: (editor: Editor) => void
}

// Marks the transaction that completes a body read from the book (the last
// line of a note is always a paragraph): the writer changed nothing, so it is
// not reported as a change.
const completedOnOpen = 'noteCompletedOnOpen'

function completeBody(editor: Editor): void {
  const { state } = editor
  if (state.doc.lastChild?.type.name === 'paragraph') return
  const tr = state.tr.insert(state.doc.content.size, state.schema.nodes.paragraph.create())
  editor.view.dispatch(tr.setMeta('addToHistory', false).setMeta(completedOnOpen, true))
}

export function NotesEditor({ html, placeholder, label, onChange, onFocus, autoFocus, onReady }: NotesEditorProps) {
  const callbacks = useRef({ onChange, onFocus, onReady })
  callbacks.current = { onChange, onFocus, onReady }
  // The body and the prompt are read once: another note gets another editor.
  const [initial] = useState(() => ({ html, extensions: noteExtensions(placeholder), autoFocus }))
  const [wrap, setWrap] = useState<HTMLDivElement | null>(null)
  const editorProps = useMemo(
    () => ({ attributes: { class: 'note-text', 'aria-label': label, spellcheck: 'true' } }),
    [label],
  )

  const editor = useEditor({
    extensions: initial.extensions,
    content: initial.html,
    parseOptions: noteParseOptions,
    editorProps,
    onCreate: ({ editor: created }) => {
      completeBody(created)
      if (initial.autoFocus) created.commands.focus('end')
      callbacks.current.onReady?.(created)
    },
    onUpdate: ({ editor: changed, transaction }) => {
      if (transaction.getMeta(completedOnOpen)) return
      callbacks.current.onChange(storedBody(documentHtml(changed.state.doc)))
    },
    onFocus: ({ editor: focused }) => callbacks.current.onFocus?.(focused),
  })

  return (
    <div className="note-editor-wrap" ref={setWrap}>
      <EditorContent className="note-editor" editor={editor} />
      {editor && wrap ? <BlockGrip editor={editor} wrap={wrap} /> : null}
    </div>
  )
}
