// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import { undoDepth } from '@tiptap/pm/history'
import { TextSelection } from '@tiptap/pm/state'
import { afterEach, describe, expect, it } from 'vitest'

import { type Block, blockAt, moveBlock, movingBlockKey, placementKind, setMovingBlock } from './blocks'
import { caret, caretIn, makeEditor, parsed, press } from './editorTesting'

let editor: Editor | null = null

afterEach(() => {
  editor?.destroy()
  editor = null
})

const bullets = (...texts: string[]) => `<ul>${texts.map((text) => `<li><p>${text}</p></li>`).join('')}</ul>`
const numbered = (...texts: string[]) => `<ol>${texts.map((text) => `<li><p>${text}</p></li>`).join('')}</ol>`
const checks = (...texts: string[]) =>
  `<ul data-type="taskList">${texts
    .map((text) => `<li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>${text}</p></div></li>`)
    .join('')}</ul>`
const toggle = (title: string, content: string) =>
  `<details open=""><summary>${title}</summary><div data-type="detailsContent">${content}</div></details>`

// The block that holds the text block reading text.
function blockOf(doc: PmNode, text: string): Block {
  let inside: number | null = null
  doc.descendants((node, pos) => {
    if (inside !== null) return false
    if (node.isTextblock && node.textContent === text) inside = pos + 1
    return inside === null
  })
  if (inside === null) throw new Error(`no text block reads "${text}"`)
  return blockAt(doc, inside)!
}

const before = (doc: PmNode, text: string) => blockOf(doc, text).pos
const after = (doc: PmNode, text: string) => {
  const block = blockOf(doc, text)
  return block.pos + block.node.nodeSize
}

describe('Alt+Shift and the arrows (moveBlockKeys)', () => {
  it.each([
    [
      'Up on a line below a three-item list takes it above the whole list',
      `${bullets('1', '2', '3')}<p>line</p>`,
      'line',
      'ArrowUp',
      `<p>line</p>${bullets('1', '2', '3')}<p></p>`,
    ],
    [
      'Up on the first checklist item below a three-item list splits that list before its last item',
      `${bullets('1', '2', '3')}${checks('task', 'other')}<p></p>`,
      'task',
      'ArrowUp',
      `${bullets('1', '2')}${checks('task')}${bullets('3')}${checks('other')}<p></p>`,
    ],
    [
      'Down on the only item of a list above a line takes it below the line in a list of its own',
      `${numbered('only')}<p>line</p>`,
      'only',
      'ArrowDown',
      `<p>line</p>${numbered('only')}<p></p>`,
    ],
    [
      'Down on the only item between two bullet lists joins them where it was',
      `${bullets('a')}${numbered('only')}${bullets('b')}<p>line</p>`,
      'only',
      'ArrowDown',
      `${bullets('a', 'b')}${numbered('only')}<p>line</p>`,
    ],
    [
      'Down on the last bullet item above a checklist passes that checklist’s first item',
      `${bullets('a', 'last')}${checks('one', 'two')}<p></p>`,
      'last',
      'ArrowDown',
      `${bullets('a')}${checks('one')}${bullets('last')}${checks('two')}<p></p>`,
    ],
    [
      'Down on a line passes a whole toggle in one step',
      `<p>line</p>${toggle('T', '<p>in</p><p>also</p>')}<p>end</p>`,
      'line',
      'ArrowDown',
      `${toggle('T', '<p>in</p><p>also</p>')}<p>line</p><p>end</p>`,
    ],
    [
      'Up on an item passes the item above it in its list',
      `${bullets('a', 'b', 'c')}<p></p>`,
      'c',
      'ArrowUp',
      `${bullets('a', 'c', 'b')}<p></p>`,
    ],
  ])('%s', (_name, body, text, key, result) => {
    editor = makeEditor(body)
    caretIn(editor, text, 1)
    expect(press(editor, key, { alt: true, shift: true })).toBe(true)
    expect(parsed(editor.getHTML())).toEqual(parsed(result))
    // The caret keeps its place in the moved text.
    expect(caret(editor)).toMatchObject({ text, offset: 1 })
  })

  it.each([
    ['Up on the first line of a toggle’s content', `${toggle('T', '<p>first</p><p>second</p>')}<p></p>`, 'first', 'ArrowUp'],
    ['Down on the last line of a toggle’s content', `${toggle('T', '<p>first</p><p>last</p>')}<p></p>`, 'last', 'ArrowDown'],
    ['Up on the first line of the document', '<p>first</p><p>second</p>', 'first', 'ArrowUp'],
    ['Down on the last line of the document', '<p>first</p><p>last</p>', 'last', 'ArrowDown'],
    ['Up on the first item of a nested list', `<ul><li><p>outer</p>${bullets('inner', 'next')}</li></ul><p></p>`, 'inner', 'ArrowUp'],
  ])('%s moves nothing, and the key goes no further', (_name, body, text, key) => {
    editor = makeEditor(body)
    caretIn(editor, text, 1)
    const was = editor.state.doc
    expect(press(editor, key, { alt: true, shift: true })).toBe(true)
    expect(editor.state.doc.eq(was)).toBe(true)
  })

  it('keeps a selection inside the moved block where it was', () => {
    editor = makeEditor('<p>first</p><p>second line</p>')
    const start = before(editor.state.doc, 'second line') + 1
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, start + 2, start + 6)))
    press(editor, 'ArrowUp', { alt: true, shift: true })
    const { from, to } = editor.state.selection
    expect(editor.state.doc.textBetween(from, to)).toBe('cond')
    expect(editor.state.doc.firstChild!.textContent).toBe('second line')
  })
})

describe('where a block can go (placementKind)', () => {
  const body = `<p>line</p>${bullets('a', 'b')}${checks('task')}${toggle('T', '<p>in</p>')}<ul><li><p>outer</p>${checks('nested')}</li></ul><p>end</p>`

  it.each([
    ['a line beside another line', 'line', (doc: PmNode) => after(doc, 'end'), 'as is'],
    ['a line into a toggle’s content', 'line', (doc: PmNode) => before(doc, 'in'), 'as is'],
    ['a bullet item into the document', 'a', (doc: PmNode) => after(doc, 'end'), 'wrapped'],
    ['a checklist item into a toggle’s content', 'task', (doc: PmNode) => after(doc, 'in'), 'wrapped'],
    ['a bullet item between items of a list of another kind', 'a', (doc: PmNode) => after(doc, 'task'), 'split'],
    ['a checklist item into a nested checklist', 'task', (doc: PmNode) => before(doc, 'nested'), 'as is'],
    ['a bullet item into a nested checklist', 'a', (doc: PmNode) => before(doc, 'nested'), null],
    ['a line between list items', 'line', (doc: PmNode) => after(doc, 'a'), null],
    ['a block to its own start', 'line', (doc: PmNode) => before(doc, 'line'), null],
    ['a block to its own end', 'a', (doc: PmNode) => after(doc, 'a'), null],
    ['a block inside itself', 'outer', (doc: PmNode) => before(doc, 'nested'), null],
    ['a block into the middle of a text', 'line', (doc: PmNode) => before(doc, 'end') + 2, null],
  ])('%s', (_name, text, target, kind) => {
    editor = makeEditor(body)
    const { doc } = editor.state
    expect(placementKind(doc, blockOf(doc, text), target(doc))).toBe(kind)
  })
})

describe('a block moved to a place (moveBlock)', () => {
  it('puts a caret just inside the moved block', () => {
    editor = makeEditor(`<p>line</p>${bullets('a', 'b')}<p>end</p>`)
    const { doc } = editor.state
    const tr = moveBlock(editor.state, blockOf(doc, 'line'), after(doc, 'a'))
    expect(tr).toBeNull()
    editor.view.dispatch(moveBlock(editor.state, blockOf(doc, 'b'), after(doc, 'end'))!)
    expect(parsed(editor.getHTML())).toEqual(parsed(`<p>line</p>${bullets('a')}<p>end</p>${bullets('b')}<p></p>`))
    expect(caret(editor)).toEqual({ text: 'b', offset: 0, type: 'paragraph' })
  })
})

describe('the block being dragged (movingBlock)', () => {
  it('is marked while set, follows the changes before it, and leaves no step to undo', () => {
    editor = makeEditor('<p>one</p><p>two</p><p>three</p>')
    const view = editor.view
    const moving = () => Array.from(view.dom.querySelectorAll('.is-moving')).map((element) => element.textContent)
    setMovingBlock(view, before(editor.state.doc, 'two'))
    expect(moving()).toEqual(['two'])
    caretIn(editor, 'one')
    editor.commands.insertContent('more ')
    expect(moving()).toEqual(['two'])
    expect(movingBlockKey.getState(editor.state)).toBe(before(editor.state.doc, 'two'))
    setMovingBlock(view, null)
    expect(moving()).toEqual([])
    // Only the typing is undone; setting and clearing the mark were no steps.
    expect(undoDepth(editor.state)).toBe(1)
  })
})
