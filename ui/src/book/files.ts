// The small rules of book files: the dialogs' filter, the suggested file
// name and the folder a chosen path lies in.
import { uiStrings } from '../strings'

export type FileFilter = { name: string; extensions: string[] }

// ".ostrel" is the extension of books made by older versions.
export function bookFileFilters(): FileFilter[] {
  return [{ name: uiStrings.ui.files.bookKind, extensions: ['velloquine', 'ostrel'] }]
}

export function bookFileName(title: string): string {
  const name = title.replace(/[/\\:*?"<>|]/g, '-').trim()
  return `${name === '' ? 'Untitled' : name}.velloquine`
}

// The text before the last separator ("/" or "\"), when that separator is
// not the first character; otherwise the whole path.
export function parentDir(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'))
  return cut > 0 ? path.slice(0, cut) : path
}
