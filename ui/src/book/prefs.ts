// Small preferences kept in the page's local storage.

const authorKey = 'velloquine.author'
const lastDirKey = 'velloquine.lastDir'

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key)
  } catch {
    return null
  }
}

function write(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value)
  } catch {
    // Storage unavailable: the preference is simply not kept.
  }
}

export const prefs = {
  get author(): string {
    return read(authorKey) ?? ''
  },
  set author(value: string) {
    write(authorKey, value)
  },
  get lastDir(): string | null {
    return read(lastDirKey)
  },
  set lastDir(value: string | null) {
    if (value) write(lastDirKey, value)
  },
}
