import { describe, expect, it } from 'vitest'

// What the start document's script takes in before the start desk can be
// drawn: every module reached from main.tsx through static imports. The
// notes editor's framework and the PDF writer are most of the page's code
// and come in their own chunks, through import() only.
const sources = import.meta.glob<string>(['/src/**/*.ts', '/src/**/*.tsx', '!/src/**/*.test.ts', '!/src/**/*.test.tsx'], {
  query: '?raw',
  import: 'default',
  eager: true,
})

// The modules a source imports at once: `import … from`, `export … from` and
// bare imports, leaving out imports of types only, which the build drops.
function staticImports(source: string): string[] {
  const found: string[] = []
  const statement = /^\s*(?:import|export)\s+(type\s+)?([^'";]*?)\s*from\s*['"]([^'"]+)['"]|^\s*import\s*['"]([^'"]+)['"]/gm
  for (const [, typeOnly, names, from, bare] of source.matchAll(statement)) {
    if (bare) found.push(bare)
    else if (!typeOnly && !onlyTypes(names)) found.push(from)
  }
  return found
}

// `{ type A, type B }`: names of types alone.
function onlyTypes(names: string): boolean {
  const list = names.match(/^\{([^}]*)\}$/)?.[1]
  if (list === undefined) return false
  const entries = list.split(',').map((entry) => entry.trim()).filter(Boolean)
  return entries.length > 0 && entries.every((entry) => entry.startsWith('type '))
}

function resolve(from: string, target: string): string | null {
  if (!target.startsWith('.')) return null
  const parts = from.split('/').slice(0, -1)
  for (const part of target.split('/')) {
    if (part === '..') parts.pop()
    else if (part !== '.') parts.push(part)
  }
  const base = parts.join('/')
  return [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find((path) => path in sources) ?? null
}

function startScript(): { modules: Set<string>; packages: Set<string> } {
  const modules = new Set<string>()
  const packages = new Set<string>()
  const visit = (path: string) => {
    if (modules.has(path)) return
    modules.add(path)
    for (const target of staticImports(sources[path])) {
      if (target.endsWith('.css') || target.includes('?')) continue
      const module = resolve(path, target)
      if (module) visit(module)
      else if (!target.startsWith('.')) packages.add(target)
    }
  }
  visit('/src/main.tsx')
  return { modules, packages }
}

describe('the script that draws the start desk', () => {
  const { modules, packages } = startScript()

  it('holds the page’s shell and its screens', () => {
    expect(modules).toContain('/src/app/AppShell.tsx')
    expect(modules).toContain('/src/screens/start/StartDesk.tsx')
    expect(modules).toContain('/src/screens/notes/NotesScreen.tsx')
    expect(packages).toContain('react-dom/client')
  })

  it('leaves the notes editor, its framework and the PDF writer to their chunks', () => {
    const editorPackages = [...packages].filter((name) => /^@tiptap\/|^prosemirror|^pdfkit/.test(name))
    expect(editorPackages).toEqual([])
    const chunkModules = [...modules].filter((path) => /\/notes\/editor\/|\/noteEditing\.ts$|\/templates\/(TemplateEditor|applyTemplate)\.tsx?$|\/record\/(showYourWork|workRecord|workRecordPdf)\.ts$/.test(path))
    expect(chunkModules).toEqual([])
  })
})
