// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'

import * as edits from '../../app/edits'
import { type BookDocument, newBook, newCastMember, newPlace, type Note } from '../../book/model'
import { loadNoteEditing } from '../../notes/loadNoteEditing'
import { type CardNoteKind, ensureNotes, newNote, sectionKinds, shortDate, slashDate } from '../../notes/model'
import { builtInTemplates } from '../../notes/templates/parts'
import { uiStrings } from '../../strings'
import { NotesScreen } from './NotesScreen'

// The editor as the screen sees it: one per note, ready at once, reporting
// the props it was made with. Its instance is a plain record of what the
// screen does with it.
vi.mock('../../notes/editor/NotesEditor', async () => {
  const { useEffect } = await import('react')
  type Props = { html: string; placeholder: string; label: string; autoFocus?: boolean; onReady?: (editor: unknown) => void }
  return {
    NotesEditor: ({ html, placeholder, label, autoFocus, onReady }: Props) => {
      useEffect(() => {
        const editor = { isDestroyed: false, label }
        onReady?.(editor)
        return () => void (editor.isDestroyed = true)
        // eslint-disable-next-line react-hooks/exhaustive-deps -- a stand-in editor is ready once, as it mounts
      }, [])
      return (
        <div className="note-editor-wrap" data-html={html} data-placeholder={placeholder} data-label={label} data-autofocus={String(!!autoFocus)} />
      )
    },
  }
})
vi.mock('../../notes/editor/NotesToolbar', () => ({
  NotesToolbar: ({ editor }: { editor: { label: string } | null }) => <div className="notes-toolbar" data-editor={editor?.label ?? ''} />,
}))
// The template dialog stands in as a record of what it was opened with, and
// saves a fixed template when asked.
vi.mock('../../notes/templates/TemplateEditor', () => ({
  TemplateEditor: ({ editing, outlineHtml, onSave, onClose }: {
    editing: { id: string; name: string } | null
    outlineHtml: string
    onSave: (template: { id?: string; name: string; html: string }) => void
    onClose: () => void
  }) => (
    <div className="template-editor" data-editing={editing?.name ?? ''} data-outline={outlineHtml}>
      <button type="button" onClick={() => onSave({ id: editing?.id, name: 'Quiet "one" <b>', html: '<p>Begin</p>' })}>
        save it
      </button>
      <button type="button" onClick={onClose}>
        close it
      </button>
    </div>
  ),
}))
vi.mock('../../notes/templates/applyTemplate', () => ({ applyTemplate: vi.fn() }))
vi.mock('./thoughts', () => ({ newThoughtsEntry: vi.fn(() => true) }))

// The editor's chunk is in before these screens show (the shell fetches it
// ahead); the screen before it is in is tested in noteEditingChunk.test.tsx.
beforeAll(() => loadNoteEditing())
afterEach(cleanup)

const texts = uiStrings.ui.notes
const card = (name: string) => ({ ...newCastMember(), name })
const place = (name: string) => ({ ...newPlace(), name })

// A book as the shell hands it over: notes completed, with a card note left
// from a card deleted elsewhere, listed after the others.
function book(): BookDocument {
  const completed = ensureNotes({
    ...newBook(1),
    cast: [card('Mara Quell'), card('  '), card('Ivo')].map((member, position) => ({ ...member, position })),
    world: [place('The Harbour')],
    story: { sentence: '', twoSentences: '', paragraph: 'A keeper counts ships.', firstLine: '' },
  })
  const orphan = { ...newNote('character', 'Old Jonas', '<p>gone</p>', false, 'a-card-gone'), createdAt: '2030-01-01T00:00:00.000Z' }
  return {
    ...completed,
    notes: completed.notes.map((note) => (note.kind === 'outline' ? { ...note, body: '<p>An outline</p>' } : note)).concat(orphan),
  }
}

// The notes screen under a stand-in for the shell that applies its edits.
function showNotes(start: BookDocument = book()) {
  const calls = {
    onChangeNote: vi.fn(),
    onTypeInNote: vi.fn(),
    onSettleTyping: vi.fn(),
    onDeleteNote: vi.fn(),
    onChangeCast: vi.fn(),
    onChangePlace: vi.fn(),
    onChangeParagraph: vi.fn(),
    onAddImage: vi.fn(() => 'picture-1'),
    onAddCard: vi.fn(),
    onMoveCard: vi.fn(),
    onTab: vi.fn(),
    onDone: vi.fn(),
  }
  const state = { book: start }
  function Shell() {
    const [draft, setDraft] = useState(start)
    const edit = (change: (current: BookDocument) => BookDocument) => setDraft((current) => (state.book = change(current)))
    return (
      <NotesScreen
        draft={draft}
        focusId={null}
        images={{ 'picture-1': 'blob:picture-1' }}
        builtPages={[1, 2, 3, 4, 5]}
        {...calls}
        onChangeNote={(id, patch) => (calls.onChangeNote(id, patch), edit((current) => edits.changeNote(current, id, patch)))}
        onTypeInNote={(id, patch) => (calls.onTypeInNote(id, patch), edit((current) => edits.changeNote(current, id, patch)))}
        onDeleteNote={(id) => (calls.onDeleteNote(id), edit((current) => edits.deleteNote(current, id)))}
        onChangeCast={(id, patch) => (calls.onChangeCast(id, patch), edit((current) => edits.updateCastMember(current, id, patch)))}
        onChangePlace={(id, patch) => (calls.onChangePlace(id, patch), edit((current) => edits.updatePlace(current, id, patch)))}
        onChangeParagraph={(text) => (calls.onChangeParagraph(text), edit((current) => edits.changeStory(current, { paragraph: text })))}
        onAddCard={(kind: CardNoteKind) => {
          calls.onAddCard(kind)
          const added = edits.addCardWithNote(state.book, kind)
          edit(() => added.book)
          return added.noteId
        }}
        onMoveCard={(kind, from, to) => (calls.onMoveCard(kind, from, to), edit((current) => edits.moveInList(current, kind === 'character' ? 'cast' : 'world', from, to)))}
      />
    )
  }
  const view = render(<Shell />)
  return { ...calls, state, view }
}

const page = () => document.querySelector<HTMLElement>('.notes-scroll')!
const editorsShown = () =>
  Array.from(page().querySelectorAll<HTMLElement>('.note-editor-wrap'), (wrap) => ({
    html: wrap.dataset.html,
    placeholder: wrap.dataset.placeholder,
    label: wrap.dataset.label,
  }))
const toggleTitles = () => Array.from(page().querySelectorAll('.notes-toggle-title'), (title) => title.textContent)
const go = (name: string) => fireEvent.click(within(screen.getByRole('navigation', { name: 'Notes pages' })).getByRole('button', { name }))
const toggle = (title: string) =>
  Array.from(page().querySelectorAll<HTMLElement>('.notes-toggle')).find((element) => element.querySelector('.notes-toggle-title')!.textContent === title)!

describe('the sections', () => {
  beforeEach(() => {
    // Each test starts from the first section, as a program just started.
    showNotes()
    go('Synopsis')
    cleanup()
  })

  it('lists the six sections in order, the shown one current, and opens on the last one shown', () => {
    showNotes()
    const nav = screen.getByRole('navigation', { name: 'Notes pages' })
    expect(nav.querySelector('.eyebrow')!.textContent).toBe('NOTES')
    const links = within(nav).getAllByRole('button')
    expect(links.map((link) => link.textContent)).toEqual(['Synopsis', 'Outline', 'Your Cast', 'Your World', 'Open questions', 'Thoughts'])
    expect(links.map((link) => link.getAttribute('aria-current'))).toEqual(['page', null, null, null, null, null])
    go('Open questions')
    expect(screen.getByRole('button', { name: 'Open questions' }).classList.contains('is-current')).toBe(true)
    expect(page().querySelector('.notes-page-title')!.textContent).toBe('Open questions')
    cleanup()
    showNotes()
    expect(page().querySelector('.notes-page-title')!.textContent).toBe('Open questions')
  })

  it.each([
    { section: 'Synopsis', kind: 'synopsis', actions: [] },
    { section: 'Outline', kind: 'outline', actions: ['Use a template ▾', '+ Create a template'] },
    { section: 'Open questions', kind: 'open_questions', actions: [] },
    { section: 'Thoughts', kind: 'thoughts', actions: [`+ New entry · ${shortDate()}`] },
  ])('$section shows its own note in one editor, with its placeholder and title', ({ section, kind, actions }) => {
    const { state } = showNotes()
    go(section)
    const note = state.book.notes.find((candidate) => candidate.kind === kind)!
    expect(editorsShown()).toEqual([{ html: note.body, placeholder: texts.placeholders[kind as keyof typeof texts.placeholders], label: note.title }])
    const head = page().querySelector('.notes-page-actions')
    expect(head ? Array.from(head.querySelectorAll(':scope > button, :scope > * > button'), (button) => button.textContent) : []).toEqual(actions)
    // The section's editor is the toolbar's.
    expect(document.querySelector('.notes-toolbar')!.getAttribute('data-editor')).toBe(note.title)
  })

  it('makes the next section’s editor the toolbar’s', () => {
    showNotes()
    go('Outline')
    go('Thoughts')
    expect(document.querySelector('.notes-toolbar')!.getAttribute('data-editor')).toBe('Thoughts')
  })

  it('edits the story’s paragraph above the synopsis, which the story pages then show in all three steps', () => {
    const { state, onChangeParagraph } = showNotes()
    const paragraph = screen.getByLabelText('Your story in a paragraph') as HTMLTextAreaElement
    expect(paragraph.value).toBe('A keeper counts ships.')
    expect(paragraph.placeholder).toBe('Your story in a paragraph, with a beginning, a middle and an end.')
    fireEvent.change(paragraph, { target: { value: 'A keeper counts ships. One night a ship answers. She goes.' } })
    expect(onChangeParagraph).toHaveBeenCalledExactlyOnceWith('A keeper counts ships. One night a ship answers. She goes.')
    expect(state.book.story).toMatchObject({ sentence: 'A keeper counts ships.', twoSentences: 'A keeper counts ships. One night a ship answers.' })
  })

  it.each([
    { section: 'Your Cast', intro: texts.intro.characters, titles: ['Mara Quell', 'Unnamed', 'Ivo', 'Old Jonas'], add: '+ Add someone' },
    { section: 'Your World', intro: texts.intro.setting, titles: ['The Harbour'], add: '+ Add a place' },
  ])('$section lists one toggle per card note, in card order and unlinked ones last', ({ section, intro, titles, add }) => {
    showNotes()
    go(section)
    expect(page().querySelector('.notes-intro')!.textContent).toBe(intro)
    expect(toggleTitles()).toEqual(titles)
    expect(screen.getByRole('button', { name: add })).toBeTruthy()
    // The toggles are folded: no editor yet, and the section notes of the
    // two card kinds never show.
    expect(editorsShown()).toEqual([])
  })
})

describe('the card toggles', () => {
  beforeEach(() => {
    showNotes()
    go('Your Cast')
    cleanup()
  })

  it('unfold to the photo, the fields and the note, and fold again, without touching updatedAt', () => {
    const { state, onChangeNote } = showNotes()
    const mara = state.book.notes.find((note) => note.title === 'Mara Quell')!
    const head = within(toggle('Mara Quell')).getByRole('button', { name: 'Mara Quell' })
    expect(head.getAttribute('aria-expanded')).toBe('false')
    fireEvent.click(head)
    expect(onChangeNote).toHaveBeenLastCalledWith(mara.id, { open: true })
    expect(head.getAttribute('aria-expanded')).toBe('true')
    expect(toggle('Mara Quell').classList.contains('is-open')).toBe(true)
    const body = toggle('Mara Quell').querySelector<HTMLElement>('.notes-toggle-body')!
    expect(within(body).getByRole('button', { name: 'Add a photo: Mara Quell' }).title).toBe('Add a photo')
    expect(Array.from(body.querySelectorAll('.notes-line-label'), (label) => label.textContent)).toEqual([
      'Name',
      'Who they are',
      'Wants more than anything',
      'Internal conflict',
      'External conflict',
    ])
    expect(editorsShown()).toEqual([{ html: '', placeholder: texts.placeholders.character, label: 'Mara Quell' }])
    fireEvent.click(head)
    expect(onChangeNote).toHaveBeenLastCalledWith(mara.id, { open: false })
    expect(toggle('Mara Quell').querySelector('.notes-toggle-body')).toBeNull()
  })

  it('renames the toggle at once when its name field changes', () => {
    const { state, onChangeCast } = showNotes()
    fireEvent.click(within(toggle('Ivo')).getByRole('button', { name: 'Ivo' }))
    const name = within(toggle('Ivo')).getByLabelText('Name') as HTMLInputElement
    expect(name.classList.contains('is-name')).toBe(true)
    fireEvent.change(name, { target: { value: 'Ivo Brandt' } })
    expect(onChangeCast).toHaveBeenCalledExactlyOnceWith(state.book.cast[2].id, { name: 'Ivo Brandt' })
    expect(toggleTitles()).toEqual(['Mara Quell', 'Unnamed', 'Ivo Brandt', 'Old Jonas'])
    fireEvent.change(name, { target: { value: '  ' } })
    expect(toggle('Unnamed') && page().querySelectorAll('.notes-toggle-head.is-faded')).toHaveLength(2)
  })

  it('shows a note without its card by its stored title, with no photo, no fields and no menu question about the card', () => {
    const { state, onDeleteNote } = showNotes()
    const orphan = toggle('Old Jonas')
    fireEvent.click(within(orphan).getByRole('button', { name: 'Old Jonas' }))
    expect(toggle('Old Jonas').querySelector('.notes-photo, .notes-lines')).toBeNull()
    expect(editorsShown()).toEqual([{ html: '<p>gone</p>', placeholder: texts.placeholders.character, label: 'Old Jonas' }])
    const id = toggle('Old Jonas').dataset.note!
    fireEvent.click(screen.getByRole('button', { name: 'More options for Old Jonas' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
    expect(onDeleteNote).toHaveBeenCalledExactlyOnceWith(id)
    expect(toggleTitles()).toEqual(['Mara Quell', 'Unnamed', 'Ivo'])
    expect(state.book.cast).toHaveLength(3)
  })

  it.each([
    { section: 'Your Cast', title: 'Mara Quell', question: texts.menu.confirmDeletePerson, list: 'cast' as const },
    { section: 'Your World', title: 'The Harbour', question: texts.menu.confirmDeletePlace, list: 'world' as const },
  ])('deletes a card note in $section after Yes, and its card with it', ({ section, title, question, list }) => {
    const { state, onDeleteNote } = showNotes()
    go(section)
    const id = toggle(title).dataset.note!
    const ask = () => {
      fireEvent.click(screen.getByRole('button', { name: `More options for ${title}` }))
      fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
      return screen.getByRole('alertdialog', { name: question })
    }
    within(ask()).getByText(question)
    fireEvent.click(screen.getByRole('button', { name: 'No' }))
    expect(onDeleteNote).not.toHaveBeenCalled()
    ask()
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
    expect(onDeleteNote).toHaveBeenCalledExactlyOnceWith(id)
    expect(toggleTitles()).not.toContain(title)
    expect(state.book[list].map((item) => item.name)).not.toContain(title)
    expect(state.book.notes.some((note: Note) => note.id === id)).toBe(false)
  })

  it.each([
    { section: 'Your Cast', button: '+ Add someone', kind: 'character', unnamed: ['Mara Quell', 'Unnamed', 'Ivo', 'Unnamed', 'Old Jonas'] },
    { section: 'Your World', button: '+ Add a place', kind: 'place', unnamed: ['The Harbour', 'Unnamed'] },
  ])('$button adds a card with its note unfolded, its name field focused', ({ section, button, kind, unnamed }) => {
    const { state, onAddCard } = showNotes()
    go(section)
    const scrolled = vi.spyOn(page(), 'scrollTop', 'set')
    fireEvent.click(screen.getByRole('button', { name: button }))
    expect(onAddCard).toHaveBeenCalledExactlyOnceWith(kind)
    expect(toggleTitles()).toEqual(unnamed)
    const added = state.book.notes[state.book.notes.length - 1]
    const element = Array.from(page().querySelectorAll<HTMLElement>('.notes-toggle')).find((candidate) => candidate.dataset.note === added.id)!
    expect(element.classList.contains('is-open')).toBe(true)
    expect(document.activeElement).toBe(within(element).getByLabelText('Name'))
    // The new note's editor leaves the focus to the name.
    expect(element.querySelector<HTMLElement>('.note-editor-wrap')!.dataset.autofocus).toBe('false')
    expect(scrolled).toHaveBeenCalled()
  })

  it('moves cards by the keys on the toggle heads, and the cast follows', () => {
    const { state, onMoveCard } = showNotes()
    const [mara, nobody, ivo] = state.book.cast.map((member) => member.id)
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 0)
    fireEvent.keyDown(within(toggle('Mara Quell')).getByRole('button', { name: 'Mara Quell' }), { key: 'ArrowDown', altKey: true, shiftKey: true })
    expect(onMoveCard).toHaveBeenLastCalledWith('character', 0, 1)
    expect(state.book.cast.map((member) => member.id)).toEqual([nobody, mara, ivo])
    expect(toggleTitles()).toEqual(['Unnamed', 'Mara Quell', 'Ivo', 'Old Jonas'])
    // The last card stays; the note without a card is not moved.
    fireEvent.keyDown(within(toggle('Ivo')).getByRole('button', { name: 'Ivo' }), { key: 'ArrowDown', altKey: true, shiftKey: true })
    fireEvent.keyDown(within(toggle('Old Jonas')).getByRole('button', { name: 'Old Jonas' }), { key: 'ArrowUp', altKey: true, shiftKey: true })
    expect(onMoveCard).toHaveBeenCalledTimes(1)
    vi.restoreAllMocks()
  })

  it('puts a picked photo on the card, and leaves the card as it was when the picture cannot be read', async () => {
    const pictures = await import('../../book/pictures')
    const importing = vi.spyOn(pictures, 'importImages')
    const { state, onChangeCast, onAddImage } = showNotes()
    fireEvent.click(within(toggle('Mara Quell')).getByRole('button', { name: 'Mara Quell' }))
    const input = toggle('Mara Quell').querySelector<HTMLInputElement>('input[type=file]')!
    const photo = new File([new Uint8Array([1])], 'mara.png', { type: 'image/png' })
    importing.mockResolvedValueOnce([])
    fireEvent.change(input, { target: { files: [photo] } })
    await act(() => new Promise((done) => setTimeout(done, 0)))
    expect(onAddImage).not.toHaveBeenCalled()
    importing.mockResolvedValueOnce(['data:image/webp;base64,UklGRg=='])
    fireEvent.change(input, { target: { files: [photo] } })
    await act(() => new Promise((done) => setTimeout(done, 0)))
    expect(importing.mock.calls).toEqual([[[photo]], [[photo]]])
    expect(onAddImage).toHaveBeenCalledExactlyOnceWith('data:image/webp;base64,UklGRg==')
    expect(onChangeCast).toHaveBeenCalledExactlyOnceWith(state.book.cast[0].id, { image: 'picture-1' })
    const shown = within(toggle('Mara Quell')).getByRole('button', { name: 'Change photo: Mara Quell' })
    expect(shown.querySelector('img')!.getAttribute('src')).toBe('blob:picture-1')
    importing.mockRestore()
  })
})

describe('the outline', () => {
  beforeEach(() => {
    localStorage.clear()
    showNotes()
    go('Outline')
    cleanup()
  })
  afterEach(() => vi.useRealTimers())

  it('puts a chosen template into the outline’s editor', async () => {
    const { applyTemplate } = await import('../../notes/templates/applyTemplate')
    showNotes()
    fireEvent.click(screen.getByRole('button', { name: 'Use a template' }))
    // The outline holds text, so the menu says where the template goes.
    screen.getByText(texts.outline.addsBelow)
    fireEvent.click(screen.getByRole('button', { name: /^Three acts/ }))
    expect(vi.mocked(applyTemplate)).toHaveBeenCalledExactlyOnceWith(
      expect.objectContaining({ label: 'Outline', isDestroyed: false }),
      builtInTemplates[0].html,
    )
  })

  it('creates a template in the dialog, says so for five seconds, and edits it from the menu', () => {
    vi.useFakeTimers()
    const { state } = showNotes()
    const dialog = () => document.querySelector<HTMLElement>('.template-editor')
    expect(dialog()).toBeNull()
    fireEvent.click(screen.getByRole('button', { name: '+ Create a template' }))
    expect(dialog()!.dataset).toMatchObject({ editing: '', outline: state.book.notes.find((note) => note.kind === 'outline')!.body })
    fireEvent.click(screen.getByRole('button', { name: 'save it' }))
    expect(dialog()).toBeNull()
    const saved = 'Saved “Quiet "one" <b>”. It’s under Use a template, in every book.'
    expect(screen.getByRole('status').textContent).toBe(saved)
    expect(JSON.parse(localStorage.getItem('velloquine.outlineTemplates')!)).toEqual([
      { id: expect.any(String), name: 'Quiet "one" <b>', html: '<p>Begin</p>' },
    ])
    act(() => void vi.advanceTimersByTime(4900))
    expect(screen.getByRole('status').textContent).toBe(saved)
    act(() => void vi.advanceTimersByTime(100))
    expect(screen.queryByRole('status')).toBeNull()

    fireEvent.click(screen.getByRole('button', { name: 'Use a template' }))
    fireEvent.click(screen.getByRole('button', { name: 'Edit Quiet "one" <b>' }))
    expect(dialog()!.dataset.editing).toBe('Quiet "one" <b>')
    fireEvent.click(screen.getByRole('button', { name: 'close it' }))
    expect(dialog()).toBeNull()
    expect(screen.queryByRole('status')).toBeNull()
  })
})

describe('a new thoughts entry', () => {
  it('goes into the thoughts editor and the page scrolls to its top', async () => {
    const { newThoughtsEntry } = await import('./thoughts')
    showNotes()
    go('Thoughts')
    const scrolled = vi.spyOn(page(), 'scrollTop', 'set')
    fireEvent.click(screen.getByRole('button', { name: `+ New entry · ${shortDate()}` }))
    expect(vi.mocked(newThoughtsEntry)).toHaveBeenCalledExactlyOnceWith(expect.objectContaining({ label: 'Thoughts', isDestroyed: false }))
    expect(scrolled).toHaveBeenCalledWith(0)
    expect(slashDate()).toMatch(/^\d\d\/\d\d\/\d{4}$/)
  })
})

it('leads back to the mood page and on to the Board', () => {
  const { onTab, onDone } = showNotes()
  fireEvent.click(screen.getByRole('button', { name: 'Mood' }))
  expect(onTab).toHaveBeenCalledExactlyOnceWith(4)
  fireEvent.click(screen.getByRole('button', { name: 'See your Board' }))
  expect(onDone).toHaveBeenCalledOnce()
  expect(sectionKinds).toHaveLength(6)
})
