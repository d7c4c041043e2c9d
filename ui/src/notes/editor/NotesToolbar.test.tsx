// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { caret, caretIn, parsed, stubLayout } from './editorTesting'
import { NotesEditor } from './NotesEditor'
import { NotesToolbar, ToolbarButton } from './NotesToolbar'

afterEach(cleanup)

function Sheet({ html, onReady }: { html: string; onReady: (editor: Editor) => void }) {
  const [editor, setEditor] = useState<Editor | null>(null)
  return (
    <>
      <NotesToolbar editor={editor}>
        <button type="button">Extra</button>
      </NotesToolbar>
      <NotesEditor
        html={html}
        placeholder=""
        label="Synopsis"
        onChange={() => {}}
        onReady={(ready) => {
          setEditor(ready)
          onReady(ready)
        }}
      />
    </>
  )
}

async function mount(html: string) {
  stubLayout()
  const onReady = vi.fn()
  render(<Sheet html={html} onReady={onReady} />)
  await waitFor(() => expect(onReady).toHaveBeenCalled())
  const editor = onReady.mock.calls[0][0] as Editor
  await waitFor(() => expect(screen.getByRole('button', { name: 'Bold' })).toBeTruthy())
  return editor
}

function select(editor: Editor, text: string, from: number, to: number) {
  caretIn(editor, text, from)
  const start = editor.state.selection.from
  act(() => {
    editor.commands.setTextSelection({ from: start, to: start + (to - from) })
  })
}

// A mouse click as the page sees it: the press, then a click counted once.
function mouseClick(button: HTMLElement): MouseEvent {
  const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 })
  act(() => {
    button.dispatchEvent(press)
  })
  fireEvent.click(button, { detail: 1 })
  return press
}

const pressed = () =>
  screen
    .getAllByRole('button')
    .filter((button) => button.getAttribute('aria-pressed') === 'true')
    .map((button) => button.getAttribute('aria-label'))

describe('NotesToolbar', () => {
  it('is a "Formatting" toolbar of the seven tools in order, a divider after the marks, extra controls at the end', async () => {
    await mount('<p>text</p>')
    const bar = screen.getByRole('toolbar', { name: 'Formatting' })
    expect(bar.classList.contains('notes-toolbar')).toBe(true)
    const parts = Array.from(bar.children).map((child) => child.getAttribute('aria-label') ?? child.className ?? child.textContent)
    expect(parts).toEqual(['Heading', 'Bold', 'Italic', 'Highlight', 'notes-tool-divider', 'Bulleted list', 'Checklist', 'Toggle', ''])
    expect(bar.lastElementChild!.textContent).toBe('Extra')
    const faces = ['Heading', 'Bold', 'Italic', 'Highlight'].map((name) => {
      const button = screen.getByRole('button', { name })
      expect(button.getAttribute('title')).toBe(name)
      return [button.firstElementChild!.className, button.textContent]
    })
    expect(faces).toEqual([
      ['notes-tool-letter is-heading', 'H'],
      ['notes-tool-letter is-bold', 'B'],
      ['notes-tool-letter is-italic', 'I'],
      ['notes-tool-swatch', ''],
    ])
  })

  it.each([
    ['a heading', '<h3>Act</h3><p></p>', 'Act', ['Heading']],
    ['bold and highlighted text', '<p><strong><mark>loud</mark></strong> quiet</p>', 'loud quiet', ['Bold', 'Highlight']],
    ['italic text', '<p><em>soft</em> plain</p>', 'soft plain', ['Italic']],
    ['a bullet item', '<ul><li><p>item</p></li></ul><p></p>', 'item', ['Bulleted list']],
    [
      'a checklist item',
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>task</p></li></ul><p></p>',
      'task',
      ['Checklist'],
    ],
    ['a toggle', '<details open=""><summary>T</summary><div data-type="detailsContent"><p>inside</p></div></details><p></p>', 'inside', ['Toggle']],
    ['a plain line', '<p>plain</p>', 'plain', []],
  ])('shows as on the tools that apply in %s', async (_name, html, text, on) => {
    const editor = await mount(html)
    act(() => caretIn(editor, text, 1))
    expect(pressed()).toEqual(on)
    for (const name of on) expect(screen.getByRole('button', { name }).classList.contains('is-on')).toBe(true)
  })

  it('follows the caret as it moves', async () => {
    const editor = await mount('<h3>Act</h3><p>plain</p>')
    act(() => caretIn(editor, 'Act', 1))
    expect(pressed()).toEqual(['Heading'])
    act(() => caretIn(editor, 'plain', 1))
    expect(pressed()).toEqual([])
  })

  it('runs a mouse click once, on the press, keeping the selection and returning the focus to the editor', async () => {
    const editor = await mount('<p>one two three</p>')
    select(editor, 'one two three', 4, 7)
    const before = editor.state.selection
    const press = mouseClick(screen.getByRole('button', { name: 'Bold' }))
    expect(press.defaultPrevented).toBe(true)
    expect(parsed(editor.getHTML())).toEqual(parsed('<p>one <strong>two</strong> three</p>'))
    expect([editor.state.selection.from, editor.state.selection.to]).toEqual([before.from, before.to])
    await waitFor(() => expect(document.activeElement).toBe(editor.view.dom))
  })

  it('runs once when activated from the keyboard', async () => {
    const editor = await mount('<p>one two three</p>')
    select(editor, 'one two three', 4, 7)
    fireEvent.click(screen.getByRole('button', { name: 'Italic' }), { detail: 0 })
    expect(parsed(editor.getHTML())).toEqual(parsed('<p>one <em>two</em> three</p>'))
  })

  it('makes a heading, a highlight and lists from the selected line', async () => {
    const editor = await mount('<p>line</p>')
    act(() => caretIn(editor, 'line', 2))
    mouseClick(screen.getByRole('button', { name: 'Heading' }))
    expect(parsed(editor.getHTML())).toEqual(parsed('<h3>line</h3><p></p>'))
    mouseClick(screen.getByRole('button', { name: 'Heading' }))
    mouseClick(screen.getByRole('button', { name: 'Bulleted list' }))
    expect(parsed(editor.getHTML())).toEqual(parsed('<ul><li><p>line</p></li></ul><p></p>'))
    mouseClick(screen.getByRole('button', { name: 'Checklist' }))
    expect(editor.state.doc.firstChild!.type.name).toBe('taskList')
    select(editor, 'line', 0, 4)
    mouseClick(screen.getByRole('button', { name: 'Highlight' }))
    expect(editor.getHTML()).toContain('<mark>line</mark>')
  })

  it.each([
    ['lines', '<p>one</p><p>two</p><p>after</p>', '<details open=""><summary></summary><div data-type="detailsContent"><p>one</p><p>two</p></div></details><p>after</p>'],
    [
      'list items, made plain lines first',
      '<ul><li><p>one</p></li><li><p>two</p></li></ul><p>after</p>',
      '<details open=""><summary></summary><div data-type="detailsContent"><p>one</p><p>two</p></div></details><p>after</p>',
    ],
  ])('wraps selected %s in an unfolded toggle with the caret in its empty title', async (_name, html, expected) => {
    const editor = await mount(html)
    caretIn(editor, 'one', 1)
    const from = editor.state.selection.from
    caretIn(editor, 'two', 1)
    const to = editor.state.selection.from
    act(() => {
      editor.commands.setTextSelection({ from, to })
    })
    mouseClick(screen.getByRole('button', { name: 'Toggle' }))
    expect(parsed(editor.getHTML())).toEqual(parsed(expected))
    expect(caret(editor)).toEqual({ text: '', offset: 0, type: 'detailsSummary' })
    expect(editor.view.dom.querySelector('div[data-type="details"]')!.classList.contains('is-open')).toBe(true)
  })

  it('does nothing without an editor', () => {
    render(<NotesToolbar editor={null} />)
    expect(() => mouseClick(screen.getByRole('button', { name: 'Bold' }))).not.toThrow()
    expect(pressed()).toEqual([])
  })

  it('does nothing with a destroyed editor', async () => {
    const editor = await mount('<p>text</p>')
    act(() => editor.destroy())
    expect(() => mouseClick(screen.getByRole('button', { name: 'Bold' }))).not.toThrow()
    expect(pressed()).toEqual([])
  })
})

describe('ToolbarButton', () => {
  it('names itself, shows its state, and runs on the primary button only', () => {
    const onRun = vi.fn()
    render(
      <ToolbarButton label="Bold" on={true} onRun={onRun}>
        B
      </ToolbarButton>,
    )
    const button = screen.getByRole('button', { name: 'Bold' })
    expect([button.className, button.title, button.getAttribute('aria-pressed')]).toEqual(['notes-tool is-on', 'Bold', 'true'])
    fireEvent.mouseDown(button, { button: 2 })
    expect(onRun).not.toHaveBeenCalled()
    mouseClick(button)
    expect(onRun).toHaveBeenCalledTimes(1)
  })
})
