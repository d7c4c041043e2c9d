// Writes src/generated/fonts.css: the font faces of the three families from
// the @fontsource packages' own faces and Unicode ranges.
//   Literata: WOFF2 only, size-adjust 92 %, its cyrillic-ext subset written
//   into the style sheet as a data URL.
//   Special Elite and Courier Prime: WOFF2, then WOFF.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const ui = join(dirname(fileURLToPath(import.meta.url)), '..')
const sheets = [
  ['literata', ['400.css', '400-italic.css', '600.css', '600-italic.css']],
  ['special-elite', ['400.css']],
  ['courier-prime', ['400.css', '700.css']],
]

const faces = []
for (const [family, files] of sheets) {
  const folder = join(ui, 'node_modules', '@fontsource', family)
  for (const file of files) {
    const css = readFileSync(join(folder, file), 'utf8')
    for (const match of css.matchAll(/\/\* ([\w-]+) \*\/\s*@font-face \{([^}]*)\}/g)) {
      const [, name, body] = match
      const woff2 = body.match(/url\(\.\/files\/([^)]+\.woff2)\)/)[1]
      const woff = body.match(/url\(\.\/files\/([^)]+\.woff)\)/)?.[1]
      const relative = (f) => `../../node_modules/@fontsource/${family}/files/${f}`
      let src
      if (family === 'literata') {
        src = name.includes('cyrillic-ext')
          ? `url(data:font/woff2;base64,${readFileSync(join(folder, 'files', woff2)).toString('base64')}) format('woff2')`
          : `url(${relative(woff2)}) format('woff2')`
      } else {
        src = `url(${relative(woff2)}) format('woff2')` + (woff ? `, url(${relative(woff)}) format('woff')` : '')
      }
      const lines = body
        .split('\n')
        .map((line) => line.trim())
        .filter((line) => line && !line.startsWith('src:'))
      lines.splice(lines.length - 1, 0, `src: ${src};`)
      if (family === 'literata') lines.push('size-adjust: 92%;')
      faces.push(`/* ${name} */\n@font-face {\n  ${lines.join('\n  ')}\n}\n`)
    }
  }
}

mkdirSync(join(ui, 'src', 'generated'), { recursive: true })
writeFileSync(join(ui, 'src', 'generated', 'fonts.css'), faces.join('\n'))
console.log(`fonts.css: ${faces.length} font faces`)
