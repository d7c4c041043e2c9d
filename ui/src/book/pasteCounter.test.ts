// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest'

import { pasteCounter } from './pasteCounter'

// A field's input event, as the engine sends it once the field holds what
// landed.
function landed(field: Element, inputType: string, data: string | null) {
  field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType, data }))
}

describe('pasteCounter', () => {
  beforeEach(() => {
    document.body.innerHTML = '<textarea id="story"></textarea><input id="name"><input id="link" data-paste-ignore>'
    pasteCounter.listen()
    pasteCounter.reset()
  })

  const field = (id: string) => document.getElementById(id)!

  it('counts what lands in a text field, whatever the paste event carried', () => {
    const cases: [string, string, string | null, number][] = [
      ['a paste', 'insertFromPaste', '  Mara  rows ', 9],
      ['a paste as a quotation', 'insertFromPasteAsQuotation', 'out', 3],
      ['markup alone, of which nothing lands', 'insertFromPaste', '', 0],
      ['a paste with no data', 'insertFromPaste', null, 0],
      ['typing', 'insertText', 'x', 0],
      ['a drop', 'insertFromDrop', 'dropped words', 0],
    ]
    for (const [what, inputType, data, expected] of cases) {
      pasteCounter.reset()
      landed(field('story'), inputType, data)
      expect(pasteCounter.pending(), what).toBe(expected)
    }
  })

  it('counts a one-line field too, but not the playlist link or a paste event alone', () => {
    landed(field('name'), 'insertFromPaste', 'Mara 😀')
    landed(field('link'), 'insertFromPaste', 'https://example.com/mix')
    const paste = new Event('paste', { bubbles: true })
    Object.defineProperty(paste, 'clipboardData', { value: { getData: () => 'on the clipboard only' } })
    field('story').dispatchEvent(paste)
    expect(pasteCounter.pending()).toBe(6)
  })
})
