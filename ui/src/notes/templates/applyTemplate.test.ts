// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { makeEditor, parsed } from '../editor/editorTesting'
import { applyTemplate } from './applyTemplate'
import { builtInTemplates } from './parts'

let editor: Editor | null = null

afterEach(() => {
  editor?.destroy()
  editor = null
  document.body.replaceChildren()
})

// The outline's editor, reporting its changes.
function outline(html: string) {
  editor = makeEditor(html)
  const changes = vi.fn()
  editor.on('update', ({ editor: changed }) => changes(changed.getHTML()))
  return { editor, changes }
}

// Where the caret is: the block kinds from the document down to the text
// block holding it, that block's place among the document's blocks, and
// the offset in it.
function caret(shown: Editor) {
  const { $from } = shown.state.selection
  const path = []
  for (let depth = 1; depth <= $from.depth; depth++) path.push($from.node(depth).type.name)
  return { path, index: $from.index(0), of: shown.state.doc.childCount, offset: $from.parentOffset }
}

// A note ends on a line of its own.
const lastLine = (html: string) => (html.endsWith('<p></p>') ? html : `${html}<p></p>`)

const threeActs = builtInTemplates[0].html
const spaced = '<p>  Who  goes?\t</p><details open=""><summary> Act  one </summary><div data-type="detailsContent"><p>It  rained. </p></div></details><p></p>'

describe('putting a template into the outline', () => {
  it.each([
    { what: 'a built-in outline', html: threeActs, first: ['details', 'detailsSummary'] },
    { what: 'a template of the writer’s, white space and all', html: spaced, first: ['paragraph'] },
  ])('puts $what in place of an outline without text, as a change, caret at the start', ({ html, first }) => {
    const { editor: shown, changes } = outline('<p>  </p><p></p>')
    applyTemplate(shown, html)
    expect(parsed(shown.getHTML())).toEqual(parsed(lastLine(html)))
    expect(changes).toHaveBeenCalled()
    expect(caret(shown)).toMatchObject({ path: first, index: 0, offset: 0 })
  })

  it.each([
    { what: 'a built-in outline', html: threeActs },
    { what: 'a template of the writer’s, white space and all', html: spaced },
  ])('adds $what after an outline with text, caret on the document’s last line', ({ html }) => {
    const { editor: shown, changes } = outline('<p>The  lighthouse.</p>')
    applyTemplate(shown, html)
    const written = shown.getHTML()
    expect(parsed(written)).toEqual(parsed(lastLine(`<p>The  lighthouse.</p>${html}`)))
    expect(changes).toHaveBeenLastCalledWith(written)
    const { of } = caret(shown)
    expect(caret(shown)).toEqual({ path: ['paragraph'], index: of - 1, of, offset: 0 })
  })

  it('does nothing without an editor, or with one that is gone', () => {
    expect(() => applyTemplate(null, threeActs)).not.toThrow()
    const { editor: shown, changes } = outline('<p>Kept.</p>')
    shown.destroy()
    applyTemplate(shown, threeActs)
    expect(changes).not.toHaveBeenCalled()
  })
})
