// The page's folders in layers: a module imports only from a lower layer or
// from its own folder, never from a higher one or from a folder beside it
// on the same layer (another screen).
import { expect, it } from 'vitest'

// Every module's text, by its path from here ("./app/AppShell.tsx").
const modules = import.meta.glob<string>(['./**/*.{ts,tsx}', '!./**/*.test.{ts,tsx}'], {
  query: '?raw',
  import: 'default',
  eager: true,
})

// Highest first. A folder's name stands for everything below it; a screen
// is a folder of its own under screens/. What lies outside the page's
// folder ("..": the program's own configuration) is the lowest of all.
const layers: readonly (readonly string[])[] = [
  ['main', 'preview'],
  ['app'],
  ['screens', 'record'],
  ['notes', 'timer'],
  ['widgets'],
  ['book'],
  ['bridge', 'strings', 'restingCall', 'loadOnce', 'testSetup', 'fakeNativeSide', 'fakeDrag', 'fakeFonts', 'styles', 'assets', 'generated', 'vite-env'],
  ['..'],
]

// The top bar shows the timer's clock.
const allowed = new Set(['widgets/TopBar -> timer/FocusClock'])

// A path without its extension (an import names none).
const bare = (path: string) => path.replace(/(\.d)?\.(tsx?|css)$/, '')

// The folder a module belongs to: screens/<screen> for a screen, else its top folder or file.
function unit(path: string): string {
  const parts = path.split('/')
  return parts[0] === 'screens' && parts.length > 2 ? `screens/${parts[1]}` : parts[0]
}

function layerOf(path: string): number {
  const top = bare(path.split('/')[0])
  return layers.findIndex((names) => names.includes(top))
}

// `spec` as seen from the module at `from`, both from here.
function resolve(from: string, spec: string): string {
  const parts = from.split('/').slice(0, -1)
  for (const part of spec.split('/')) {
    if (part === '..') {
      if (parts.length === 0 || parts[parts.length - 1] === '..') parts.push('..')
      else parts.pop()
    } else if (part !== '.') parts.push(part)
  }
  return parts.join('/')
}

const importPattern = /(?:from|import)\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g

it('imports run only from a higher layer to a lower one', () => {
  const wrong: string[] = []
  const unplaced = new Set<string>()
  for (const [path, text] of Object.entries(modules)) {
    const from = path.slice(2)
    if (layerOf(from) < 0) unplaced.add(from)
    for (const [, spec] of text.matchAll(importPattern)) {
      const to = resolve(from, spec)
      if (layerOf(to) < 0) unplaced.add(to)
      if (unit(to) === unit(from)) continue
      const edge = `${bare(from)} -> ${bare(to)}`
      if (!allowed.has(edge) && layerOf(to) <= layerOf(from)) wrong.push(edge)
    }
  }
  expect([...unplaced]).toEqual([])
  expect(wrong).toEqual([])
})
