// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { afterEach, describe, expect, it } from 'vitest'

import { caret, caretIn, makeEditor, parsed, press } from './editorTesting'

let editor: Editor | null = null

afterEach(() => {
  editor?.destroy()
  editor = null
})

const toggle = (title: string, content: string, open: boolean) =>
  `<details${open ? ' open=""' : ''}><summary>${title}</summary><div data-type="detailsContent">${content}</div></details>`
const item = (checked: boolean, content: string) =>
  `<li data-checked="${checked}" data-type="taskItem"><label><input type="checkbox"${checked ? ' checked="checked"' : ''}><span></span></label><div>${content}</div></li>`

type Case = {
  name: string
  body: string
  // The caret: the text of its block and the offset in it.
  at: [string, number]
  result: string
  caret: [string, number, string]
}

// Each case presses the key once through the editor's own key handling and
// looks at the document and at where the caret went.
function pressed(key: string, cases: Case[]) {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    editor = makeEditor(c.body)
    caretIn(editor, ...c.at)
    press(editor, key)
    expect(parsed(editor.getHTML())).toEqual(parsed(c.result))
    const { text, offset, type } = caret(editor)
    expect([text, offset, type]).toEqual(c.caret)
  })
}

describe('Enter in a toggle (toggleExit, toggleNext)', () => {
  pressed('Enter', [
    {
      name: 'on the empty last line of an unfolded toggle leaves it, for a new line below',
      body: `${toggle('Act', '<p>text</p><p></p>', true)}<p>after</p>`,
      at: ['', 0],
      result: `${toggle('Act', '<p>text</p>', true)}<p></p><p>after</p>`,
      caret: ['', 0, 'paragraph'],
    },
    {
      name: 'on an empty line followed only by empty lines leaves the toggle without them',
      body: `${toggle('Act', '<p>text</p><p></p><p data-hint="Why?"></p><p></p>', true)}<p></p>`,
      at: ['', 0],
      result: `${toggle('Act', '<p>text</p>', true)}<p></p><p></p>`,
      caret: ['', 0, 'paragraph'],
    },
    {
      name: 'on an empty line with text below it stays in the toggle',
      body: `${toggle('Act', '<p>text</p><p></p><p>more</p>', true)}<p></p>`,
      at: ['', 0],
      result: `${toggle('Act', '<p>text</p><p></p><p></p><p>more</p>', true)}<p></p>`,
      caret: ['', 0, 'paragraph'],
    },
    {
      name: 'on the empty first line of the content stays in the toggle',
      body: `${toggle('Act', '<p></p><p></p>', true)}<p>after</p>`,
      at: ['', 0],
      result: `${toggle('Act', '<p></p><p></p><p></p>', true)}<p>after</p>`,
      caret: ['', 0, 'paragraph'],
    },
    {
      name: 'in the title of a folded toggle starts a folded toggle below with the rest of the title',
      body: `${toggle('Act one', '<p>text</p>', false)}<p></p>`,
      at: ['Act one', 3],
      result: `${toggle('Act', '<p>text</p>', false)}${toggle(' one', '<p></p>', false)}<p></p>`,
      caret: [' one', 0, 'detailsSummary'],
    },
    {
      name: 'at the end of a folded toggle title starts an empty toggle below',
      body: `${toggle('Act', '<p>text</p>', false)}<p></p>`,
      at: ['Act', 3],
      result: `${toggle('Act', '<p>text</p>', false)}${toggle('', '<p></p>', false)}<p></p>`,
      caret: ['', 0, 'detailsSummary'],
    },
    {
      name: 'in an empty folded toggle with blank content turns it into a line',
      body: `<p>before</p>${toggle('', '<p> </p><p></p>', false)}<p>after</p>`,
      at: ['', 0],
      result: '<p>before</p><p></p><p>after</p>',
      caret: ['', 0, 'paragraph'],
    },
    {
      name: 'in the empty title of a folded toggle with text inside starts the next toggle',
      body: `${toggle('', '<p>kept</p>', false)}<p></p>`,
      at: ['', 0],
      result: `${toggle('', '<p>kept</p>', false)}${toggle('', '<p></p>', false)}<p></p>`,
      caret: ['', 0, 'detailsSummary'],
    },
    {
      name: 'in the title of an unfolded toggle goes into its content as usual',
      body: `${toggle('Act', '<p>text</p>', true)}<p></p>`,
      at: ['Act', 3],
      result: `${toggle('Act', '<p></p><p>text</p>', true)}<p></p>`,
      caret: ['', 0, 'paragraph'],
    },
  ])
})

describe('Backspace at the start of a line (listBackspace)', () => {
  pressed('Backspace', [
    {
      name: 'on an empty first line of a document with several blocks deletes it',
      body: '<p></p><h3>Act</h3><p>text</p>',
      at: ['', 0],
      result: '<h3>Act</h3><p>text</p>',
      caret: ['Act', 3, 'heading'],
    },
    {
      name: 'in a one-block document does nothing special',
      body: '<p></p>',
      at: ['', 0],
      result: '<p></p>',
      caret: ['', 0, 'paragraph'],
    },
    {
      name: 'on the empty first item of a list at the top deletes that item',
      body: '<ul><li><p></p></li><li><p>second</p></li></ul><p></p>',
      at: ['', 0],
      result: '<ul><li><p>second</p></li></ul><p></p>',
      caret: ['second', 6, 'paragraph'],
    },
    {
      name: 'on the second item deletes an empty first item',
      body: '<p>above</p><ul><li><p></p></li><li><p>second</p></li></ul><p></p>',
      at: ['second', 0],
      result: '<p>above</p><ul><li><p>second</p></li></ul><p></p>',
      caret: ['second', 0, 'paragraph'],
    },
    {
      name: 'on the second item joins it to a first item with text, its nested blocks coming along',
      body: '<ul><li><p>one</p></li><li><p>two</p><ul><li><p>under</p></li></ul></li></ul><p></p>',
      at: ['two', 0],
      result: '<ul><li><p>onetwo</p><ul><li><p>under</p></li></ul></li></ul><p></p>',
      caret: ['onetwo', 3, 'paragraph'],
    },
    {
      name: 'on a checklist item joins it to the last line of the item above, inside its nested list',
      body: `<ul data-type="taskList">${item(true, `<p>one</p><ul data-type="taskList">${item(false, '<p>nested</p>')}</ul>`)}${item(false, '<p>two</p>')}</ul><p></p>`,
      at: ['two', 0],
      result: `<ul data-type="taskList">${item(true, `<p>one</p><ul data-type="taskList">${item(false, '<p>nestedtwo</p>')}</ul>`)}</ul><p></p>`,
      caret: ['nestedtwo', 6, 'paragraph'],
    },
    {
      name: 'does not join across the edge of a toggle in the item above',
      body: `<ul><li><p>one</p>${toggle('T', '<p>inside</p>', true)}</li><li><p>two</p></li></ul><p></p>`,
      at: ['two', 0],
      result: `<ul><li><p>one</p>${toggle('T', '<p>inside</p>', true)}</li><li><p>two</p></li></ul><p></p>`,
      caret: ['two', 0, 'paragraph'],
    },
    {
      name: 'on the first item of a list below a line lifts it out as usual',
      body: '<p>above</p><ul><li><p>first</p></li></ul><p></p>',
      at: ['first', 0],
      result: '<p>above</p><p>first</p><p></p>',
      caret: ['first', 0, 'paragraph'],
    },
    {
      name: 'in a plain line joins it to the line above as usual',
      body: '<p>one</p><p>two</p>',
      at: ['two', 0],
      result: '<p>onetwo</p>',
      caret: ['onetwo', 3, 'paragraph'],
    },
  ])
})

describe('a press on a toggle title (toggleNext)', () => {
  it('on an empty title takes the caret to its start, the press held back', () => {
    editor = makeEditor(`<p>first</p>${toggle('', '<p>text</p>', false)}<p></p>`)
    caretIn(editor, 'first')
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 })
    editor.view.dom.querySelector('summary')!.dispatchEvent(press)
    expect(press.defaultPrevented).toBe(true)
    expect(caret(editor)).toEqual({ text: '', offset: 0, type: 'detailsSummary' })
  })
})
