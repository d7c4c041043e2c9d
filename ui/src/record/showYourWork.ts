// Show Your Work, loaded on demand: the book's history read and checked by
// the native side, summarised, laid out as a PDF, and saved where the writer
// chooses, to be opened in the system's PDF viewer. The summary and the PDF
// writer are chunks of their own, loaded only here.
import type { DialogOptions } from '../book/dialogs'
import { type BookDocument, fillTemplate } from '../book/model'
import { isRecord, shownText } from '../book/values'
import { invoke, shellCall } from '../bridge'
import { uiStrings } from '../strings'
import type { BookWorkRecord } from './workRecord'

type SummaryModule = Pick<typeof import('./workRecord'), 'summarize' | 'longDate'>
type PdfModule = Pick<typeof import('./workRecordPdf'), 'workRecordPdf' | 'toBase64' | 'prepareFonts'>

// What the flow reaches outside itself.
export type RecordTools = {
  version: () => Promise<string>
  saveDialog: () => Promise<(options: DialogOptions) => Promise<string | null>>
  summary: () => Promise<SummaryModule>
  pdf: () => Promise<PdfModule>
  invoke: <T>(command: string, args: Record<string, unknown>) => Promise<T>
  now: () => Date
}

export const recordTools: RecordTools = {
  version: () => shellCall<string>('app|version'),
  saveDialog: async () => (await import('../book/dialogs')).save,
  summary: () => import('./workRecord'),
  pdf: () => import('./workRecordPdf'),
  invoke,
  now: () => new Date(),
}

// The book's folder: what comes before its path's last separator.
function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'))
  return cut < 0 ? '' : path.slice(0, cut)
}

export function recordPath(bookPath: string, title: string, today: string): string {
  const name = fillTemplate(uiStrings.ui.workRecord.fileName, { title: title.trim() || 'Untitled', date: today })
  return `${folderOf(bookPath)}/${name.replace(/[/:]/g, '-')}.pdf`
}

export function withPdfExtension(path: string): string {
  return path.toLowerCase().endsWith('.pdf') ? path : `${path}.pdf`
}

// The promise itself, marked as looked after: it is awaited later, or not at
// all once something before it failed.
function quiet<T>(promise: Promise<T>): Promise<T> {
  promise.catch(() => {})
  return promise
}

// True when the PDF was saved (and handed to the viewer), false when the
// writer cancelled the save dialog; a failure on the way rejects.
export async function showYourWork(
  path: string,
  book: BookDocument,
  full: boolean,
  given: Partial<RecordTools> = {},
): Promise<boolean> {
  const tools = { ...recordTools, ...given }
  // The record is asked for first: while the native side reads and checks
  // it and its answer comes over, the page loads what it needs and reads the
  // PDF's faces. Each is awaited in turn, so a failure tells the first thing
  // that failed; the faces tell theirs when the PDF is made.
  let reading: Promise<BookWorkRecord> | null = quiet(tools.invoke<BookWorkRecord>('book_work_record', { path }))
  const versionAsked = quiet(tools.version())
  const dialogs = quiet(tools.saveDialog())
  const summaryLoaded = quiet(tools.summary())
  const pdfLoaded = quiet(tools.pdf())
  quiet(pdfLoaded.then((writer) => writer.prepareFonts()))
  const version = await versionAsked
  const save = await dialogs
  const { summarize, longDate } = await summaryLoaded
  const { workRecordPdf, toBase64 } = await pdfLoaded

  // A book from elsewhere may hold anything in its notes, title and author.
  const noteKinds = new Map<string, string>()
  for (const note of book.notes) {
    if (isRecord(note) && typeof note.id === 'string' && typeof note.kind === 'string') noteKinds.set(note.id, note.kind)
  }
  const title = shownText(book.workingTitle)
  // The record, a large answer, is let go once summarised: the PDF is laid
  // out without the collector going through it again and again.
  const summary = summarize(await reading, noteKinds)
  // eslint-disable-next-line no-useless-assignment -- dropped so the collector may take it
  reading = null
  const bytes = await workRecordPdf(summary, { title, author: shownText(book.author) }, version, full)

  const chosen = await save({
    filters: [{ name: uiStrings.ui.workRecord.kind, extensions: ['pdf'] }],
    defaultPath: recordPath(path, title, longDate(tools.now())),
  })
  if (typeof chosen !== 'string' || chosen === '') return false
  await tools.invoke<null>('save_pdf', { path: withPdfExtension(chosen), base64: toBase64(bytes) })
  return true
}
