// The native book commands as the page calls them.
import { invoke } from '../bridge'
import { type BookImages, nowIso } from './model'

export type RecentBook = { path: string; openedAt: string; title: string; author: string }
export type OpenedBook = { state: Record<string, unknown>; images: BookImages }

export const bookCommands = {
  defaultDir: () => invoke<string>('default_books_dir'),
  recent: () => invoke<RecentBook[]>('recent_books'),
  nextWipNumber: () => invoke<number>('next_wip_number'),
  create: (path: string, state: unknown) =>
    invoke<string>('book_create', { path, state: JSON.stringify(state), at: nowIso(), replace: true }),
  open: async (path: string): Promise<OpenedBook> => {
    const opened = await invoke<{ state: string; images: BookImages }>('book_open', { path, at: nowIso() })
    return { state: JSON.parse(opened.state), images: opened.images }
  },
  save: async (
    path: string,
    state: unknown,
    addImages: BookImages,
    removeImages: string[],
    changes: string[],
    pasted = 0,
  ): Promise<void> => {
    await invoke<null>('book_save', {
      path,
      request: {
        state: JSON.stringify(state),
        add_images: addImages,
        remove_images: removeImages,
        changes,
        pasted,
        at: nowIso(),
      },
    })
  },
}
