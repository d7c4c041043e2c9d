// The Record of Work as a PDF: US Letter pages laid out from a work summary,
// drawn with pdfkit in the page's own typefaces (their WOFF files, embedded
// as subsets of the glyphs drawn; pdfFaces tells which file draws which
// characters). Coordinates here are PDF points from the bottom left of the
// page, y upwards, a text's y its baseline; pdfkit counts from the top, so
// every y is turned over on the way.
import PDFDocument from 'pdfkit'
import { fillTemplate } from '../book/model'
import { uiStrings } from '../strings'
import { openFaces, type FontKey, type PdfFace, type PdfFonts } from './pdfFaces'
import { dayKey, longDate, timeSpan, words, type WorkDay, type WorkSummary } from './workRecord'

export { prepareFonts } from './pdfFaces'

const PAGE_WIDTH = 612
const PAGE_HEIGHT = 792
const LEFT = 56
const RIGHT = 556
const TOP = 736
const BOTTOM = 86
const LINE_HEIGHT = 1.45

export const colours = {
  ink: '#1E1E1C',
  soft: '#55534D',
  faint: '#A39C93',
  accent: '#963F26',
  rule: '#D9C7B8',
  green: '#3F6844',
  paper: '#FFFCF8',
} as const

export const heat = ['#F3ECE3', '#EBCDB8', '#D9A386', '#BB6A4D', '#8A3720'] as const

export type RecordBook = { title: string; author: string }

const pdf = uiStrings.ui.workRecord.pdf
const grouped = new Intl.NumberFormat('en-US')

// Fills lines greedily: a word joins the line when the joined line fits the
// width; a word wider than the width stands alone.
export function wrapWords(text: string, font: Pick<PdfFace, 'widthOf'>, size: number, width: number): string[] {
  const lines: string[] = []
  let line = ''
  for (const word of text.split(/\s+/u)) {
    if (word === '') continue
    const joined = line === '' ? word : `${line} ${word}`
    if (line === '' || font.widthOf(joined, size) <= width) {
      line = joined
    } else {
      lines.push(line)
      line = word
    }
  }
  if (line !== '') lines.push(line)
  return lines
}

export class RecordPageWriter {
  readonly doc: PDFDocument
  readonly fonts: PdfFonts
  readonly head: string
  readonly pages: number[] = []
  page = -1
  y = TOP

  constructor(doc: PDFDocument, fonts: PdfFonts, head: string) {
    this.doc = doc
    this.fonts = fonts
    this.head = head
  }

  newPage(first: boolean): void {
    this.doc.addPage({ size: [PAGE_WIDTH, PAGE_HEIGHT], margin: 0 })
    gatherContent((this.doc as unknown as { page: { content: PageContent } }).page.content)
    this.page = this.pages.length
    this.pages.push(this.page)
    this.box(0, 0, PAGE_WIDTH, PAGE_HEIGHT, colours.paper)
    this.y = TOP
    if (!first) {
      this.text(this.head, LEFT, 8, 'label', colours.soft)
      this.y -= 26
    }
  }

  need(height: number): void {
    if (this.y - height < BOTTOM) this.newPage(false)
  }

  text(text: string, x: number, size: number, font: FontKey, colour: string = colours.ink, baseline: number = this.y): void {
    if (text === '') return
    this.doc.fillColor(colour)
    // Each piece in the file that holds its characters, the next one where
    // the last one ends.
    let at = x
    const pieces = this.fonts[font].pieces(text)
    pieces.forEach((piece, index) => {
      piece.use(size)
      this.doc.text(piece.text, at, PAGE_HEIGHT - baseline, { lineBreak: false, baseline: 'alphabetic' })
      if (index < pieces.length - 1) at += piece.width(size)
    })
  }

  para(text: string, size: number, font: FontKey, colour: string = colours.soft, x = LEFT, width = RIGHT - LEFT): void {
    for (const line of wrapWords(text, this.fonts[font], size, width)) {
      this.need(size * LINE_HEIGHT)
      this.text(line, x, size, font, colour)
      this.y -= size * LINE_HEIGHT
    }
  }

  // Letter-spaced small capitals of the labels, one character at a time.
  label(text: string, x = LEFT, colour: string = colours.accent, size = 8, baseline: number = this.y): void {
    let at = x
    for (const character of text) {
      this.text(character, at, size, 'labelBold', colour, baseline)
      at += this.width(character, 'labelBold', size) + 0.18 * size
    }
  }

  rule(before = 10, after = 18): void {
    this.y -= before
    this.line(LEFT, this.y, RIGHT, this.y, 0.75, colours.rule)
    this.y -= after
  }

  heading(label: string, note?: string): void {
    this.need(60)
    this.label(label, LEFT)
    this.y -= 13
    if (note) {
      this.para(note, 9, 'italic', colours.soft)
      this.y -= 2
    }
    this.y -= 6
  }

  width(text: string, font: FontKey, size: number): number {
    return this.fonts[font].widthOf(text, size)
  }

  // A filled rectangle whose bottom left corner is (x, y).
  box(x: number, y: number, width: number, height: number, colour: string): void {
    this.doc.rect(x, PAGE_HEIGHT - y - height, width, height).fill(colour)
  }

  line(x1: number, y1: number, x2: number, y2: number, thickness: number, colour: string): void {
    this.doc
      .moveTo(x1, PAGE_HEIGHT - y1)
      .lineTo(x2, PAGE_HEIGHT - y2)
      .lineWidth(thickness)
      .stroke(colour)
  }
}

// What pdfkit writes a page's drawing into: each operator, a line of text,
// becomes bytes of its own there.
type PageContent = {
  write(chunk: string | Uint8Array): void
  end(chunk?: string | Uint8Array): void
}

// Gathers a page's operators as text and hands them over in one piece, the
// same lines in the same order, when the page is ended or bytes come.
export function gatherContent(content: PageContent): void {
  const write = content.write
  const end = content.end
  let lines: string[] = []
  const handOver = () => {
    if (lines.length === 0) return
    write.call(content, lines.join('\n'))
    lines = []
  }
  content.write = (chunk) => {
    if (typeof chunk === 'string') {
      lines.push(chunk)
    } else {
      handOver()
      write.call(content, chunk)
    }
  }
  content.end = (chunk) => {
    handOver()
    end.call(content, chunk)
  }
}

function collect(doc: PDFDocument): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = []
    doc.on('data', (chunk) => chunks.push(chunk))
    doc.on('error', reject)
    doc.on('end', () => {
      const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.byteLength, 0))
      let offset = 0
      for (const chunk of chunks) {
        bytes.set(chunk, offset)
        offset += chunk.byteLength
      }
      resolve(bytes)
    })
  })
}

const shortDay = new Intl.DateTimeFormat('en-US', { weekday: 'short', month: 'short', day: 'numeric' })
const monthName = new Intl.DateTimeFormat('en-US', { month: 'long', year: 'numeric' })

function amount(characters: number): string {
  if (characters <= 0) return '–'
  const n = words(characters)
  return n === '0' ? '<1' : n
}

export async function workRecordPdf(summary: WorkSummary, book: RecordBook, version: string, full: boolean): Promise<Uint8Array> {
  const title = book.title.trim() || 'Untitled'
  const author = book.author.trim()
  const kind = full ? pdf.fullTitle : pdf.title
  const today = longDate(new Date())
  const notYet =
    summary.pastesSince === null ||
    (summary.lastWorked !== null && summary.pastesSince.getTime() > summary.lastWorked.getTime())
  const late =
    !notYet &&
    summary.pastesSince !== null &&
    summary.started !== null &&
    summary.pastesSince.getTime() - summary.started.getTime() > 60_000

  const doc = new PDFDocument({
    autoFirstPage: false,
    bufferPages: true,
    font: null,
    info: { Title: `${title} · ${kind}`, Author: author, Creator: `${pdf.brand} ${version}`, Producer: pdf.brand },
  })
  const output = collect(doc)
  const head = `${title} · ${kind} · ${today}`
  const byAuthor = author === '' ? '' : fillTemplate(pdf.byAuthor, { author })
  // The writer's own texts, in the faces they are drawn in, tell which files
  // beyond the Latin ones the document needs.
  const fonts = await openFaces(doc, [
    [title, 'italic'],
    [head, 'label'],
    [byAuthor, 'label'],
  ])
  const w = new RecordPageWriter(doc, fonts, head)
  w.newPage(true)

  // Brand, kind, title and author.
  let x = LEFT
  for (const letter of pdf.brand) {
    w.text(letter, x, 10, 'stamp', colours.accent)
    x += w.width(letter, 'stamp', 10) + 3
  }
  w.y -= 34
  w.text(kind, LEFT, 28, 'semi')
  w.y -= 26
  w.text(title, LEFT, 17, 'italic')
  if (byAuthor !== '') {
    w.y -= 18
    w.text(byAuthor, LEFT, 10, 'label', colours.soft)
  }
  w.rule(12, 16)
  w.para(pdf.intro, 9.5, 'body')
  if (summary.recordSince) {
    w.y -= 4
    w.para(fillTemplate(pdf.recordSince, { date: longDate(summary.recordSince) }), 9.5, 'italic')
  }
  w.y -= 10

  // The stats, two rows of four.
  const about = (characters: number) => fillTemplate(pdf.aboutWords, { n: words(characters) })
  const pastedNote = notYet ? pdf.notCountedNote : late && summary.pastesSince ? fillTemplate(pdf.pastedSince, { date: longDate(summary.pastesSince) }) : null
  const rows: [string, string][][] = [
    [
      [pdf.started, summary.started ? longDate(summary.started) : '–'],
      [pdf.lastWorked, summary.lastWorked ? longDate(summary.lastWorked) : '–'],
      [pdf.daysWorked, grouped.format(summary.daysWorked)],
      [pdf.sessions, grouped.format(summary.sessions)],
    ],
    [
      [pdf.saves, grouped.format(summary.saves)],
      [pdf.typed, about(summary.typed)],
      [pdf.pasted, notYet ? pdf.notCounted : about(summary.pasted)],
      [pdf.cut, about(summary.removed)],
    ],
  ]
  rows.forEach((row, index) => {
    row.forEach(([label, value], k) => {
      const cell = LEFT + 125 * k
      w.label(label, cell, colours.accent, 7)
      w.text(value, cell, value.startsWith('about') ? 11.5 : 15, 'body', colours.ink, w.y - 19)
    })
    if (index === 0) {
      w.y -= 36
    } else {
      if (pastedNote) w.text(pastedNote, LEFT + 250, 7.5, 'italic', colours.soft, w.y - 31)
      w.y -= pastedNote ? 42 : 36
    }
  })
  w.rule(0, 16)

  // The state of the sealed record and its identity.
  w.label(pdf.check, LEFT)
  w.label(pdf.recordId, 306)
  w.y -= 22
  const a = w.y + 1
  if (summary.intact) {
    w.line(56, a + 5, 60.5, a, 2, colours.green)
    w.line(60.5, a, 69, a + 11, 2, colours.green)
  } else {
    w.line(56, a, 66, a + 10, 2, colours.accent)
    w.line(56, a + 10, 66, a, 2, colours.accent)
  }
  w.text(summary.intact ? pdf.intact : pdf.broken, 76, 15, 'semi', summary.intact ? colours.green : colours.accent)
  w.text(summary.recordId ?? '–', 306, 11, 'labelBold')
  const columnsTop = w.y - 18
  w.y = columnsTop
  w.para(summary.intact ? pdf.intactNote : fillTemplate(pdf.brokenNote, { n: summary.brokenAt ?? '?' }), 9, 'body', colours.soft, LEFT, 226)
  const leftEnd = w.y
  w.y = columnsTop
  w.para(fillTemplate(pdf.recordIdNote, { date: today }), 9, 'body', colours.soft, 306, 226)
  w.y = Math.min(leftEnd, w.y)
  w.rule(4, 18)

  // Milestones in two columns, the left one filled first.
  if (summary.milestones.length > 0) {
    w.heading(pdf.milestones)
    const count = Math.ceil(summary.milestones.length / 2)
    w.need(count * 15 + 10)
    summary.milestones.forEach((milestone, i) => {
      const mx = i < count ? LEFT : 306
      const baseline = w.y - (i % count) * 15
      w.text(longDate(milestone.at), mx, 8.5, 'label', colours.soft, baseline)
      w.text(milestone.label, mx + 82, 9.5, 'body', colours.ink, baseline)
    })
    w.y -= count * 15 + 6
    w.rule(2, 16)
  }

  // The calendar, months in bands of three.
  w.need(150)
  w.heading(pdf.calendar, pdf.calendarNote)
  if (summary.months.length === 0) {
    w.para(pdf.nothingYet, 10, 'italic')
  } else {
    const worked = new Map<string, WorkDay>(summary.days.map((day) => [dayKey(day.day), day]))
    const spanFrom = summary.started ? dayKey(summary.started) : null
    const spanTo = summary.lastWorked ? dayKey(summary.lastWorked) : null
    const cell = 152 / 7
    for (let band = 0; band < summary.months.length; band += 3) {
      w.need(110)
      summary.months.slice(band, band + 3).forEach(({ year, month }, j) => {
        const x0 = LEFT + 174 * j
        w.text(monthName.format(new Date(year, month, 1)), x0, 9.5, 'semi')
        pdf.weekdays.forEach((letter, k) => {
          w.text(letter, x0 + k * cell + cell / 2 - 2.5, 7, 'label', colours.soft, w.y - 14)
        })
        const firstWeekday = new Date(year, month, 1).getDay()
        const length = new Date(year, month + 1, 0).getDate()
        for (let d = 1; d <= length; d++) {
          const u = firstWeekday + d - 1
          const cx = x0 + (u % 7) * cell
          const f = w.y - 22 - Math.floor(u / 7) * 13 - 13
          const key = dayKey(new Date(year, month, d))
          const day = worked.get(key)
          const inSpan = spanFrom !== null && spanTo !== null && key >= spanFrom && key <= spanTo
          w.box(cx + 1, f + 1, cell - 2, 11, day ? heat[day.level] : inSpan ? heat[0] : colours.paper)
          const number = day ? (day.level >= 3 ? colours.paper : colours.ink) : inSpan ? colours.soft : colours.faint
          w.text(String(d), cx + 3, 6, 'label', number, f + 5)
        }
      })
      w.y -= 110
    }
    // The legend belongs to the shaded months; an empty calendar has none.
    w.text(pdf.less, LEFT, 7.5, 'label', colours.soft)
    const s = LEFT + w.width(pdf.less, 'label', 7.5) + 6
    for (let k = 0; k < 4; k++) w.box(s + 12 * k, w.y - 1, 9, 9, heat[k + 1])
    w.text(pdf.more, s + 52, 7.5, 'label', colours.soft)
    w.y -= 14
  }
  w.rule(2, 16)

  // The day-by-day log of the full record.
  if (full && summary.days.length > 0) {
    w.need(130)
    w.heading(pdf.log)
    const offsets = [0, 64, 142, 180, 212, 246, 304, 336]
    const header = () => {
      pdf.logColumns.forEach((column, k) => w.text(column, LEFT + offsets[k], 7.5, 'labelBold', colours.accent))
      w.y -= 6
      w.line(LEFT, w.y, RIGHT, w.y, 0.75, colours.rule)
      w.y -= 13
    }
    header()
    for (const day of summary.days) {
      const rearranging = day.typed === 0 && day.pasted === 0 && day.atOnce === 0 && day.removed === 0
      const where = day.where.length > 0 ? day.where.join(' · ') : rearranging ? pdf.rearranging : '–'
      const whereFont: FontKey = rearranging && day.where.length === 0 ? 'italic' : 'body'
      const lines = wrapWords(where, fonts[whereFont], 8.5, 164)
      const height = Math.max(15, lines.length * 11 + 4)
      if (w.y - height < BOTTOM) {
        w.newPage(false)
        header()
      }
      w.text(shortDay.format(day.day), LEFT + offsets[0], 8.5, 'body')
      w.text(timeSpan(day.first, day.last), LEFT + offsets[1], 8.5, 'body')
      w.text(String(day.sittings), LEFT + offsets[2], 8.5, 'label')
      w.text(String(day.saves), LEFT + offsets[3], 8.5, 'label')
      w.text(amount(day.typed), LEFT + offsets[4], 8.5, 'label')
      if (day.counted) {
        w.text(day.pasted > 0 ? words(day.pasted) : '–', LEFT + offsets[5], 8.5, 'label')
      } else {
        const atOnce = day.atOnce > 0 ? fillTemplate(pdf.atOnce, { n: words(day.atOnce) }) : '–'
        w.text(atOnce, LEFT + offsets[5], 7.5, 'italic', colours.soft)
      }
      w.text(amount(day.removed), LEFT + offsets[6], 8.5, 'label')
      lines.forEach((line, k) => w.text(line, LEFT + offsets[7], 8.5, whereFont, colours.soft, w.y - 11 * k))
      w.y -= height
    }
    w.y -= 8
    w.para(pdf.about, 8.5, 'italic')
    if (notYet || late) {
      w.y -= 4
      const text = notYet || !summary.pastesSince ? pdf.aboutNotYet : fillTemplate(pdf.aboutBefore, { date: longDate(summary.pastesSince) })
      w.para(text, 8.5, 'italic')
    }
  }

  // The footer of every page, now that the number of pages is known.
  const footer = fillTemplate(pdf.footer, { date: today, version })
  const total = w.pages.length
  for (const page of w.pages) {
    doc.switchToPage(page)
    w.line(LEFT, 70, RIGHT, 70, 0.75, colours.rule)
    w.text(footer, LEFT, 7.5, 'label', colours.soft, 56)
    if (total > 1) {
      const number = fillTemplate(pdf.pageOf, { n: page + 1, total })
      w.text(number, RIGHT - w.width(number, 'label', 7.5), 7.5, 'label', colours.soft, 56)
    }
  }
  doc.end()
  return output
}

// Standard Base64 with padding, built up in slices so that a large PDF never
// passes too many arguments at once.
export function toBase64(bytes: Uint8Array): string {
  let binary = ''
  for (let start = 0; start < bytes.length; start += 32_768) {
    binary += String.fromCharCode(...bytes.subarray(start, start + 32_768))
  }
  return btoa(binary)
}
