import { describe, expect, it } from 'vitest'

import fontFacesScript from '../scripts/font-faces.mjs?raw'
import html from '../index.html?raw'

// The fonts that index.html fetches ahead must be faces of the page's style
// sheet, fetched the way the style sheet fetches them; otherwise each is
// loaded twice, or for nothing (the build keeps a link to a missing file as
// it stands).
const preloads = [...html.matchAll(/<link\b[^>]*\brel="preload"[^>]*>/g)].map(([tag]) => ({
  tag,
  href: tag.match(/\bhref="([^"]+)"/)?.[1] ?? '',
}))
const fontFiles = Object.keys(import.meta.glob('../node_modules/@fontsource/*/files/*.woff2', { query: '?url' })).map(
  (path) => path.replace(/^\.\./, ''),
)
// The style sheets of each family that scripts/font-faces.mjs turns into
// the page's faces: "400.css", "400-italic.css", …
const sheets = new Map(
  [...fontFacesScript.matchAll(/\['([\w-]+)', \[([^\]]*)\]\]/g)].map(([, family, files]) => [
    family,
    [...files.matchAll(/'([\w-]+)\.css'/g)].map(([, sheet]) => sheet),
  ]),
)

describe('the fonts fetched ahead by index.html', () => {
  it('are there, and the font files and style sheets are found to check them against', () => {
    expect(preloads.length).toBeGreaterThan(0)
    expect(fontFiles.length).toBeGreaterThan(0)
    expect([...sheets.keys()]).toEqual(['literata', 'special-elite', 'courier-prime'])
  })

  it.each(preloads.map((link) => [link.href, link]))('%s is a face of the style sheet, fetched as a font', (_, link) => {
    expect(link.tag).toMatch(/\bas="font"/)
    expect(link.tag).toMatch(/\btype="font\/woff2"/)
    // Fonts are always fetched in CORS mode: without the attribute the copy
    // fetched ahead is not the one the face uses.
    expect(link.tag).toMatch(/\scrossorigin[\s=/>]/)
    expect(fontFiles).toContain(link.href)
    const [, family, weight, style] = link.href.match(/\/@fontsource\/([\w-]+)\/files\/\1-[\w-]+-(\d+)-(normal|italic)\.woff2$/) ?? []
    expect(sheets.get(family)).toContain(style === 'italic' ? `${weight}-italic` : weight)
  })
})
