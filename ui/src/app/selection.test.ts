// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest'

import { keepSelectAllToText } from './selection'

afterEach(() => document.body.replaceChildren())

// Ctrl+A pressed on the element that `html` makes (the one marked `data-at`,
// else the first), as the web view hands it to the page's listener.
function pressed(html: string, keys: KeyboardEventInit = { key: 'a', ctrlKey: true }): boolean {
  document.body.innerHTML = html
  const target = document.body.querySelector('[data-at]') ?? document.body.firstElementChild ?? document.body
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...keys })
  window.addEventListener('keydown', keepSelectAllToText, true)
  try {
    target.dispatchEvent(event)
  } finally {
    window.removeEventListener('keydown', keepSelectAllToText, true)
  }
  return event.defaultPrevented
}

describe('Ctrl+A', () => {
  it.each([
    ['a text field', '<input>'],
    ['a search field', '<input type="search">'],
    ['a number field', '<input type="number">'],
    ['a text area', '<textarea></textarea>'],
    ['the notes editor', '<div class="note-text" contenteditable="true"><p>One.</p></div>'],
    ['a checklist box inside the notes editor', '<div contenteditable="true"><label contenteditable="false"><input type="checkbox" data-at></label></div>'],
  ])('selects as usual in %s', (_, html) => {
    expect(pressed(html)).toBe(false)
  })

  it.each([
    ['the page itself', ''],
    ['a button', '<button>Board</button>'],
    ['a heading that edits', '<h1 tabindex="0">Salt Road</h1>'],
    ['a radio button', '<input type="radio">'],
    ['a file input', '<input type="file">'],
    ['a part the notes editor made not editable', '<p contenteditable="false" data-at>Fixed</p>'],
  ])('selects nothing on %s', (_, html) => {
    expect(pressed(html)).toBe(true)
  })

  it.each([
    ['a capital A with Ctrl', true, { key: 'A', ctrlKey: true }],
    ['Cmd+A', true, { key: 'a', metaKey: true }],
    ['Ctrl+Shift+A', false, { key: 'A', ctrlKey: true, shiftKey: true }],
    ['Ctrl+Alt+A', false, { key: 'a', ctrlKey: true, altKey: true }],
    ['a plain a', false, { key: 'a' }],
    ['Ctrl+S', false, { key: 's', ctrlKey: true }],
  ])('on a button, %s is held back: %s', (_, held, keys) => {
    expect(pressed('<button>Board</button>', keys)).toBe(held)
  })
})
