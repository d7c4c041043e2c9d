// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { pasteCounter } from '../../book/pasteCounter'
import { caret, caretIn, parsed, stubLayout, type } from '../editor/editorTesting'
import type { OutlineTemplate } from './store'
import { TemplateEditor } from './TemplateEditor'

afterEach(cleanup)

const quest: OutlineTemplate = { id: 'quest-id', name: 'Quest', html: '<p>Who goes?</p><p>Where to?</p>' }

const outlineWithText =
  '<details open=""><summary>Act one</summary><div data-type="detailsContent"><p>The farm.</p></div></details><p>Later</p>'

async function open({ editing = null as OutlineTemplate | null, outlineHtml = '' } = {}) {
  stubLayout()
  const onSave = vi.fn()
  const onClose = vi.fn()
  render(<TemplateEditor editing={editing} outlineHtml={outlineHtml} onSave={onSave} onClose={onClose} />)
  const dialog = screen.getByRole('dialog')
  const surface = () => dialog.querySelector<HTMLElement & { editor?: Editor }>('.note-text')
  // The editor tells the dialog it exists a moment after its surface is
  // drawn; the dialog has it once that report has been rendered.
  await waitFor(() => expect(surface()?.editor?.isInitialized).toBe(true))
  await act(async () => {})
  const editor = surface()!.editor!
  const nameField = within(dialog).getByRole('textbox', { name: 'Name it' }) as HTMLInputElement
  const button = (name: string) => within(dialog).getByRole('button', { name })
  const question = () => dialog.querySelector('.template-editor-ask')
  const rename = (name: string) => fireEvent.change(nameField, { target: { value: name } })
  const write = (text: string) => act(() => type(editor, text))
  return { onSave, onClose, dialog, editor, nameField, button, question, rename, write }
}

type Opened = Awaited<ReturnType<typeof open>>

const closeRequests: { how: string; request: (opened: Opened) => void }[] = [
  { how: 'Discard', request: ({ button }) => fireEvent.click(button('Discard')) },
  {
    how: 'a press on the backdrop',
    request: ({ dialog }) => fireEvent.mouseDown(dialog.closest('.template-backdrop')!),
  },
  { how: 'Escape', request: ({ nameField }) => fireEvent.keyDown(nameField, { key: 'Escape' }) },
  // The editing surface marks every Escape as its own; the dialog still
  // takes it as a close request.
  { how: 'Escape in the note', request: ({ editor }) => fireEvent.keyDown(editor.view.dom, { key: 'Escape', keyCode: 27 }) },
]

describe('the template dialog', () => {
  it.each([
    { editing: null, heading: 'Create a template', name: '' },
    { editing: quest, heading: 'Edit template', name: 'Quest' },
  ])('opens as "$heading", modal, over the page, with its name field focused', async ({ editing, heading, name }) => {
    const { dialog, nameField, editor } = await open({ editing })
    expect(screen.getByRole('dialog', { name: heading })).toBe(dialog)
    expect(dialog.getAttribute('aria-modal')).toBe('true')
    expect(dialog.parentElement!.classList.contains('template-backdrop')).toBe(true)
    expect(document.activeElement).toBe(nameField)
    expect(nameField.value).toBe(name)
    expect(nameField.placeholder).toBe('Name your template')
    expect(nameField.maxLength).toBe(60)
    expect(editor.getHTML()).toBe(editing ? editing.html : '<p></p>')
    expect(dialog.querySelector('.template-editor-note')!.textContent).toBe('Saved with VELLOQUINE, so every book can use it.')
    expect(within(dialog).getByRole('toolbar', { name: 'Formatting' }).querySelector('.notes-toolbar-gap')).not.toBeNull()
  })

  it('names its editing surface after the trimmed name, or "Create a template"', async () => {
    const { editor, rename } = await open()
    const label = () => editor.view.dom.getAttribute('aria-label')
    expect(label()).toBe('Create a template')
    rename('  The "<b>heist</b>" & after  ')
    expect(label()).toBe('The "<b>heist</b>" & after')
    rename('   ')
    expect(label()).toBe('Create a template')
  })

  it('does not count what is pasted into it', async () => {
    const { nameField } = await open()
    pasteCounter.listen()
    const before = pasteCounter.pending()
    const paste = new Event('paste', { bubbles: true, cancelable: true })
    Object.defineProperty(paste, 'clipboardData', { value: { getData: () => 'forty pasted words' } })
    nameField.dispatchEvent(paste)
    expect(pasteCounter.pending()).toBe(before)
  })

  it('sends Enter in the name field to the end of the template’s text', async () => {
    const { nameField, editor } = await open({ editing: quest })
    caretIn(editor, 'Who goes?', 0)
    fireEvent.keyDown(nameField, { key: 'Enter' })
    expect(caret(editor)).toEqual({ text: 'Where to?', offset: 9, type: 'paragraph' })
    expect(nameField.value).toBe('Quest')
  })
})

describe('saving a template', () => {
  it.each(['', '   '])('with the name %j asks for a name and keeps the dialog open', async (name) => {
    const { onSave, onClose, nameField, button, rename, write, dialog } = await open()
    rename(name)
    await write('Some text')
    expect(dialog.querySelector('.template-editor-error')).toBeNull()
    fireEvent.click(button('Save template'))
    expect(onSave).not.toHaveBeenCalled()
    expect(onClose).not.toHaveBeenCalled()
    expect(screen.getByRole('alert').textContent).toBe('Give it a name to save it.')
    expect(nameField.classList.contains('is-missing')).toBe(true)
    expect(nameField.getAttribute('aria-invalid')).toBe('true')
    expect(nameField.getAttribute('aria-describedby')).toBe(dialog.querySelector('.template-editor-error')!.id)
    expect(document.activeElement).toBe(nameField)

    rename('  ')
    expect(nameField.classList.contains('is-missing')).toBe(true)
    rename('Heist')
    expect(nameField.classList.contains('is-missing')).toBe(false)
    expect(dialog.querySelector('.template-editor-error')).toBeNull()
    rename('')
    expect(nameField.classList.contains('is-missing')).toBe(true)
  })

  it.each([
    { what: 'a new one', editing: null, name: '  Heist ', saved: { name: 'Heist' } },
    { what: 'an edited one', editing: quest, name: 'Quest, again', saved: { id: 'quest-id', name: 'Quest, again' } },
    { what: 'one named with quotes and brackets', editing: null, name: 'The "<b>big</b>" & <small>', saved: { name: 'The "<b>big</b>" & <small>' } },
  ])('hands on $what with its id, trimmed name and text', async ({ editing, name, saved }) => {
    const { onSave, onClose, rename, write, editor, button } = await open({ editing })
    rename(name)
    await write('First: ')
    fireEvent.click(button('Save template'))
    expect(onSave).toHaveBeenCalledTimes(1)
    const [template] = onSave.mock.calls[0]
    expect(template).toEqual({ ...saved, html: editor.getHTML() })
    expect('id' in template).toBe(!!editing)
    expect(template.html).toContain('First: ')
    expect(onClose).not.toHaveBeenCalled()
  })

  it('hands on an edited template’s text unchanged when only its name changed', async () => {
    const { onSave, rename, button } = await open({ editing: quest })
    rename('Renamed')
    fireEvent.click(button('Save template'))
    expect(onSave).toHaveBeenCalledWith({ id: 'quest-id', name: 'Renamed', html: quest.html })
  })
})

describe('closing the dialog', () => {
  const untouched = [
    { what: 'an untouched new template', editing: null, change: async () => {} },
    { what: 'a new template named only with spaces', editing: null, change: async ({ rename }: Opened) => rename('   ') },
    { what: 'an unchanged edited template', editing: quest, change: async () => {} },
    {
      what: 'an edited template whose name was changed back',
      editing: quest,
      change: async ({ rename }: Opened) => {
        rename('Quest!')
        rename('Quest')
      },
    },
  ]
  const cases = untouched.flatMap((state) => closeRequests.map((close) => ({ ...state, ...close })))

  it.each(cases)('closes $what on $how without asking', async ({ editing, change, request }) => {
    const opened = await open({ editing })
    await change(opened)
    request(opened)
    expect(opened.onClose).toHaveBeenCalledTimes(1)
    expect(opened.question()).toBeNull()
    expect(opened.onSave).not.toHaveBeenCalled()
  })

  const dirty = [
    { what: 'a named new template', editing: null, change: ({ rename }: Opened) => rename('Heist'), ask: 'Throw this template away?' },
    { what: 'a new template with text', editing: null, change: ({ write }: Opened) => write('An idea'), ask: 'Throw this template away?' },
    { what: 'a renamed template', editing: quest, change: ({ rename }: Opened) => rename('Quest 2'), ask: 'Leave without saving your changes?' },
    {
      what: 'a template with changed text',
      editing: quest,
      change: ({ write }: Opened) => write('More '),
      ask: 'Leave without saving your changes?',
    },
  ]

  it.each(dirty.flatMap((state) => closeRequests.map((close) => ({ ...state, ...close }))))(
    'asks before throwing away $what on $how',
    async ({ editing, change, request, ask }) => {
      const opened = await open({ editing })
      await change(opened)
      request(opened)
      expect(opened.onClose).not.toHaveBeenCalled()
      const question = opened.question()!
      expect(question.getAttribute('role')).toBe('alert')
      expect(question.textContent).toBe(ask)
      expect(document.activeElement).toBe(opened.button('Keep editing'))
      expect(opened.dialog.querySelector('.template-editor-note')).toBeNull()
      expect(opened.dialog.querySelector('.template-editor-foot')!.textContent).not.toContain('Save template')
    },
  )

  it.each([
    { answer: 'Keep editing', act: ({ button }: Opened) => fireEvent.click(button('Keep editing')) },
    { answer: 'Escape', act: ({ button }: Opened) => fireEvent.keyDown(button('Keep editing'), { key: 'Escape' }) },
  ])('goes back to the template on $answer, keeping what was written', async ({ act: answer }) => {
    const opened = await open({ editing: quest })
    opened.rename('Quest 2')
    opened.button('Discard').focus()
    fireEvent.click(opened.button('Discard'))
    answer(opened)
    expect(opened.question()).toBeNull()
    expect(opened.onClose).not.toHaveBeenCalled()
    expect(opened.nameField.value).toBe('Quest 2')
    expect(document.activeElement).toBe(opened.button('Discard'))
    fireEvent.click(opened.button('Save template'))
    expect(opened.onSave).toHaveBeenCalledWith({ id: 'quest-id', name: 'Quest 2', html: quest.html })
  })

  it('closes without saving on the question’s Discard', async () => {
    const opened = await open()
    await opened.write('An idea')
    fireEvent.mouseDown(opened.dialog.closest('.template-backdrop')!)
    expect(opened.question()).not.toBeNull()
    fireEvent.click(opened.button('Discard'))
    expect(opened.onClose).toHaveBeenCalledTimes(1)
    expect(opened.onSave).not.toHaveBeenCalled()
  })

  it('takes no press inside the dialog, nor an Escape the "/" menu took, as a close request', async () => {
    const opened = await open()
    fireEvent.mouseDown(opened.dialog)
    fireEvent.mouseDown(opened.nameField)
    expect(opened.onClose).not.toHaveBeenCalled()

    await opened.write('/he')
    expect(document.querySelector('.slash-menu')).not.toBeNull()
    act(() => {
      fireEvent.keyDown(opened.editor.view.dom, { key: 'Escape', keyCode: 27 })
    })
    expect(document.querySelector('.slash-menu')).toBeNull()
    expect(opened.question()).toBeNull()
    expect(opened.onClose).not.toHaveBeenCalled()
  })
})

describe('Start from my outline', () => {
  it.each([
    { what: 'an empty outline', outlineHtml: '' },
    { what: 'an outline of empty lines', outlineHtml: '<p></p><p>  </p>' },
    {
      what: 'an outline of empty toggles and an empty checklist',
      outlineHtml:
        '<details open=""><summary></summary><div data-type="detailsContent"><p data-hint="Who?"></p></div></details>' +
        '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><label><input type="checkbox"><span></span></label><div><p></p></div></li></ul>',
    },
  ])('is not offered for $what', async ({ outlineHtml }) => {
    const { dialog } = await open({ outlineHtml })
    expect(within(dialog).queryByRole('button', { name: 'Start from my outline' })).toBeNull()
  })

  it('takes the outline’s white space as it is', async () => {
    const spaced = '<h3>  Act  one </h3><p>One.  Two.\t</p><details open=""><summary> The  farm </summary><div data-type="detailsContent"><p>  Rain. </p></div></details><p></p>'
    const opened = await open({ outlineHtml: spaced })
    fireEvent.click(opened.button('Start from my outline'))
    expect(parsed(opened.editor.getHTML())).toEqual(parsed(spaced))
  })

  it('replaces the template’s text by the outline’s, as a change, caret at the end', async () => {
    const opened = await open({ editing: quest, outlineHtml: outlineWithText })
    const from = opened.button('Start from my outline')
    expect(from.classList.contains('template-editor-from')).toBe(true)
    expect(from.closest('.notes-toolbar')).not.toBeNull()
    fireEvent.click(from)
    expect(parsed(opened.editor.getHTML())).toEqual(parsed(outlineWithText))
    expect(caret(opened.editor)).toEqual({ text: 'Later', offset: 5, type: 'paragraph' })

    fireEvent.keyDown(opened.nameField, { key: 'Escape' })
    expect(opened.question()!.textContent).toBe('Leave without saving your changes?')
    fireEvent.click(opened.button('Keep editing'))
    fireEvent.click(opened.button('Save template'))
    const [template] = opened.onSave.mock.calls[0]
    expect(template.id).toBe('quest-id')
    expect(parsed(template.html)).toEqual(parsed(outlineWithText))
  })
})
