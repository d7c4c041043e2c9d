// The shell's step from the dialog's Make PDF to a saved Record of Work:
// the book saved first, then the work of the on-demand module, told to the
// writer through the book file link's notice.
import type { BookDocument } from '../book/model'
import { fillTemplate } from '../book/model'
import { uiStrings } from '../strings'
import type { RecordTools } from './showYourWork'

type ShowYourWork = (path: string, book: BookDocument, full: boolean, tools?: Partial<RecordTools>) => Promise<boolean>

export type RecordHost = {
  inShell: boolean
  closeShowWork: () => void
  bookPath: () => string | null
  book: () => BookDocument
  // Runs a pending save at once, behind any save under way; a failed save
  // shows its own notice and resolves all the same.
  flush: () => Promise<void>
  say: (text: string, kind: 'info' | 'error') => void
  // The on-demand module, and what the shell hands it (its file dialogs).
  loadShowYourWork: () => Promise<{ showYourWork: ShowYourWork }>
  recordTools?: Partial<RecordTools>
}

export const loadShowYourWork = () => import('./showYourWork')

function errorText(error: unknown): string {
  if (typeof error === 'string') return error
  if (error instanceof Error) return error.message
  return String(error)
}

export async function makeRecordOfWork(host: RecordHost, full: boolean): Promise<void> {
  host.closeShowWork()
  const texts = uiStrings.ui.workRecord
  const path = host.bookPath()
  if (path === null || !host.inShell) return host.say(texts.noBook, 'info')
  try {
    await host.flush()
    const { showYourWork } = await host.loadShowYourWork()
    if (await showYourWork(path, host.book(), full, host.recordTools)) host.say(texts.saved, 'info')
  } catch (error) {
    host.say(fillTemplate(texts.failed, { error: errorText(error) }), 'error')
  }
}
