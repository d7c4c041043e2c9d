// The six faces of the Record of Work and the font files that draw them.
// Each package ships a face as one file per Unicode subset (Latin, Latin
// Extended, Vietnamese, Greek, Cyrillic and their extensions, as far as the
// face has them). Every document reads the Latin file of each face; the
// other files are read only for the characters of the writer's own texts
// that the Latin files lack, so a Latin book reads and embeds what it always
// did. Courier Prime and Special Elite have nothing past Latin Extended:
// Literata of the nearest weight draws their other letters. A character that
// no file holds is drawn as its face's missing-character box.
import courierRanges from '@fontsource/courier-prime/unicode.json'
import literataRanges from '@fontsource/literata/unicode.json'
import eliteRanges from '@fontsource/special-elite/unicode.json'
import { create as createFont, type Font as FontkitFont } from 'fontkit'
import type PDFDocument from 'pdfkit'
import { loadOnce } from '../loadOnce'
import bodyLatin from '@fontsource/literata/files/literata-latin-400-normal.woff?url'
import bodyLatinExt from '@fontsource/literata/files/literata-latin-ext-400-normal.woff?url'
import bodyVietnamese from '@fontsource/literata/files/literata-vietnamese-400-normal.woff?url'
import bodyGreek from '@fontsource/literata/files/literata-greek-400-normal.woff?url'
import bodyGreekExt from '@fontsource/literata/files/literata-greek-ext-400-normal.woff?url'
import bodyCyrillic from '@fontsource/literata/files/literata-cyrillic-400-normal.woff?url'
import bodyCyrillicExt from '@fontsource/literata/files/literata-cyrillic-ext-400-normal.woff?url'
import italicLatin from '@fontsource/literata/files/literata-latin-400-italic.woff?url'
import italicLatinExt from '@fontsource/literata/files/literata-latin-ext-400-italic.woff?url'
import italicVietnamese from '@fontsource/literata/files/literata-vietnamese-400-italic.woff?url'
import italicGreek from '@fontsource/literata/files/literata-greek-400-italic.woff?url'
import italicGreekExt from '@fontsource/literata/files/literata-greek-ext-400-italic.woff?url'
import italicCyrillic from '@fontsource/literata/files/literata-cyrillic-400-italic.woff?url'
import italicCyrillicExt from '@fontsource/literata/files/literata-cyrillic-ext-400-italic.woff?url'
import semiLatin from '@fontsource/literata/files/literata-latin-600-normal.woff?url'
import labelLatin from '@fontsource/courier-prime/files/courier-prime-latin-400-normal.woff?url'
import labelLatinExt from '@fontsource/courier-prime/files/courier-prime-latin-ext-400-normal.woff?url'
import labelBoldLatin from '@fontsource/courier-prime/files/courier-prime-latin-700-normal.woff?url'
import labelBoldLatinExt from '@fontsource/courier-prime/files/courier-prime-latin-ext-700-normal.woff?url'
import stampLatin from '@fontsource/special-elite/files/special-elite-latin-400-normal.woff?url'
import stampLatinExt from '@fontsource/special-elite/files/special-elite-latin-ext-400-normal.woff?url'

export type FontKey = 'body' | 'italic' | 'semi' | 'label' | 'labelBold' | 'stamp'

type Subset = 'latin' | 'latin-ext' | 'vietnamese' | 'greek' | 'greek-ext' | 'cyrillic' | 'cyrillic-ext'
type Range = readonly [number, number]
type FaceFile = { url: string; ranges: Range[] }

// "U+0000-00FF,U+0131" as ranges of code points.
function parseRanges(text: string): Range[] {
  return text.split(',').map((part) => {
    const [from, to = from] = part.trim().replace(/^U\+/i, '').split('-')
    return [parseInt(from, 16), parseInt(to, 16)] as const
  })
}

const covers = (file: FaceFile, code: number) => file.ranges.some(([from, to]) => code >= from && code <= to)

// A face's files in the order a browser tries them for a character (the
// packages declare Latin last, and the last declared is tried first); the
// Latin file comes first.
const subsetOrder: Subset[] = ['latin', 'latin-ext', 'vietnamese', 'greek', 'greek-ext', 'cyrillic', 'cyrillic-ext']

function faceFiles(urls: Partial<Record<Subset, string>>, ranges: Partial<Record<Subset, string>>): FaceFile[] {
  return subsetOrder.flatMap((subset) => {
    const url = urls[subset]
    const range = ranges[subset]
    return url && range ? [{ url, ranges: parseRanges(range) }] : []
  })
}

const literata = (files: Record<Subset, string>) => faceFiles(files, literataRanges)

const files: Record<FontKey, FaceFile[]> = {
  body: literata({
    latin: bodyLatin,
    'latin-ext': bodyLatinExt,
    vietnamese: bodyVietnamese,
    greek: bodyGreek,
    'greek-ext': bodyGreekExt,
    cyrillic: bodyCyrillic,
    'cyrillic-ext': bodyCyrillicExt,
  }),
  italic: literata({
    latin: italicLatin,
    'latin-ext': italicLatinExt,
    vietnamese: italicVietnamese,
    greek: italicGreek,
    'greek-ext': italicGreekExt,
    cyrillic: italicCyrillic,
    'cyrillic-ext': italicCyrillicExt,
  }),
  // Only fixed texts of the record are set in the semibold face.
  semi: faceFiles({ latin: semiLatin }, literataRanges),
  label: faceFiles({ latin: labelLatin, 'latin-ext': labelLatinExt }, courierRanges),
  labelBold: faceFiles({ latin: labelBoldLatin, 'latin-ext': labelBoldLatinExt }, courierRanges),
  stamp: faceFiles({ latin: stampLatin, 'latin-ext': stampLatinExt }, eliteRanges),
}

const fontKeys = Object.keys(files) as FontKey[]

// The Literata face that draws what a typewriter face has no letters for.
const standIns: Partial<Record<FontKey, FontKey>> = { label: 'body', labelBold: 'semi', stamp: 'body' }

// Every file that may draw a face's characters, its own first.
const filesFor = (key: FontKey): FaceFile[] => [...files[key], ...(standIns[key] ? files[standIns[key]] : [])]

// The files beyond the Latin ones that the texts need, each text with the
// face it is drawn in: for each character (as typed and composed) the first
// file whose subset holds it, when the face's Latin subset does not.
function filesNeeded(texts: readonly (readonly [string, FontKey])[]): string[] {
  const needed = new Set<string>()
  for (const [text, key] of texts) {
    const [latin, ...others] = filesFor(key)
    for (const character of text + text.normalize('NFC')) {
      const code = character.codePointAt(0)!
      if (covers(latin, code)) continue
      const file = others.find((other) => covers(other, code))
      if (file) needed.add(file.url)
    }
  }
  return [...needed]
}

async function readFont(url: string): Promise<ArrayBuffer> {
  const response = await fetch(url)
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`.trim())
  return response.arrayBuffer()
}

// The six Latin files read and parsed once for every document of this page:
// the first layout of a face also reads its substitution and positioning
// tables, so each face lays out a line of every character once here. A face
// that fails is read again the next time.
type ParsedFaces = Record<FontKey, FontkitFont>
let parsedFaces: Promise<ParsedFaces> | null = null
const warmText = `${Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join('')}–·’`

export function prepareFonts(): Promise<ParsedFaces> {
  parsedFaces ??= (async () => {
    const read = await Promise.all(fontKeys.map((key) => readFont(files[key][0].url)))
    const faces = {} as ParsedFaces
    fontKeys.forEach((key, index) => {
      const face = createFont(new Uint8Array(read[index]))
      face.layout(warmText)
      faces[key] = face
    })
    return faces
  })()
  const pending = parsedFaces
  pending.catch(() => {
    if (parsedFaces === pending) parsedFaces = null
  })
  return pending
}

// The other files, each read once for the page when a book first needs it.
const otherFiles = new Map<string, () => Promise<FontkitFont>>()

function readOther(url: string): Promise<FontkitFont> {
  let read = otherFiles.get(url)
  if (!read) {
    read = loadOnce(async () => createFont(new Uint8Array(await readFont(url))))
    otherFiles.set(url, read)
  }
  return read()
}

// pdfkit's face of one document, as far as measuring goes: it cuts a text
// after every space and tab, lays out each piece once for the document, and
// adds the pieces' advances from left to right.
export type DocumentFace = {
  layout(text: string, features?: unknown, onlyWidth?: boolean): { advanceWidth: number }
  layoutCached(piece: string): { advanceWidth: number }
}

const isCut = (code: number) => code === 0x20 || code === 0x09

// pdfkit measures every text it draws twice and every line being filled
// again from its start. This gives the same sums, added in the same order,
// from the sums already made up to each cut: a text costs its last pieces.
export function rememberWidths(face: DocumentFace): void {
  const measure = face.layout
  const upToCut = new Map<string, number>()
  const piece = (text: string) => face.layoutCached(text).advanceWidth
  // The sum of the pieces of a text that ends just after a cut.
  const headSum = (head: string): number => {
    const cuts: number[] = []
    let end = head.length
    let sum = 0
    for (;;) {
      const known = upToCut.get(head.slice(0, end))
      if (known !== undefined) {
        sum = known
        break
      }
      cuts.push(end)
      let start = end - 1
      while (start > 0 && !isCut(head.charCodeAt(start - 1))) start--
      end = start
      if (end === 0) break
    }
    for (let k = cuts.length - 1; k >= 0; k--) {
      sum += piece(head.slice(end, cuts[k]))
      end = cuts[k]
      upToCut.set(head.slice(0, end), sum)
    }
    return sum
  }
  const advance = (text: string): number => {
    let end = text.length
    while (end > 0 && !isCut(text.charCodeAt(end - 1))) end--
    const head = end === 0 ? 0 : headSum(text.slice(0, end))
    return end === text.length ? head : head + piece(text.slice(end))
  }
  face.layout = function (text, features, onlyWidth) {
    if (onlyWidth && !features) return { glyphs: null, positions: null, advanceWidth: advance(text) }
    return measure.call(this, text, features, onlyWidth)
  }
}

// A stretch of a text drawn from one file: selecting it sets the file's
// face and the size for the next drawing or measuring.
export type TextPiece = { text: string; width(size: number): number; use(size: number): void }

// One face of the document: its texts cut where the file that draws them
// changes, and their widths as the sums of their pieces.
export type PdfFace = {
  pieces(text: string): TextPiece[]
  widthOf(text: string, size: number): number
}

export type PdfFonts = Record<FontKey, PdfFace>

type Held = { font: FontkitFont; characters: Set<number> }

const heldCharacters = new WeakMap<FontkitFont, Set<number>>()
function held(font: FontkitFont): Held {
  let characters = heldCharacters.get(font)
  if (!characters) {
    characters = new Set(font.characterSet)
    heldCharacters.set(font, characters)
  }
  return { font, characters }
}

const holdsAll = (file: Held, text: string) => {
  for (const character of text) if (!file.characters.has(character.codePointAt(0)!)) return false
  return true
}

const graphemes = new Intl.Segmenter('en', { granularity: 'grapheme' })

type Cut = { file: Held; text: string }

// A text cut into stretches of one file each: each character with what
// combines with it goes to the first file that holds all of it, as typed or
// composed; white space stays with the stretch before it when that file
// holds it; what no file holds goes to the face's own Latin file.
function cutByFile(text: string, faceFiles: readonly Held[]): Cut[] {
  const [own] = faceFiles
  if (holdsAll(own, text)) return [{ file: own, text }]
  const cuts: Cut[] = []
  for (const { segment } of graphemes.segment(text)) {
    const last = cuts.at(-1)
    let chosen: Cut = { file: own, text: segment }
    if (last && /^\s+$/u.test(segment) && holdsAll(last.file, segment)) {
      chosen = { file: last.file, text: segment }
    } else {
      const forms = [segment, segment.normalize('NFC')]
      for (const form of forms) {
        const file = faceFiles.find((candidate) => holdsAll(candidate, form))
        if (file) {
          chosen = { file, text: form }
          break
        }
      }
    }
    if (last && last.file === chosen.file) last.text += chosen.text
    else cuts.push(chosen)
  }
  return cuts
}

// The faces of one document, with the files its texts need beyond the
// Latin ones (each text with the face it is drawn in). The Latin files are
// set on the document at once, in the faces' order; another file only when
// it first draws or measures.
export async function openFaces(doc: PDFDocument, texts: readonly (readonly [string, FontKey])[]): Promise<PdfFonts> {
  const needed = filesNeeded(texts)
  const [latin, others] = await Promise.all([prepareFonts(), Promise.all(needed.map(readOther))])
  const fontOf = new Map<string, FontkitFont>(needed.map((url, index) => [url, others[index]]))
  for (const key of fontKeys) fontOf.set(files[key][0].url, latin[key])

  const set = new Set<FontkitFont>()
  const select = (font: FontkitFont, size?: number) => {
    doc.font(font)
    if (!set.has(font)) {
      set.add(font)
      rememberWidths((doc as unknown as { _font: DocumentFace })._font)
    }
    if (size !== undefined) doc.fontSize(size)
  }
  for (const key of fontKeys) select(latin[key])

  const fonts = {} as PdfFonts
  for (const key of fontKeys) {
    const faceFiles = filesFor(key).flatMap((file) => {
      const font = fontOf.get(file.url)
      return font ? [held(font)] : []
    })
    const pieces = (text: string): TextPiece[] =>
      cutByFile(text, faceFiles).map(({ file, text: piece }) => ({
        text: piece,
        use: (size) => select(file.font, size),
        width: (size) => {
          select(file.font, size)
          return doc.widthOfString(piece)
        },
      }))
    fonts[key] = {
      pieces,
      widthOf: (text, size) => pieces(text).reduce((sum, piece) => sum + piece.width(size), 0),
    }
  }
  return fonts
}
