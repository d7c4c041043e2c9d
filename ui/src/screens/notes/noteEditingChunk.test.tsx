// @vitest-environment jsdom
// The notes screen while the editor's chunk is on its way, and when it
// cannot be had: the sheet's frame at once, the editors once the chunk is
// in, and the screen's notice in place of the screen when it fails.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useEffect } from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { type BookDocument, newBook } from '../../book/model'
import { ensureNotes } from '../../notes/model'
import { uiStrings } from '../../strings'
import { ScreenBoundary, ScreenTrouble } from '../../widgets/ScreenBoundary'
import { NotesScreen, preloadNoteEditing } from './NotesScreen'

// The chunk comes in when a test lets it, or fails when it says so.
const chunk = vi.hoisted(() => {
  const state = { fetches: 0, waiting: false, settle: (_failure?: Error) => {} }
  return state
})
vi.mock('../../notes/noteEditing', async () => {
  chunk.fetches += 1
  chunk.waiting = true
  await new Promise<void>((done, fail) => (chunk.settle = (failure) => (failure ? fail(failure) : done())))
  return {
    NotesEditor: ({ html, onReady }: { html: string; onReady?: (editor: unknown) => void }) => {
      // eslint-disable-next-line react-hooks/exhaustive-deps -- a stand-in editor is ready once, as it mounts
      useEffect(() => onReady?.({ isDestroyed: false }), [])
      return <div className="note-editor-wrap is-editor" data-html={html} />
    },
    NotesToolbar: () => <div className="notes-toolbar is-editor" role="toolbar" />,
    TemplateEditor: () => null,
    applyTemplate: () => {},
  }
})

afterEach(cleanup)

// Lets the chunk's fetch under way settle, once it has begun.
async function settle(failure?: Error) {
  await vi.waitFor(() => expect(chunk.waiting).toBe(true))
  await act(async () => {
    chunk.waiting = false
    chunk.settle(failure)
  })
}

const texts = uiStrings.ui.notes

function book(): BookDocument {
  const completed = ensureNotes({ ...newBook(1), story: { sentence: '', twoSentences: '', paragraph: '', firstLine: '' } })
  return { ...completed, notes: completed.notes.map((note) => (note.kind === 'synopsis' ? { ...note, body: '<p>A keeper</p>' } : note)) }
}

function showNotes(onChangeParagraph = vi.fn()) {
  const noop = () => {}
  const props = {
    draft: book(),
    focusId: null,
    images: {},
    onChangeNote: noop,
    onTypeInNote: noop,
    onSettleTyping: noop,
    onDeleteNote: noop,
    onChangeCast: noop,
    onChangePlace: noop,
    onChangeParagraph,
    onAddImage: () => '',
    onAddCard: () => '',
    onMoveCard: noop,
    onTab: noop,
    builtPages: [1, 2, 3, 4, 5],
    onDone: noop,
  }
  return render(
    <ScreenBoundary fallback={<ScreenTrouble binder={{ page: 5, onTab: noop, builtPages: [1, 2, 3, 4, 5] }} />}>
      <NotesScreen {...props} />
    </ScreenBoundary>,
  )
}

const editors = () => document.querySelectorAll('.note-editor-wrap.is-editor').length
const places = () => document.querySelectorAll('.note-editor-wrap[aria-busy="true"]').length

describe('the notes screen and the editor’s chunk', () => {
  // First: the chunk is not yet in.
  it('is fetched ahead only after the page has loaded and drawn', async () => {
    const reports: (() => void)[] = []
    class Observer {
      static supportedEntryTypes = ['paint']
      constructor(private report: () => void) {}
      observe() {
        reports.push(this.report)
      }
      disconnect() {}
    }
    vi.stubGlobal('PerformanceObserver', Observer)
    const timers: Parameters<typeof vi.useFakeTimers>[0] = { toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] }
    try {
      vi.useFakeTimers(timers)
      const stop = preloadNoteEditing()
      vi.advanceTimersByTime(10000)
      vi.useRealTimers()
      // Room for a fetch that had begun to reach the chunk.
      await new Promise((done) => setTimeout(done, 500))
      expect(chunk.fetches).toBe(0)
      vi.useFakeTimers(timers)
      reports.forEach((report) => report())
      vi.advanceTimersByTime(2000)
      stop()
    } finally {
      vi.useRealTimers()
      vi.unstubAllGlobals()
    }
    await vi.waitFor(() => expect(chunk.fetches).toBe(1))
  })

  it('fails to a notice in the binder when the chunk cannot be had, and tries again on the next visit', async () => {
    // The fetch ahead is still under way: the screen waits for it.
    showNotes()
    expect(places()).toBe(1)
    await settle(new Error('no such chunk'))
    expect(screen.getByRole('alert').textContent).toBe(uiStrings.ui.screenTrouble)
    expect(screen.getByRole('button', { name: /NOTES/i })).toBeTruthy()
    cleanup()
    const fetched = chunk.fetches
    showNotes()
    await vi.waitFor(() => expect(chunk.fetches).toBe(fetched + 1))
  })

  it('shows the sheet’s frame at once, keeps what is typed meanwhile, and the editors once the chunk is in', async () => {
    const onChangeParagraph = vi.fn()
    showNotes(onChangeParagraph)
    // The frame: sections, the toolbar's bar, the page's title, the paragraph.
    expect(screen.getByRole('navigation', { name: texts.pagesLabel })).toBeTruthy()
    expect(screen.getByRole('toolbar', { name: texts.toolbarLabel })).toBeTruthy()
    expect(screen.getByRole('heading', { name: texts.sections.synopsis })).toBeTruthy()
    expect([places(), editors()]).toEqual([1, 0])
    fireEvent.change(screen.getByPlaceholderText(/Your story in a paragraph/), { target: { value: 'A keeper counts ships.' } })
    expect(onChangeParagraph).toHaveBeenLastCalledWith('A keeper counts ships.')

    await settle()
    expect([places(), editors()]).toEqual([0, 1])
    expect(document.querySelector<HTMLElement>('.note-editor-wrap.is-editor')?.dataset.html).toBe('<p>A keeper</p>')
    expect(document.querySelector('.notes-toolbar.is-editor')).toBeTruthy()

    // Once in, the next visit has its editors from the first drawing on.
    cleanup()
    showNotes()
    expect([places(), editors()]).toEqual([0, 1])
  })
})
