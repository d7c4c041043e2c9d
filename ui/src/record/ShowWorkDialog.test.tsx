// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { AppShell } from '../app/AppShell'
import type { BookDocument } from '../book/model'
import { fakeNativeSide } from '../fakeNativeSide'
import { ShowWorkDialog } from './ShowWorkDialog'

// jsdom's bytes break the real PDF writer; the flow only hands its bytes on.
vi.mock('./workRecordPdf', () => ({
  workRecordPdf: vi.fn(async () => new Uint8Array([37, 80, 68, 70])),
  toBase64: (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes)),
  prepareFonts: vi.fn(async () => ({})),
}))

afterEach(() => {
  cleanup()
  delete window.__VELLOQUINE__
  delete window.__VELLOQUINE_E2E__
  delete window.__velloquineTest
})

const choiceLabels = () => [...document.querySelectorAll('.show-work-choice')].map((label) => [label.querySelector('strong')!.textContent, label.classList.contains('is-on')])

describe('ShowWorkDialog', () => {
  it('offers the summary, chosen and focused, and the full record, and makes the one chosen', () => {
    const onMake = vi.fn()
    const onClose = vi.fn()
    render(<ShowWorkDialog onMake={onMake} onClose={onClose} />)
    const dialog = screen.getByRole('dialog', { name: 'SHOW YOUR WORK' })
    expect(dialog.className).toBe('feedback show-work paper')
    expect(dialog.getAttribute('aria-modal')).toBe('true')
    expect(dialog.querySelector('.feedback-body')!.textContent).toBe(
      'A PDF record of when and how this book was worked on, made from the sealed record inside its file. It never includes your words.',
    )
    expect(screen.getByRole('group', { name: 'Show your work' }).className).toBe('show-work-choices')
    expect(choiceLabels()).toEqual([
      ['Summary', true],
      ['Full record', false],
    ])
    expect([...document.querySelectorAll('.show-work-note')].map((note) => note.textContent)).toEqual([
      'The dates, a calendar of the days you worked, milestones, and whether the record is intact.',
      'The summary, then a day-by-day log: when you worked, how many sittings and saves, roughly how much was typed, pasted and cut, and which sections.',
    ])
    const [summary, full] = screen.getAllByRole('radio') as HTMLInputElement[]
    expect(document.activeElement).toBe(summary)
    expect([summary.name, summary.checked, full.checked]).toEqual(['show-work', true, false])

    fireEvent.click(screen.getByText('Full record'))
    expect(choiceLabels()).toEqual([
      ['Summary', false],
      ['Full record', true],
    ])
    fireEvent.click(screen.getByRole('button', { name: 'Make PDF' }))
    fireEvent.click(summary)
    fireEvent.click(screen.getByRole('button', { name: 'Make PDF' }))
    expect(onMake.mock.calls).toEqual([[true], [false]])
    expect(screen.getByRole('button', { name: 'Make PDF' }).className).toBe('button-primary feedback-open')
    expect(onClose).not.toHaveBeenCalled()
  })

  it('closes by Cancel, Escape anywhere and a click beside it, but not by a click inside', () => {
    const onMake = vi.fn()
    const onClose = vi.fn()
    render(<ShowWorkDialog onMake={onMake} onClose={onClose} />)
    fireEvent.click(screen.getByRole('dialog'))
    fireEvent.click(screen.getByText('Full record'))
    expect(onClose).not.toHaveBeenCalled()
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))
    fireEvent.keyDown(document.body, { key: 'Escape' })
    fireEvent.click(document.querySelector('.feedback-scrim')!)
    expect(onClose).toHaveBeenCalledTimes(3)
    expect(onMake).not.toHaveBeenCalled()
  })
})

// A native side for the whole road: a book made, then its Record of Work.
function fakeBridge(savePath: () => string | null) {
  const { calls, send } = fakeNativeSide({
    recent_books: () => [],
    next_wip_number: () => 3,
    default_books_dir: () => '/home/ann/Documents/VELLOQUINE',
    'plugin:dialog|save': (args) =>
      String(args.defaultPath).endsWith('.velloquine') ? '/home/ann/Books/Salt Road.velloquine' : savePath(),
    'plugin:app|version': () => '0.6.0',
    book_create: (args) => args.path,
    book_save: () => null,
    book_work_record: () => ({ check: { entries: 0, intact: true, broken_at: null }, entries: [], head: null }),
    save_pdf: () => null,
    set_notebook_menu: () => null,
  })
  const emit = (event: string, payload: unknown) => act(async () => send(event, payload))
  const commands = () => calls.map(([command]) => command).filter((command) => command !== 'set_notebook_menu')
  return { calls, commands, emit }
}

type TestHandle = { book: BookDocument; setBook: (book: BookDocument) => void }
const testHandle = () => window.__velloquineTest as TestHandle

describe('Show Your Work in the application shell', () => {
  it('saves the pending change first, then saves and opens the record, and reopens on the summary', async () => {
    let chosen: string | null = '/home/ann/Records/salt'
    const bridge = fakeBridge(() => chosen)
    window.__VELLOQUINE_E2E__ = true
    render(<AppShell />)
    const title = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    fireEvent.change(title, { target: { value: 'Salt Road' } })
    fireEvent.submit(title.form!)
    await waitFor(() => expect(screen.queryByPlaceholderText('WIP No. 03')).toBeNull())

    // A change still waiting for its autosave.
    act(() => testHandle().setBook({ ...testHandle().book, author: 'Ann Lee' }))
    await bridge.emit('menu', 'show-your-work')
    fireEvent.click(screen.getByText('Full record'))
    const before = bridge.commands().length
    fireEvent.click(screen.getByRole('button', { name: 'Make PDF' }))
    expect(screen.queryByRole('dialog')).toBeNull()
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saved and opened your Record of Work'))
    expect(bridge.commands().slice(before)).toEqual([
      'book_save',
      'book_work_record',
      'plugin:app|version',
      'plugin:dialog|save',
      'save_pdf',
    ])
    const saving = bridge.calls.filter(([command]) => command.endsWith('dialog|save')).at(-1)![1]
    expect(saving.filters).toEqual([{ name: 'PDF', extensions: ['pdf'] }])
    expect(saving.defaultPath).toMatch(/^\/home\/ann\/Books\/Salt Road · Record of Work · [A-Z][a-z]{2} \d{1,2}, \d{4}\.pdf$/)
    expect(bridge.calls.at(-1)).toEqual(['save_pdf', { path: '/home/ann/Records/salt.pdf', base64: 'JVBERg==' }])
    const { workRecordPdf } = await import('./workRecordPdf')
    expect(vi.mocked(workRecordPdf).mock.calls.at(-1)!.slice(1)).toEqual([{ title: 'Salt Road', author: 'Ann Lee' }, '0.6.0', true])

    // Each opening starts with the summary; a cancelled save says nothing
    // and writes nothing.
    await bridge.emit('menu', 'show-your-work')
    expect(choiceLabels()).toEqual([
      ['Summary', true],
      ['Full record', false],
    ])
    chosen = null
    const saves = bridge.calls.filter(([command]) => command === 'save_pdf').length
    fireEvent.click(screen.getByRole('button', { name: 'Make PDF' }))
    await waitFor(() => expect(bridge.calls.filter(([command]) => command.endsWith('dialog|save')).length).toBe(3))
    await act(async () => {})
    expect(bridge.calls.filter(([command]) => command === 'save_pdf').length).toBe(saves)
    expect(screen.queryByRole('alert')).toBeNull()
    expect(vi.mocked(workRecordPdf).mock.calls.at(-1)![3]).toBe(false)
  })
})
