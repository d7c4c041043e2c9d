import type { Content, Editor } from '@tiptap/core'
import { EditorContent, useEditor } from '@tiptap/react'
import { useMemo, useRef, useState } from 'react'

import { BlockGrip } from './BlockGrip'
import { documentHtml } from './bodyHtml'
import { noteExtensions, noteParseOptions, storedBody } from './extensions'
import { documentFromMarkup } from './markupInPieces'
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

// The editor's node and mark views are made once for the editor's life. The
// editor hands its view a newly made set each time it is asked for them, and
// the view draws the whole document anew for a set that is not the one it
// holds: once the editor is in the page it is asked again, which would draw
// every note twice, the second time in the page, the longer part of opening
// a long note.
function keepViews(editor: Editor): void {
  const manager = editor.extensionManager
  const { nodeViews, markViews } = manager
  Object.defineProperty(manager, 'nodeViews', { configurable: true, get: () => nodeViews })
  Object.defineProperty(manager, 'markViews', { configurable: true, get: () => markViews })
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
    onBeforeCreate: ({ editor: made }) => {
      keepViews(made)
      // The editor's schema is made by now and its document not yet: a long
      // note is read from its markup a piece at a time. The editor takes a
      // document made in its schema as it is, though its types name markup
      // and JSON only.
      made.options.content = documentFromMarkup(initial.html, made.schema, noteParseOptions) as unknown as Content
    },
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
