// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest'

import type { Editor } from '@tiptap/core'
import { pasteCounter } from '../../book/pasteCounter'
import { makeEditor } from './editorTesting'

// A paste event with the given clipboard data.
function pasteEvent(data: Record<string, string>): ClipboardEvent {
  const event = new Event('paste', { bubbles: true, cancelable: true }) as ClipboardEvent
  Object.defineProperty(event, 'clipboardData', {
    value: { getData: (type: string) => data[type] ?? '', types: Object.keys(data), files: [], items: [] },
  })
  return event
}

// The engine's offer to insert a pasted selection, which the editor may
// take or leave.
function insertOffer(data: Record<string, string>): InputEvent {
  const event = new InputEvent('beforeinput', { bubbles: true, cancelable: true, inputType: 'insertFromPaste' })
  Object.defineProperty(event, 'dataTransfer', { value: { getData: (type: string) => data[type] ?? '' } })
  return event
}

const middleClick = (editor: Editor) =>
  editor.view.dom.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, button: 1 }))

// The page's engine has clipboard events; jsdom has none.
globalThis.ClipboardEvent ??= class extends Event {} as unknown as typeof ClipboardEvent

describe('pastes into a note', () => {
  let editor: Editor
  beforeEach(() => {
    pasteCounter.listen()
    pasteCounter.reset()
    editor = makeEditor('<p>Salt</p>')
    editor.commands.focus('end')
  })
  afterEach(() => editor.destroy())

  it('counts the plain text of what the editor takes in, markup alone included', () => {
    const cases: [string, Record<string, string>, string, number][] = [
      ['plain text', { 'text/plain': ' and  wind' }, '<p>Salt and  wind</p>', 8],
      ['markup and text', { 'text/html': '<b>and</b> wind', 'text/plain': 'and wind' }, '<p>Salt<strong>and</strong> wind</p>', 8],
      ['markup alone', { 'text/html': '<p>and <i>wind</i></p>' }, '<p>Saltand <em>wind</em></p>', 8],
    ]
    for (const [what, data, html, counted] of cases) {
      editor.commands.setContent('<p>Salt</p>')
      editor.commands.focus('end')
      pasteCounter.reset()
      editor.view.dom.dispatchEvent(pasteEvent(data))
      expect(editor.getHTML(), what).toBe(html)
      expect(pasteCounter.pending(), what).toBe(counted)
    }
  })

  it('takes a middle click’s paste from the selection the engine offers, not from the clipboard', () => {
    middleClick(editor)
    const paste = pasteEvent({ 'text/plain': 'on the clipboard' })
    editor.view.dom.dispatchEvent(paste)
    expect([paste.defaultPrevented, editor.getHTML()]).toEqual([false, '<p>Salt</p>'])
    const offer = insertOffer({ 'text/plain': 'selected words', 'text/html': 'selected <b>words</b>' })
    editor.view.dom.dispatchEvent(offer)
    expect(offer.defaultPrevented).toBe(true)
    expect(editor.getHTML()).toBe('<p>Saltselected <strong>words</strong></p>')
    expect(pasteCounter.pending()).toBe(14)
    // The next paste is the clipboard's again.
    editor.view.dom.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, key: 'v', ctrlKey: true }))
    editor.view.dom.dispatchEvent(pasteEvent({ 'text/plain': '!' }))
    expect(editor.getHTML()).toBe('<p>Saltselected <strong>words!</strong></p>')
  })
})
