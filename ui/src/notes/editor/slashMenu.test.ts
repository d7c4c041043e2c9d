// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { caret, caretIn, makeEditor, parsed, press, type } from './editorTesting'

let editor: Editor | null = null

afterEach(() => {
  editor?.destroy()
  editor = null
})

function open(html: string, text: string, offset?: number): Editor {
  editor = makeEditor(html)
  caretIn(editor, text, offset)
  return editor
}

const menu = () => document.querySelector<HTMLElement>('.slash-menu')

// The menu's lines: an entry's label, with "*" before the active one.
function lines(): string[] | null {
  const shown = menu()
  if (!shown) return null
  return Array.from(shown.children).map((line) => {
    if (line.classList.contains('slash-none')) return `none: ${line.textContent}`
    return `${line.classList.contains('is-active') ? '*' : ''}${line.textContent}`
  })
}

const all = ['*Text', 'Heading', 'Bulleted list', 'Checklist', 'Toggle']

describe('the "/" menu opens', () => {
  it.each([
    ['on an empty line', '<p></p>', '', 0, '/', all],
    ['after a space, listing what the query names', '<p>Act</p>', 'Act', 3, ' /he', ['*Heading']],
    ['with a query found at the start of a later word', '<p>Act</p>', 'Act', 3, ' /LIST', ['*Bulleted list']],
    ['with a query that names nothing', '<p>Act</p>', 'Act', 3, ' /zz', ['none: Nothing by that name']],
    ['not in the middle of a word', '<p>word</p>', 'word', 2, '/', null],
    ['not once the query holds a space', '<p>Act</p>', 'Act', 3, ' /he x', null],
    ['not once the query holds a second "/"', '<p>Act</p>', 'Act', 3, ' /he/', null],
  ])('%s', (_name, html, text, offset, typed, expected) => {
    const shown = open(html, text, offset)
    type(shown, typed)
    expect(lines()).toEqual(expected)
  })

  it('as a listbox of options on the page body, 6 px below the caret, left-aligned with it', () => {
    const shown = open('<p>Act</p>', 'Act')
    vi.spyOn(shown.view, 'coordsAtPos').mockReturnValue({ left: 120, right: 121, top: 300, bottom: 318 })
    type(shown, ' /')
    const element = menu()!
    expect(element.parentElement).toBe(document.body)
    expect(element.getAttribute('role')).toBe('listbox')
    expect([element.style.position, element.style.left, element.style.top]).toEqual(['fixed', '120px', '324px'])
    const entries = Array.from(element.querySelectorAll('.slash-item'))
    expect(entries.map((entry) => [entry.getAttribute('role'), entry.getAttribute('aria-selected')])).toEqual([
      ['option', 'true'],
      ['option', 'false'],
      ['option', 'false'],
      ['option', 'false'],
      ['option', 'false'],
    ])
  })
})

describe('the "/" menu, whatever the marks of the text before it', () => {
  // Typed text, and marks switched on or off between the pieces as Ctrl+B
  // and Ctrl+I do.
  type Step = string | { toggle: 'bold' | 'italic' }
  const bold = { toggle: 'bold' } as const
  const italic = { toggle: 'italic' } as const

  function write(shown: Editor, steps: Step[]) {
    for (const step of steps) {
      if (typeof step === 'string') type(shown, step)
      else if (step.toggle === 'bold') shown.commands.toggleBold()
      else shown.commands.toggleItalic()
    }
  }

  it.each<[string, Step[], string[] | null]>([
    ['does not open right after a bold word', [bold, 'bold', bold, '/'], null],
    ['does not open in a word whose end is italic', ['half', italic, 'way', italic, '/'], null],
    ['opens after a bold space', ['Act', bold, ' ', bold, '/'], all],
    ['opens after a space, the "/" itself bold', ['Act ', bold, '/'], all],
    ['keeps its query when the query changes marks', ['Act /', italic, 'he', italic, 'a'], ['*Heading']],
    ['closes for a space typed in another mark', ['Act /he', bold, ' '], null],
  ])('%s', (_name, steps, expected) => {
    const shown = open('<p></p>', '')
    write(shown, steps)
    expect(lines()).toEqual(expected)
  })

  it('leaves Enter after a "/" right after a bold word to the editor: a new line, the "/" kept', () => {
    const shown = open('<p></p>', '')
    write(shown, [bold, 'bold', bold, '/'])
    press(shown, 'Enter')
    expect(parsed(shown.getHTML())).toEqual(parsed('<p><strong>bold</strong>/</p><p></p>'))
    expect(caret(shown)).toEqual({ text: '', offset: 0, type: 'paragraph' })
  })
})

describe('the "/" menu keys', () => {
  it('moves the active entry with the arrows, wrapping at both ends, and back to the first for a new query', () => {
    const shown = open('<p></p>', '')
    type(shown, '/')
    expect(press(shown, 'ArrowUp')).toBe(true)
    expect(lines()).toEqual(['Text', 'Heading', 'Bulleted list', 'Checklist', '*Toggle'])
    press(shown, 'ArrowDown')
    press(shown, 'ArrowDown')
    expect(lines()).toEqual(['Text', '*Heading', 'Bulleted list', 'Checklist', 'Toggle'])
    type(shown, 'l')
    expect(lines()).toEqual(['*Bulleted list'])
  })

  it('chooses the active entry with Enter: the "/" and the query go and its command runs', () => {
    const shown = open('<p>Act one</p>', 'Act one')
    type(shown, ' /')
    press(shown, 'ArrowDown')
    expect(press(shown, 'Enter')).toBe(true)
    expect(parsed(shown.getHTML())).toEqual(parsed('<h3>Act one </h3><p></p>'))
    expect(menu()).toBeNull()
  })

  it('hands the keys to the editor when nothing matches: Enter then splits the line', () => {
    const shown = open('<p>Act</p>', 'Act')
    type(shown, ' /zz')
    press(shown, 'ArrowDown')
    expect(press(shown, 'Enter')).toBe(true)
    expect(parsed(shown.getHTML())).toEqual(parsed('<p>Act /zz</p><p></p>'))
  })

  it('closes with Escape and leaves the typed text', () => {
    const shown = open('<p>Act</p>', 'Act')
    type(shown, ' /to')
    expect(press(shown, 'Escape')).toBe(true)
    expect(menu()).toBeNull()
    expect(shown.getText()).toBe('Act /to')
  })

  it('chooses the entry on Enter in the title of a folded toggle, before the toggle keys', () => {
    const shown = open('<details><summary>Act</summary><div data-type="detailsContent"><p>c</p></div></details><p></p>', 'Act')
    type(shown, ' /to')
    press(shown, 'Enter')
    expect(shown.state.doc.childCount).toBe(2)
    expect(shown.state.doc.firstChild!.firstChild!.textContent).toBe('Act ')
  })

  it('leaves Alt+Shift and the arrows to the block they move', () => {
    const shown = open('<p>first</p><p>Act</p>', 'Act')
    type(shown, ' /')
    press(shown, 'ArrowUp', { alt: true, shift: true })
    expect(shown.state.doc.firstChild!.textContent).toBe('Act /')
  })
})

describe('the "/" menu to assistive technology', () => {
  // What the editing surface says of the menu: the list it controls, that
  // list's name and the active entry's label.
  function told(shown: Editor) {
    const surface = shown.view.dom
    const list = document.getElementById(surface.getAttribute('aria-controls') ?? '')
    const active = document.getElementById(surface.getAttribute('aria-activedescendant') ?? '')
    return {
      autocomplete: surface.getAttribute('aria-autocomplete'),
      list: list?.getAttribute('aria-label') ?? null,
      active: active?.textContent ?? null,
    }
  }

  it('points the surface at the named list and its active entry while open, and at nothing once closed', () => {
    const shown = open('<p>Act</p>', 'Act')
    expect(told(shown)).toEqual({ autocomplete: null, list: null, active: null })
    type(shown, ' /')
    expect(told(shown)).toEqual({ autocomplete: 'list', list: 'Turn this line into', active: 'Text' })
    press(shown, 'ArrowUp')
    expect(told(shown).active).toBe('Toggle')
    type(shown, 'zz')
    expect(told(shown)).toEqual({ autocomplete: 'list', list: 'Turn this line into', active: null })
    press(shown, 'Escape')
    expect(told(shown)).toEqual({ autocomplete: null, list: null, active: null })
    expect(shown.view.dom.hasAttribute('aria-controls')).toBe(false)
  })
})

describe('the "/" menu entries', () => {
  it.each([
    ['Text', '<h3>Act</h3>', '<p>Act </p><p></p>'],
    ['Heading', '<p>Act</p>', '<h3>Act </h3><p></p>'],
    ['Bulleted list', '<p>Act</p>', '<ul><li><p>Act </p></li></ul><p></p>'],
    [
      'Checklist',
      '<p>Act</p>',
      '<ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>Act </p></div></li></ul><p></p>',
    ],
    ['Toggle', '<p>Act</p>', '<details open=""><summary></summary><div data-type="detailsContent"><p>Act </p></div></details><p></p>'],
    [
      'Toggle',
      '<ul><li><p>one</p></li><li><p>Act</p></li></ul>',
      '<ul><li><p>one</p></li></ul><details open=""><summary></summary><div data-type="detailsContent"><p>Act </p></div></details><p></p>',
    ],
  ])('%s turns %s into its block when pressed', (label, html, expected) => {
    const shown = open(html, 'Act')
    type(shown, ' /')
    const entry = Array.from(document.querySelectorAll<HTMLElement>('.slash-item')).find((item) => item.textContent === label)!
    const mouseDown = new MouseEvent('mousedown', { bubbles: true, cancelable: true })
    entry.dispatchEvent(mouseDown)
    // The press is held back, so the editor keeps the focus.
    expect(mouseDown.defaultPrevented).toBe(true)
    expect(parsed(shown.getHTML())).toEqual(parsed(expected))
    expect(menu()).toBeNull()
    if (label === 'Toggle') expect(caret(shown).type).toBe('detailsSummary')
  })

  it('goes away with its editor', () => {
    const shown = open('<p></p>', '')
    type(shown, '/')
    expect(menu()).not.toBeNull()
    shown.destroy()
    expect(menu()).toBeNull()
  })
})
