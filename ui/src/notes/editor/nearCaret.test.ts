// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { TextSelection } from '@tiptap/pm/state'
import { afterEach, describe, expect, it } from 'vitest'

import { makeEditor } from './editorTesting'
import { nearCaretClass } from './nearCaret'

// Every editor made here is gone before the next test: one left would read
// the page on a timer once the page is gone.
const made: Editor[] = []
const editorFor = (html: string) => {
  const editor = makeEditor(html)
  made.push(editor)
  return editor
}

afterEach(() => {
  for (const editor of made.splice(0)) editor.destroy()
  document.body.replaceChildren()
})

const toggle = (n: number) =>
  `<details open=""><summary>T${n}</summary><div data-type="detailsContent"><p>t${n}</p></div></details>`
// Ten top-level blocks: toggles T0 to T7 between a heading and the last line.
const html = `<h3>Head</h3>${Array.from({ length: 8 }, (_, n) => toggle(n)).join('')}<p>end</p>`

// The titles of the toggles drawn as near the caret, in the note's order.
const nearTitles = (dom: HTMLElement) =>
  [...dom.querySelectorAll(`:scope > div[data-type="details"].${nearCaretClass}`)].map((toggle) => toggle.querySelector('summary')?.textContent)

// The position of the first character of `text` in the document.
function positionOf(doc: Editor['state']['doc'], text: string): number {
  let found = -1
  doc.descendants((node, pos) => {
    if (found < 0 && node.isText && node.text?.startsWith(text)) found = pos
    return found < 0
  })
  return found
}

describe('the blocks kept laid out near the caret', () => {
  it.each([
    ['the caret in the heading: its next toggle and the last line', 'Head', null, ['T0']],
    ['the caret in a toggle: it and its neighbours', 't4', null, ['T3', 'T4', 'T5']],
    ['the caret on the last line: the toggle before it', 'end', null, ['T7']],
    ['a selection from one toggle to another: both ends with their neighbours', 't1', 't5', ['T0', 'T1', 'T2', 'T4', 'T5', 'T6']],
  ])('%s', (_, from, to, titles) => {
    const editor = editorFor(html)
    const { doc } = editor.state
    const anchor = positionOf(doc, from)
    const head = to === null ? anchor : positionOf(doc, to)
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(doc, anchor, head)))
    expect(nearTitles(editor.view.dom)).toEqual(titles)
  })

  it('follows the caret and keeps a note that opens with a toggle laid out at its start', () => {
    const editor = editorFor(`${toggle(0)}${toggle(1)}${toggle(2)}${toggle(3)}<p>end</p>`)
    const { doc } = editor.state
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(doc, positionOf(doc, 'end'))))
    expect(nearTitles(editor.view.dom)).toEqual(['T0', 'T3'])
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(doc, positionOf(doc, 't2'))))
    expect(nearTitles(editor.view.dom)).toEqual(['T0', 'T1', 'T2', 'T3'])
  })

  it.each([
    ['the caret in a numbered list: the lists beside it', 'n1', ['b0', 'c2']],
    ['the caret on a line: the checklist before it and the list after it', 'p3', ['c2', 'b4']],
  ])('keeps bullet lists and checklists laid out, never a numbered list: %s', (_, at, lines) => {
    const editor = editorFor(
      '<h3>Head</h3><ul><li><p>b0</p></li></ul><ol><li><p>n1</p></li></ol>' +
        '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>c2</p></li></ul>' +
        '<p>p3</p><ul><li><p>b4</p></li></ul><h3>Tail</h3><ul><li><p>b6</p></li></ul><p>end</p>',
    )
    const { doc } = editor.state
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(doc, positionOf(doc, at))))
    const near = [...editor.view.dom.querySelectorAll(`:scope > .${nearCaretClass}`)]
    expect(near.map((block) => block.querySelector('p')?.textContent)).toEqual(lines)
    expect(near.every((block) => block.tagName === 'UL')).toBe(true)
  })
})
