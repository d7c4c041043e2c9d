import { describe, expect, it, vi } from 'vitest'

import { type BookDocument, newBook } from '../book/model'
import { makeRecordOfWork, type RecordHost } from './makeRecordOfWork'
import { recordPath, type RecordTools, showYourWork, withPdfExtension } from './showYourWork'
import * as workRecord from './workRecord'
import type { BookWorkRecord } from './workRecord'

const march5 = new Date(2026, 2, 5, 15, 30)

describe('the Record of Work file', () => {
  it.each([
    ['C:\\Users\\a\\Documents\\Book\\My Novel.velloquine', 'My Novel', 'C:\\Users\\a\\Documents\\Book/My Novel · Record of Work · Mar 5, 2026.pdf'],
    ['/home/a/Book/My Novel.velloquine', 'My Novel', '/home/a/Book/My Novel · Record of Work · Mar 5, 2026.pdf'],
    ['/home/a/Book/x.velloquine', 'Act 1: Dawn/Dusk', '/home/a/Book/Act 1- Dawn-Dusk · Record of Work · Mar 5, 2026.pdf'],
    ['/home/a/Book/x.velloquine', '  Salt Road  ', '/home/a/Book/Salt Road · Record of Work · Mar 5, 2026.pdf'],
    ['/home/a/Book/x.velloquine', '', '/home/a/Book/Untitled · Record of Work · Mar 5, 2026.pdf'],
    ['/home/a/Book/x.velloquine', ' \t ', '/home/a/Book/Untitled · Record of Work · Mar 5, 2026.pdf'],
    // A back slash after the last slash is the later separator.
    ['/home/a\\b/x.velloquine', 'T', '/home/a\\b/T · Record of Work · Mar 5, 2026.pdf'],
    ['x.velloquine', 'T', '/T · Record of Work · Mar 5, 2026.pdf'],
  ])('a book at %j titled %j proposes %j', (book, title, proposed) => {
    expect(recordPath(book, title, workRecord.longDate(march5))).toBe(proposed)
  })

  it.each([
    ['C:\\x\\record', 'C:\\x\\record.pdf'],
    ['C:\\x\\record.PDF', 'C:\\x\\record.PDF'],
    ['/x/record.Pdf', '/x/record.Pdf'],
    ['/x/record.pdf.txt', '/x/record.pdf.txt.pdf'],
    ['/x/pdf', '/x/pdf.pdf'],
  ])('a chosen %j is saved as %j', (chosen, saved) => {
    expect(withPdfExtension(chosen)).toBe(saved)
  })
})

// The native side, the save dialog and the PDF writer as the flow meets them;
// the summary is the real one.
function fakeWork(options: { record?: unknown; dialog?: string | null | Error; pdf?: Error; saving?: unknown } = {}) {
  const log: string[] = []
  const calls: [string, Record<string, unknown>][] = []
  const dialogs: unknown[] = []
  const summarize = vi.fn(workRecord.summarize)
  const workRecordPdf = vi.fn(async (..._args: unknown[]) => {
    log.push('pdf')
    if (options.pdf) throw options.pdf
    return new Uint8Array([37, 80, 68, 70, 0xff])
  })
  const record: BookWorkRecord = {
    check: { entries: 2, intact: true, broken_at: null },
    entries: [
      { at: '2026-03-02T14:00:00.000Z', kind: 'begin', path: '', added: 0, removed: 0, characters: 0, reason: 'created' },
      { at: '2026-03-02T14:20:00.000Z', kind: 'edit', path: 'notes/n1/body', added: 600, removed: 0, characters: 0, reason: null },
    ],
    head: 'ab'.repeat(32),
  }
  const tools: RecordTools = {
    version: async () => (log.push('version'), '0.6.0'),
    saveDialog: async () => (
      log.push('dialogs'),
      async (request) => {
        log.push('save dialog')
        dialogs.push(request)
        const answer = options.dialog === undefined ? '/home/a/Book/record' : options.dialog
        if (answer instanceof Error) throw answer
        return answer
      }
    ),
    summary: async () => (log.push('summary'), { ...workRecord, summarize }),
    pdf: async () => (
      log.push('pdf writer'),
      { workRecordPdf, toBase64: (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes)), prepareFonts: async () => (log.push('fonts'), {} as never) }
    ),
    invoke: async <T,>(command: string, args: Record<string, unknown>) => {
      log.push(command)
      calls.push([command, args])
      const answer = command === 'book_work_record' ? (options.record ?? record) : (options.saving ?? null)
      if (answer instanceof Error || typeof answer === 'string') throw answer
      return answer as T
    },
    now: () => march5,
  }
  return { log, calls, dialogs, summarize, workRecordPdf, tools }
}

function outlineBook(): BookDocument {
  const note = { id: 'n1', kind: 'outline', title: '', body: '', open: false, createdAt: '', updatedAt: '' }
  return { ...newBook(2), workingTitle: 'Salt Road', author: 'Ann Lee', notes: [note] as unknown as BookDocument['notes'] }
}

describe('showYourWork', () => {
  it('asks for the record first, loads the rest while it comes, summarises it with the notes’ kinds, builds the PDF and only then asks where to save it', async () => {
    const work = fakeWork()
    const book = outlineBook()
    expect(await showYourWork('/home/a/Book/Salt Road.velloquine', book, true, work.tools)).toBe(true)
    expect(work.log).toEqual(['book_work_record', 'version', 'dialogs', 'summary', 'pdf writer', 'fonts', 'pdf', 'save dialog', 'save_pdf'])
    expect(work.calls).toEqual([
      ['book_work_record', { path: '/home/a/Book/Salt Road.velloquine' }],
      ['save_pdf', { path: '/home/a/Book/record.pdf', base64: 'JVBERv8=' }],
    ])
    expect(work.summarize.mock.calls[0][1]).toEqual(new Map([['n1', 'outline']]))
    const summary = work.summarize.mock.results[0].value as workRecord.WorkSummary
    expect(summary.milestones.map((m) => m.label)).toContain('Outline started')
    expect(work.workRecordPdf).toHaveBeenCalledWith(summary, { title: 'Salt Road', author: 'Ann Lee' }, '0.6.0', true)
    expect(work.dialogs).toEqual([
      { filters: [{ name: 'PDF', extensions: ['pdf'] }], defaultPath: '/home/a/Book/Salt Road · Record of Work · Mar 5, 2026.pdf' },
    ])
  })

  // A book from elsewhere: title and author as their text, notes that are not records left out.
  it.each([
    ['a number', 42, null, { title: '42', author: '' }, '42'],
    ['a record', { text: 'x' }, 7, { title: '', author: '7' }, 'Untitled'],
    ['missing', undefined, ['Ann'], { title: '', author: '' }, 'Untitled'],
  ])('takes a title that is %s as its text', async (_name, title, author, written, named) => {
    const work = fakeWork()
    const book = { ...outlineBook(), workingTitle: title, author, notes: [null, 'a loose line', ['x'], ...outlineBook().notes] } as unknown as BookDocument
    expect(await showYourWork('/home/a/Book/x.velloquine', book, false, work.tools)).toBe(true)
    expect(work.summarize.mock.calls[0][1]).toEqual(new Map([['n1', 'outline']]))
    expect(work.workRecordPdf.mock.calls[0][1]).toEqual(written)
    expect(work.dialogs).toEqual([
      { filters: [{ name: 'PDF', extensions: ['pdf'] }], defaultPath: `/home/a/Book/${named} · Record of Work · Mar 5, 2026.pdf` },
    ])
  })

  it('gives false and saves nothing when the save dialog is cancelled', async () => {
    for (const dialog of [null, '']) {
      const work = fakeWork({ dialog })
      expect(await showYourWork('/b/Salt.velloquine', outlineBook(), false, work.tools)).toBe(false)
      expect(work.calls.map(([command]) => command)).toEqual(['book_work_record'])
      expect(work.workRecordPdf.mock.calls[0][3]).toBe(false)
    }
  })
})

// The whole step as the writer meets it: which notices show, and whether
// anything was asked to be written.
describe('makeRecordOfWork', () => {
  const saveFailed = "say error: Couldn't save: disk I/O error"
  const cases: [situation: string, setup: { path?: string | null; inShell?: boolean; flushFails?: boolean; load?: Error; work?: Parameters<typeof fakeWork>[0] }, notices: string[], savePdfAsked: boolean][] = [
    ['success', {}, ['say info: Saved and opened your Record of Work'], true],
    ['no open book file', { path: null }, ['say info: Open a notebook first, then choose Show Your Work again.'], false],
    ['outside the program', { inShell: false }, ['say info: Open a notebook first, then choose Show Your Work again.'], false],
    ['the flush’s save fails', { flushFails: true }, [saveFailed, 'say info: Saved and opened your Record of Work'], true],
    ['the module cannot be loaded', { load: new TypeError('Importing a module script failed.') }, ['say error: Couldn’t make the Record of Work: Importing a module script failed.'], false],
    ['book_work_record fails', { work: { record: 'unable to open database file' } }, ['say error: Couldn’t make the Record of Work: unable to open database file'], false],
    ['the PDF cannot be built', { work: { pdf: new Error('Not a supported font format or standard PDF font.') } }, ['say error: Couldn’t make the Record of Work: Not a supported font format or standard PDF font.'], false],
    ['the save dialog fails', { work: { dialog: new Error('no dialog') } }, ['say error: Couldn’t make the Record of Work: no dialog'], false],
    ['the save dialog is cancelled', { work: { dialog: null } }, [], false],
    ['save_pdf fails', { work: { saving: 'Permission denied (os error 13)' } }, ['say error: Couldn’t make the Record of Work: Permission denied (os error 13)'], true],
  ]
  it.each(cases)('%s', async (_situation, setup, notices, savePdfAsked) => {
    const work = fakeWork(setup.work)
    const log: string[] = []
    const book = outlineBook()
    const host: RecordHost = {
      inShell: setup.inShell ?? true,
      closeShowWork: () => log.push('close dialog'),
      bookPath: () => (setup.path === undefined ? '/b/Salt.velloquine' : setup.path),
      book: () => book,
      flush: async () => {
        log.push('flush')
        if (setup.flushFails) log.push(saveFailed)
      },
      say: (text, kind) => log.push(`say ${kind}: ${text}`),
      loadShowYourWork: async () => {
        if (setup.load) throw setup.load
        return {
          showYourWork: (path, given, full, tools) => {
            log.push(`show your work ${path} ${given.workingTitle} ${full}`)
            return showYourWork(path, given, full, { ...work.tools, ...tools })
          },
        }
      },
    }
    await makeRecordOfWork(host, true)
    const ran = setup.path !== null && setup.inShell !== false
    expect(log).toEqual([
      'close dialog',
      ...(ran ? ['flush'] : []),
      ...(setup.flushFails ? [saveFailed] : []),
      ...(ran && !setup.load ? ['show your work /b/Salt.velloquine Salt Road true'] : []),
      ...notices.filter((notice) => notice !== saveFailed),
    ])
    expect(work.calls.some(([command]) => command === 'save_pdf')).toBe(savePdfAsked)
  })
})
