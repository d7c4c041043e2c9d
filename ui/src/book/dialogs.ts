// The shell's file dialogs. Loaded on demand, in a chunk of its own, when a
// book is created or a book file is chosen.
import { shellCall } from '../bridge'
import type { FileFilter } from './files'

export type DialogOptions = { title?: string; multiple?: boolean; filters?: FileFilter[]; defaultPath?: string }

// The chosen path, or null when the writer cancels.
export function save(options: DialogOptions = {}): Promise<string | null> {
  return shellCall<string | null>('dialog|save', Object.freeze({ ...options }))
}

export function open(options: DialogOptions = {}): Promise<string | null> {
  return shellCall<string | null>('dialog|open', Object.freeze({ ...options }))
}
