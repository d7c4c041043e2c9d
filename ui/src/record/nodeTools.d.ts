// The few Node functions that the PDF tests use to read the font files and
// to run poppler's tools on what was written (the page has no Node types).
declare module 'node:fs' {
  export function readFileSync(path: string | URL): Uint8Array<ArrayBuffer>
  export function writeFileSync(path: string, data: Uint8Array): void
  export function mkdtempSync(prefix: string): string
  export function rmSync(path: string, options?: { recursive?: boolean; force?: boolean }): void
}

declare module 'node:child_process' {
  export function execFileSync(file: string, args: readonly string[], options: { encoding: 'utf8' }): string
}

declare module 'node:os' {
  export function tmpdir(): string
}

declare module 'node:zlib' {
  export function inflateSync(data: Uint8Array): Uint8Array
}
