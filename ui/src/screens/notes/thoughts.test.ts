// @vitest-environment jsdom
import { Editor } from '@tiptap/core'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { noteExtensions } from '../../notes/editor/extensions'
import { toggleHtml } from '../../notes/model'
import { newThoughtsEntry } from './thoughts'

// A note's editor, reporting its changes.
function thoughtsEditor(html: string) {
  const changes = vi.fn()
  const editor = new Editor({
    element: document.body.appendChild(document.createElement('div')),
    extensions: noteExtensions(''),
    content: html,
    onUpdate: ({ editor: changed }) => changes(changed.getHTML()),
  })
  return { editor, changes }
}

const made: Editor[] = []
afterEach(() => {
  for (const editor of made.splice(0)) editor.destroy()
  document.body.replaceChildren()
})

// The document's top-level blocks, each as its tag and text.
const blocks = (editor: Editor) => {
  const body = new DOMParser().parseFromString(editor.getHTML(), 'text/html').body
  return Array.from(body.children, (child) => `${child.tagName.toLowerCase()}:${child.textContent}`)
}

// Where the caret is: the text block holding it and, above it, the block kinds.
const caret = (editor: Editor) => {
  const { $from } = editor.state.selection
  const path = []
  for (let depth = $from.depth; depth > 0; depth--) path.push($from.node(depth).type.name)
  return { path, index: $from.index(0) }
}

const day = new Date(2031, 0, 5, 9, 30)

describe('a new thoughts entry', () => {
  it.each([
    { body: '', why: 'an empty note' },
    { body: '<p>  </p>', why: 'a note of spaces' },
    { body: toggleHtml('') + '<p></p>', why: 'a note holding only an empty toggle' },
  ])('replaces $why with the dated toggle and reports it', ({ body }) => {
    const { editor, changes } = thoughtsEditor(body)
    made.push(editor)
    expect(newThoughtsEntry(editor, day)).toBe(true)
    expect(blocks(editor).filter((block) => block !== 'p:')).toEqual(['details:01/05/2031'])
    expect(changes).toHaveBeenCalled()
    expect(editor.getHTML()).toContain('<details open="">')
    expect(caret(editor)).toEqual({ path: ['paragraph', 'detailsContent', 'details'], index: 0 })
  })

  it('goes above everything in a note with text, which stays as it was, the caret inside the new entry', () => {
    const earlier = toggleHtml('01/04/2031', '<p>The lamp again.</p>')
    const { editor, changes } = thoughtsEditor(`<p>A first thought.</p>${earlier}<p>Last line.</p>`)
    made.push(editor)
    newThoughtsEntry(editor, day)
    expect(blocks(editor)).toEqual(['details:01/05/2031', 'p:A first thought.', 'details:01/04/2031The lamp again.', 'p:Last line.'])
    expect(changes).toHaveBeenCalledOnce()
    expect(caret(editor)).toEqual({ path: ['paragraph', 'detailsContent', 'details'], index: 0 })
    editor.commands.insertContent('Slept badly.')
    expect(blocks(editor)[0]).toBe('details:01/05/2031Slept badly.')
  })

  it('does nothing without an editor, or with one that is gone', () => {
    expect(newThoughtsEntry(null, day)).toBe(false)
    const { editor, changes } = thoughtsEditor('<p>Kept.</p>')
    editor.destroy()
    expect(newThoughtsEntry(editor, day)).toBe(false)
    expect(changes).not.toHaveBeenCalled()
  })
})
