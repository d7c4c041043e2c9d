// @vitest-environment node
// The Record of Work is written to a file and read back with poppler's tools:
// pdffonts for the embedded faces, pdftotext -bbox for what stands where,
// pdftoppm for the colours of the calendar.
import { execFileSync } from 'node:child_process'
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { inflateSync } from 'node:zlib'
import { tmpdir } from 'node:os'
import { afterAll, beforeEach, describe, expect, test, vi } from 'vitest'
import { longDate, summarize, type BookWorkRecord, type WorkDay, type WorkSummary } from './workRecord'
import PDFDocument from 'pdfkit'
import { rememberWidths, type DocumentFace, type PdfFace } from './pdfFaces'
import { gatherContent, heat, toBase64, workRecordPdf, wrapWords } from './workRecordPdf'

// The page's font files are fetched by their asset paths, which under the
// test runner are paths inside the ui folder, or under "/@fs/" the file's
// own path when the packages are installed outside it.
const ui = new URL('../../', import.meta.url)
const assetFile = (url: string) => readFileSync(url.startsWith('/@fs/') ? url.slice('/@fs'.length) : new URL(`.${url}`, ui))
beforeEach(() => {
  vi.stubGlobal('fetch', async (url: string) => new Response(assetFile(url)))
})

const folder = mkdtempSync(`${tmpdir()}/record-of-work-`)
afterAll(() => rmSync(folder, { recursive: true, force: true }))
let made = 0

type Face = 'body' | 'italic' | 'semi' | 'label' | 'labelBold' | 'stamp'
const faceNames: Record<Face, string> = {
  body: 'Literata-Regular',
  italic: 'Literata-Italic',
  semi: 'Literata-SemiBold',
  label: 'CourierPrime-Regular',
  labelBold: 'CourierPrime-Bold',
  stamp: 'SpecialElite-Regular',
}

type Word = { text: string; xMin: number; yMin: number; xMax: number; yMax: number }

type Made = {
  file: string
  pages: Word[][]
  // Each face's descent below the baseline, per point of size, as written in
  // its font descriptor: poppler's word boxes end that far below the baseline.
  descent: Record<string, number>
}

function entity(text: string): string {
  return text.replace(/&(amp|lt|gt|quot|apos);/g, (_, name: string) => ({ amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" })[name] ?? '')
}

async function make(summary: WorkSummary, full: boolean, book = { title: 'The Salt Road', author: 'Ada Quill' }, write = workRecordPdf): Promise<Made> {
  const bytes = await write(summary, book, '0.6.0', full)
  const file = `${folder}/record-${++made}.pdf`
  writeFileSync(file, bytes)
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' })
  const pages = html.split('<page ').slice(1).map((page) =>
    [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map((m) => ({
      xMin: Number(m[1]),
      yMin: Number(m[2]),
      xMax: Number(m[3]),
      yMax: Number(m[4]),
      text: entity(m[5]),
    })),
  )
  const descent: Record<string, number> = {}
  const raw = new TextDecoder('latin1').decode(bytes)
  for (const m of raw.matchAll(/\/FontName \/[A-Z]{6}\+([\w-]+)[^>]*?\/Descent (-?[\d.]+)/g)) descent[m[1]] = -Number(m[2]) / 1000
  return { file, pages, descent }
}

type Found = { x: number; right: number; y: number }

// Every place where the phrase stands on the page (its words in a row), with
// the baseline in PDF points from the bottom, for the given face and size.
function places(made: Made, page: number, phrase: string, face: Face, size: number): Found[] {
  const words = made.pages[page - 1] ?? []
  const parts = phrase.split(' ')
  const found: Found[] = []
  for (let i = 0; i + parts.length <= words.length; i++) {
    if (parts.every((part, k) => words[i + k].text === part)) {
      const first = words[i]
      found.push({ x: first.xMin, right: words[i + parts.length - 1].xMax, y: 792 - (first.yMax - made.descent[faceNames[face]] * size) })
    }
  }
  return found
}

const near = (a: number, b: number) => Math.abs(a - b) < 0.05

function expectAt(made: Made, page: number, phrase: string, face: Face, size: number, x: number, y: number): Found {
  const all = places(made, page, phrase, face, size)
  const hit = all.find((p) => near(p.x, x) && near(p.y, y))
  expect(hit, `"${phrase}" at (${x.toFixed(2)}, ${y.toFixed(2)}) on page ${page}; found ${JSON.stringify(all)}`).toBeDefined()
  return hit!
}

// The only place of a phrase on a page, for texts whose height depends on
// how the lines above them wrapped.
function onlyPlace(made: Made, page: number, phrase: string, face: Face, size: number): Found {
  const all = places(made, page, phrase, face, size)
  expect(all, `"${phrase}" once on page ${page}`).toHaveLength(1)
  return all[0]
}

function pageText(made: Made, page: number): string {
  return (made.pages[page - 1] ?? []).map((w) => w.text).join(' ')
}

const cell = 152 / 7

function workDay(date: Date, change: Partial<WorkDay> = {}): WorkDay {
  return {
    day: date,
    first: new Date(date.getFullYear(), date.getMonth(), date.getDate(), 9, 5),
    last: new Date(date.getFullYear(), date.getMonth(), date.getDate(), 11, 40),
    sittings: 2,
    saves: 14,
    added: 3000,
    removed: 600,
    pasted: 0,
    atOnce: 0,
    typed: 3000,
    counted: true,
    where: ['Story'],
    level: 2,
    ...change,
  }
}

const started = new Date(2026, 1, 3, 10, 0)
const lastWorked = new Date(2026, 3, 20, 16, 30)

// Work on most days from 3 February to 20 April 2026: three months, one band
// of the calendar; in the full record the log runs onto a third page.
function longSummary(change: Partial<WorkSummary> = {}): WorkSummary {
  const days: WorkDay[] = []
  for (let i = 0; i < 77; i++) {
    if (i % 5 === 4) continue
    const date = new Date(2026, 1, 3 + i)
    days.push(workDay(date, { level: ((i % 4) + 1) as WorkDay['level'] }))
  }
  days[0] = workDay(days[0].day, { where: ['Story', 'Cast', 'World', 'Mood', 'Pictures', 'Ostrel', 'Title', 'Synopsis'], level: 4 })
  days[1] = workDay(days[1].day, { added: 0, removed: 0, typed: 0, where: [], level: 1 })
  days[2] = workDay(days[2].day, { counted: false, added: 2406, atOnce: 2400, typed: 6, removed: 2, where: ['Cast notes'], level: 3 })
  return {
    started,
    lastWorked,
    recordSince: null,
    daysWorked: days.length,
    sessions: 80,
    saves: 1234,
    added: 1_234_567,
    removed: 4000,
    typed: 1_200_000,
    pasted: 6000,
    atOnce: 2400,
    pastesSince: started,
    days,
    months: [
      { year: 2026, month: 1 },
      { year: 2026, month: 2 },
      { year: 2026, month: 3 },
    ],
    milestones: [
      { label: 'Record began', at: started },
      { label: 'Ostrel chosen', at: new Date(2026, 1, 4, 9) },
      { label: 'Story in a sentence', at: new Date(2026, 1, 5, 9) },
      { label: 'First person in the cast', at: new Date(2026, 1, 6, 9) },
      { label: 'First mood picture', at: new Date(2026, 1, 7, 9) },
    ],
    intact: true,
    brokenAt: null,
    recordId: '0123 4567 89AB CDEF 0123 4567',
    ...change,
  }
}

// August 2026 begins on a Saturday: its 31st is cell 36, in the sixth row.
function augustSummary(change: Partial<WorkSummary> = {}): WorkSummary {
  const days = [
    workDay(new Date(2026, 7, 3), { level: 1 }),
    workDay(new Date(2026, 7, 4), { level: 4 }),
    workDay(new Date(2026, 7, 5), { level: 3 }),
    workDay(new Date(2026, 7, 6), { level: 2 }),
    workDay(new Date(2026, 7, 28), { level: 1 }),
  ]
  return longSummary({
    started: new Date(2026, 7, 3, 8),
    lastWorked: new Date(2026, 7, 28, 18),
    pastesSince: new Date(2026, 7, 3, 8),
    days,
    daysWorked: days.length,
    months: [{ year: 2026, month: 7 }],
    milestones: [{ label: 'Record began', at: new Date(2026, 7, 3, 8) }],
    ...change,
  })
}

function entry(at: string, kind: string, path: string, change: Partial<BookWorkRecord['entries'][number]> = {}) {
  return { at, kind, path, added: 0, removed: 0, characters: 0, reason: null, ...change }
}

const created = '2026-03-05T14:00:00.000Z'
const newBook: BookWorkRecord = {
  check: { entries: 3, intact: true, broken_at: null },
  entries: [
    entry(created, 'begin', '', { reason: 'created' }),
    entry(created, 'pastes', ''),
    entry(created, 'tally', '', { characters: 40 }),
  ],
  head: 'ab'.repeat(32),
}

describe('workRecordPdf', () => {
  test('the six faces are embedded as subsets, with the document properties', async () => {
    const made = await make(longSummary(), true)
    const fonts = execFileSync('pdffonts', [made.file], { encoding: 'utf8' }).trim().split('\n').slice(2)
    const embedded = fonts.map((line) => {
      const [name, ...rest] = line.split(/\s+/)
      return { name: name.replace(/^[A-Z]{6}\+/, ''), subset: /^[A-Z]{6}\+/.test(name), flags: rest.slice(-5, -2) }
    })
    expect(embedded.map((f) => f.name).sort()).toEqual(Object.values(faceNames).sort())
    for (const font of embedded) {
      expect(font.subset, font.name).toBe(true)
      expect(font.flags, font.name).toEqual(['yes', 'yes', 'yes'])
    }
    const info = execFileSync('pdfinfo', [made.file], { encoding: 'utf8' })
    expect(info).toMatch(/^Title: +The Salt Road · Record of Work · Full$/m)
    expect(info).toMatch(/^Author: +Ada Quill$/m)
    expect(info).toMatch(/^Creator: +VELLOQUINE 0\.6\.0$/m)
    expect(info).toMatch(/^Producer: +VELLOQUINE$/m)
    expect(info).toMatch(/^Page size: +612 x 792 pts/m)
    expect(info).toMatch(/^Pages: +3$/m)
  })

  test('the first page: head, stats, the record, milestones in two columns and the calendar', async () => {
    const made = await make(longSummary(), true)
    expectAt(made, 1, 'VELLOQUINE', 'stamp', 10, 56, 736)
    expectAt(made, 1, 'Record of Work · Full', 'semi', 28, 56, 702)
    expectAt(made, 1, 'The Salt Road', 'italic', 17, 56, 676)
    expectAt(made, 1, 'by Ada Quill', 'label', 10, 56, 658)
    // The intro starts under the rule (12 down, the line, 16 down).
    expectAt(made, 1, 'A record of when', 'body', 9.5, 56, 630)

    // The stats sit 10 under the intro's last line.
    const lastIntro = onlyPlace(made, 1, 'quietly changed later.', 'body', 9.5)
    const row1 = lastIntro.y - 9.5 * 1.45 - 10
    const row2 = row1 - 36
    const stats: [string, string, number, number][] = [
      ['STARTED', 'Feb 3, 2026', 15, 0],
      ['LAST WORKED ON', 'Apr 20, 2026', 15, 1],
      ['DAYS WORKED', '62', 15, 2],
      ['WRITING SESSIONS', '80', 15, 3],
    ]
    const stats2: [string, string, number, number][] = [
      ['SAVES', '1,234', 15, 0],
      ['WORDS TYPED', 'about 200,000 words', 11.5, 1],
      ['WORDS PASTED', 'about 1,000 words', 11.5, 2],
      ['WORDS CUT', 'about 670 words', 11.5, 3],
    ]
    for (const [rowY, row] of [[row1, stats], [row2, stats2]] as const) {
      for (const [label, value, size, k] of row) {
        expectAt(made, 1, label, 'labelBold', 7, 56 + 125 * k, rowY)
        expectAt(made, 1, value, 'body', size, 56 + 125 * k, rowY - 19)
      }
    }
    // Pastes counted from the start: no note under the pasted value.
    expect(pageText(made, 1)).not.toContain('counted')

    // The record: 36 below the second row, then the rule (0, line, 16).
    const record = row2 - 36 - 16
    expectAt(made, 1, 'THE RECORD', 'labelBold', 8, 56, record)
    expectAt(made, 1, 'RECORD ID', 'labelBold', 8, 306, record)
    expectAt(made, 1, 'Intact', 'semi', 15, 76, record - 22)
    expectAt(made, 1, '0123 4567 89AB CDEF 0123 4567', 'labelBold', 11, 306, record - 22)
    expectAt(made, 1, 'Every entry in', 'body', 9, 56, record - 40)
    expectAt(made, 1, `Taken from the book’s file on ${longDate(new Date())}.`, 'body', 9, 306, record - 40)

    // Five milestones: three on the left, two on the right, rows 15 apart.
    const heading = onlyPlace(made, 1, 'MILESTONES', 'labelBold', 8)
    expect(heading.x).toBeCloseTo(56, 1)
    const m = heading.y - 19
    const milestones: [string, string, number, number][] = [
      ['Feb 3, 2026', 'Record began', 56, m],
      ['Feb 4, 2026', 'Ostrel chosen', 56, m - 15],
      ['Feb 5, 2026', 'Story in a sentence', 56, m - 30],
      ['Feb 6, 2026', 'First person in the cast', 306, m],
      ['Feb 7, 2026', 'First mood picture', 306, m - 15],
    ]
    for (const [date, label, x, y] of milestones) {
      expectAt(made, 1, date, 'label', 8.5, x, y)
      expectAt(made, 1, label, 'body', 9.5, x + 82, y)
    }

    // The calendar: heading 16 + 2 under the milestones' rule, its note, the months.
    const calendar = m - 3 * 15 - 6 - 2 - 16
    expectAt(made, 1, 'WHEN THE WORK HAPPENED', 'labelBold', 8, 56, calendar)
    expectAt(made, 1, 'Each day worked is shaded.', 'italic', 9, 56, calendar - 13)
    const month = calendar - 13 - 9 * 1.45 - 2 - 6
    expectAt(made, 1, 'February 2026', 'semi', 9.5, 56, month)
    expectAt(made, 1, 'March 2026', 'semi', 9.5, 230, month)
    expectAt(made, 1, 'April 2026', 'semi', 9.5, 404, month)
    'SMTWTFS'.split('').forEach((letter, k) => expectAt(made, 1, letter, 'label', 7, 230 + k * cell + cell / 2 - 2.5, month - 14))
    // March 2026 begins on a Sunday: the 1st is cell 0, the 31st cell 30.
    expectAt(made, 1, '1', 'label', 6, 230 + 3, month - 22 - 13 + 5)
    expectAt(made, 1, '31', 'label', 6, 230 + 2 * cell + 3, month - 22 - 4 * 13 - 13 + 5)
    // The legend under the band.
    const less = expectAt(made, 1, 'Less', 'label', 7.5, 56, month - 110)
    expectAt(made, 1, 'More', 'label', 7.5, less.right + 6 + 52, month - 110)

    // The footer, with the page number ending at the right margin.
    expectAt(made, 1, 'Made', 'label', 7.5, 56, 56)
    expect(pageText(made, 1)).toContain(`Made ${longDate(new Date())} with VELLOQUINE 0.6.0 by QUORVANE.`)
    const number = onlyPlace(made, 1, 'Page 1 of 3', 'label', 7.5)
    expect(number.right).toBeCloseTo(556, 1)
    expect(number.y).toBeCloseTo(56, 1)
  })

  test('the day-by-day log of the full record, over pages with the running head', async () => {
    const made = await make(longSummary(), true)
    const head = `The Salt Road · Record of Work · Full · ${longDate(new Date())}`
    expect(places(made, 1, 'The Salt Road · Record of Work · Full', 'label', 8)).toHaveLength(0)
    for (const page of [2, 3]) {
      expectAt(made, page, head, 'label', 8, 56, 736)
      const number = onlyPlace(made, page, `Page ${page} of 3`, 'label', 7.5)
      expect(number.right).toBeCloseTo(556, 1)
      expect(number.y).toBeCloseTo(56, 1)
      expectAt(made, page, 'Made', 'label', 7.5, 56, 56)
    }

    // Where the log begins: its heading, the column titles, the first rows.
    const logPage = [1, 2].find((page) => places(made, page, 'DAY BY DAY', 'labelBold', 8).length > 0)!
    const log = onlyPlace(made, logPage, 'DAY BY DAY', 'labelBold', 8)
    const columns: [string, number][] = [
      ['Date', 0],
      ['When', 64],
      ['Sittings', 142],
      ['Saves', 180],
      ['Typed', 212],
      ['Pasted', 246],
      ['Cut', 304],
      ['Where', 336],
    ]
    for (const [title, offset] of columns) expectAt(made, logPage, title, 'labelBold', 7.5, 56 + offset, log.y - 19)
    const first = log.y - 19 - 6 - 13
    expectAt(made, logPage, 'Tue, Feb 3', 'body', 8.5, 56, first)
    expectAt(made, logPage, '9:05–11:40 am', 'body', 8.5, 120, first)
    expectAt(made, logPage, '2', 'label', 8.5, 198, first)
    expectAt(made, logPage, '14', 'label', 8.5, 236, first)
    expectAt(made, logPage, '500', 'label', 8.5, 268, first)
    expectAt(made, logPage, '–', 'label', 8.5, 302, first)
    expectAt(made, logPage, '100', 'label', 8.5, 360, first)
    // Eight sections wrap onto two lines, 11 apart; the row is 2 × 11 + 4 high.
    expectAt(made, logPage, 'Story', 'body', 8.5, 392, first)
    expect(places(made, logPage, 'Synopsis', 'body', 8.5).some((p) => near(p.y, first - 11))).toBe(true)
    // A day of nothing but moves, with no section: "rearranging" in italic.
    const second = first - 26
    expectAt(made, logPage, 'Wed, Feb 4', 'body', 8.5, 56, second)
    expectAt(made, logPage, 'rearranging', 'italic', 8.5, 392, second)
    // A day before pastes were counted: the large additions at once; 6 typed
    // characters make a word, 2 cut make less than one.
    const third = second - 15
    expectAt(made, logPage, '400 at once', 'italic', 7.5, 302, third)
    expectAt(made, logPage, '1', 'label', 8.5, 268, third)
    expectAt(made, logPage, '<1', 'label', 8.5, 360, third)
    expectAt(made, logPage, 'Cast notes', 'body', 8.5, 392, third)

    // A row that would end below 86 starts the next page, under the running
    // head, with the column titles again.
    for (const [title, offset] of columns) expectAt(made, 3, title, 'labelBold', 7.5, 56 + offset, 710)
    const rows = (made.pages[1] ?? []).filter((w) => near(w.xMin, 56) && /^(Mon|Tue|Wed|Thu|Fri|Sat|Sun),$/.test(w.text))
    const lowest = Math.min(...rows.map((w) => 792 - (w.yMax - made.descent[faceNames.body] * 8.5)))
    expect(lowest - 15).toBeLessThan(86 + 15)
    expect(lowest - 15).toBeGreaterThanOrEqual(86)
    // The last day of the log, then the about text.
    expect(pageText(made, 3)).toContain('Mon, Apr 20')
    expect(pageText(made, 3)).toContain('About these numbers: words are estimated from characters')
    expect(pageText(made, 3)).not.toContain('Pastes')
  })

  test('a one-page summary: no page number, no log; a Saturday month and the calendar colours', async () => {
    const made = await make(augustSummary(), false)
    expect(made.pages).toHaveLength(1)
    expect(pageText(made, 1)).not.toContain('Page')
    expect(pageText(made, 1)).not.toContain('DAY BY DAY')
    expectAt(made, 1, 'Record of Work', 'semi', 28, 56, 702)
    expect(pageText(made, 1)).not.toContain('Full')

    const month = onlyPlace(made, 1, 'August 2026', 'semi', 9.5)
    expect(month.x).toBeCloseTo(56, 1)
    expectAt(made, 1, '31', 'label', 6, 56 + cell + 3, month.y - 22 - 5 * 13 - 13 + 5)

    // The page at 216 dpi (3 pixels a point): each cell's colour, and its number's.
    execFileSync('pdftoppm', ['-r', '216', '-f', '1', '-l', '1', made.file, `${folder}/august`], { encoding: 'utf8' })
    const ppm = readFileSync(`${folder}/august-1.ppm`)
    const header = new TextDecoder('latin1').decode(ppm.subarray(0, 20)).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/)!
    const width = Number(header[1])
    const offset = header[0].length
    const pixel = (x: number, y: number) => {
      const i = offset + (Math.floor((792 - y) * 3) * width + Math.floor(x * 3)) * 3
      return [ppm[i], ppm[i + 1], ppm[i + 2]]
    }
    const hex = (rgb: number[]) => `#${rgb.map((c) => c.toString(16).padStart(2, '0')).join('')}`.toUpperCase()
    const luminance = (rgb: number[]) => 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]
    // August 2026: day d is cell 5 + d; the number stands at (x + 3, f + 5).
    const days: [number, string, 'light' | 'dark'][] = [
      [1, '#FFFCF8', 'light'], // before the first day worked: paper, a faint number
      [3, heat[1], 'dark'],
      [4, heat[4], 'light'],
      [5, heat[3], 'light'],
      [6, heat[2], 'dark'],
      [7, heat[0], 'dark'], // inside the worked span, not worked: a soft number
      [30, '#FFFCF8', 'light'],
    ]
    for (const [d, fill, digits] of days) {
      const u = 5 + d
      const x = 56 + (u % 7) * cell
      const f = month.y - 22 - Math.floor(u / 7) * 13 - 13
      expect(hex(pixel(x + cell - 3, f + 2)), `day ${d}`).toBe(fill)
      // The number's most contrasting pixel, against the cell.
      let extreme = luminance(pixel(x + cell - 3, f + 2))
      for (let px = x + 3; px < x + 10; px += 1 / 3) {
        for (let py = f + 5.2; py < f + 9; py += 1 / 3) {
          const l = luminance(pixel(px, py))
          extreme = digits === 'light' && fill !== '#FFFCF8' ? Math.max(extreme, l) : Math.min(extreme, l)
        }
      }
      if (d === 1 || d === 30) expect(extreme, `faint number of day ${d}`).toBeGreaterThan(130)
      else if (d === 7) expect(extreme, `soft number of day ${d}`).toBeLessThan(130)
      else if (digits === 'light') expect(extreme, `paper number of day ${d}`).toBeGreaterThan(200)
      else expect(extreme, `ink number of day ${d}`).toBeLessThan(110)
    }
  })

  test('an empty author gives no by line and moves everything up by 18', async () => {
    for (const author of ['', '   ']) {
      const made = await make(augustSummary(), false, { title: '  ', author })
      expectAt(made, 1, 'Untitled', 'italic', 17, 56, 676)
      expect(made.pages[0].some((w) => w.text === 'by' && near(w.xMin, 56))).toBe(false)
      expectAt(made, 1, 'A record of when', 'body', 9.5, 56, 630 + 18)
      const info = execFileSync('pdfinfo', [made.file], { encoding: 'utf8' })
      expect(info).toMatch(/^Title: +Untitled · Record of Work$/m)
    }
  })

  test('an altered record: the cross, "Altered" and the first broken entry', async () => {
    const cases: [number | null, string | null, string, string][] = [
      [5, '0123 4567', 'from entry 5 on.', '0123 4567'],
      [null, null, 'from entry ? on.', '–'],
    ]
    for (const [brokenAt, recordId, note, shownId] of cases) {
      const made = await make(augustSummary({ intact: false, brokenAt, recordId }), false)
      const record = onlyPlace(made, 1, 'THE RECORD', 'labelBold', 8)
      expectAt(made, 1, 'Altered', 'semi', 15, 76, record.y - 22)
      expectAt(made, 1, shownId, 'labelBold', 11, 306, record.y - 22)
      expect(pageText(made, 1)).not.toContain('Intact')
      expect(pageText(made, 1)).toContain('Part of this book’s sealed record no longer checks out,')
      expect(pageText(made, 1)).toContain(note)
      // The cross in the accent colour, where the tick would be.
      execFileSync('pdftoppm', ['-r', '216', '-f', '1', '-l', '1', made.file, `${folder}/altered`], { encoding: 'utf8' })
      const ppm = readFileSync(`${folder}/altered-1.ppm`)
      const header = new TextDecoder('latin1').decode(ppm.subarray(0, 20)).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/)!
      const width = Number(header[1])
      const a = record.y - 22 + 1
      // The middle of the cross, (61, a + 5).
      const i = header[0].length + (Math.floor((792 - (a + 5)) * 3) * width + Math.floor(61 * 3)) * 3
      expect([ppm[i], ppm[i + 1], ppm[i + 2]]).toEqual([0x96, 0x3f, 0x26])
    }
  })

  test('pastes not counted yet, counted late, and counted from the start', async () => {
    const minute = 60_000
    const cases: [string, Partial<WorkSummary>, string, string | null, string | null][] = [
      ['no pastes record', { pastesSince: null }, 'not counted yet', 'counted from the next save on', 'Pastes aren’t counted in this record yet:'],
      ['pastes record after the last save', { pastesSince: new Date(lastWorked.getTime() + 1) }, 'not counted yet', 'counted from the next save on', 'Pastes aren’t counted in this record yet:'],
      ['counted from a minute and a moment after the start', { pastesSince: new Date(started.getTime() + minute + 1) }, 'about 1,000 words', 'counted since Feb 3, 2026', 'Pastes have been counted since Feb 3, 2026.'],
      ['counted from a minute after the start', { pastesSince: new Date(started.getTime() + minute) }, 'about 1,000 words', null, null],
    ]
    for (const [name, change, value, note, after] of cases) {
      const made = await make(longSummary(change), true)
      const saves = onlyPlace(made, 1, 'SAVES', 'labelBold', 7)
      const size = value.startsWith('about') ? 11.5 : 15
      expectAt(made, 1, value, 'body', size, 306, saves.y - 19)
      if (note) expectAt(made, 1, note, 'italic', 7.5, 306, saves.y - 31)
      else expect(pageText(made, 1), name).not.toContain('counted')
      expectAt(made, 1, 'THE RECORD', 'labelBold', 8, 56, saves.y - (note ? 42 : 36) - 16)
      const last = pageText(made, made.pages.length)
      if (after) expect(last, name).toContain(after)
      else expect(last, name).not.toContain('Pastes')
    }
  })

  test('a new book: its creation alone', async () => {
    for (const full of [false, true]) {
      const made = await make(summarize(newBook), full)
      expect(made.pages).toHaveLength(1)
      const text = pageText(made, 1)
      const saves = onlyPlace(made, 1, 'SAVES', 'labelBold', 7)
      const row1 = saves.y + 36
      expectAt(made, 1, longDate(new Date(created)), 'body', 15, 56, row1 - 19)
      expectAt(made, 1, '–', 'body', 15, 181, row1 - 19)
      expectAt(made, 1, '0', 'body', 15, 306, row1 - 19)
      expectAt(made, 1, '0', 'body', 15, 431, row1 - 19)
      expectAt(made, 1, '0', 'body', 15, 56, saves.y - 19)
      for (const k of [1, 2, 3]) expectAt(made, 1, 'about 0 words', 'body', 11.5, 56 + 125 * k, saves.y - 19)
      expect(text).not.toContain('counted')
      const heading = onlyPlace(made, 1, 'MILESTONES', 'labelBold', 8)
      expectAt(made, 1, 'Record began', 'body', 9.5, 138, heading.y - 19)
      expect(text).not.toContain('Ostrel chosen')
      const calendar = onlyPlace(made, 1, 'WHEN THE WORK HAPPENED', 'labelBold', 8)
      expectAt(made, 1, 'No work recorded yet.', 'italic', 10, 56, calendar.y - 13 - 9 * 1.45 - 2 - 6)
      expect(text).not.toContain('Less')
      expect(text).not.toContain('DAY BY DAY')
      expect(text).not.toContain('About these numbers')
      expect(text).not.toContain('Page')
    }
  })

  test('awkward histories still give a valid PDF', async () => {
    const cases: [string, BookWorkRecord, string[]][] = [
      [
        'times that are not times',
        {
          check: { entries: 4, intact: true, broken_at: null },
          entries: [
            entry('yesterday', 'begin', '', { reason: 'created' }),
            entry('', 'edit', 'story/sentence', { added: 40 }),
            entry('2026-13-45T99:00:00Z', 'edit', 'ostrel', { added: 12 }),
            entry('2026-03-05T14:00:00.000Z', 'edit', 'story/paragraph', { added: 300 }),
          ],
          head: 'cd'.repeat(32),
        },
        ['Story in a paragraph'],
      ],
      [
        'a history added to an existing book',
        {
          check: { entries: 2, intact: true, broken_at: null },
          entries: [
            entry('2026-03-05T14:00:00.000Z', 'begin', '', { reason: 'history added to an existing book' }),
            entry('2026-03-06T10:00:00.000Z', 'edit', 'story/sentence', { added: 40 }),
          ],
          head: 'ef'.repeat(32),
        },
        ['This book was started before VELLOQUINE kept a record. The record begins on'],
      ],
      ['no history at all', { check: { entries: 0, intact: true, broken_at: null }, entries: [], head: null }, ['No work recorded yet.', 'Intact']],
    ]
    for (const [name, record, shown] of cases) {
      for (const full of [false, true]) {
        const made = await make(summarize(record), full)
        const info = execFileSync('pdfinfo', [made.file], { encoding: 'utf8' })
        expect(Number(info.match(/^Pages: +(\d+)$/m)?.[1]), name).toBe(made.pages.length)
        execFileSync('pdftoppm', ['-r', '20', '-png', made.file, `${folder}/awkward`], { encoding: 'utf8' })
        const text = made.pages.map((_, i) => pageText(made, i + 1)).join(' ')
        for (const part of shown) expect(text, name).toContain(part)
        expect(pageText(made, 1), name).toContain('THE RECORD')
        expect(text.includes('DAY BY DAY'), name).toBe(full && summarize(record).days.length > 0)
      }
    }
    // Texts in other scripts, some of whose characters no face holds, and a
    // control character still give a PDF.
    const foreign = await make(summarize(newBook), true, { title: 'Война и мир 漢字 😀', author: 'Ἀριστοφάνης\u0000' })
    expect(execFileSync('pdfinfo', [foreign.file], { encoding: 'utf8' })).toMatch(/^Pages: +1$/m)
    expect(pageText(foreign, 1)).toContain('THE RECORD')
    const before = await make(summarize(cases[1][1]), false)
    expectAt(before, 1, 'This book was started', 'italic', 9.5, 56, onlyPlace(before, 1, 'quietly changed later.', 'body', 9.5).y - 9.5 * 1.45 - 4)
    const none = await make(summarize(cases[2][1]), false)
    expectAt(none, 1, '–', 'labelBold', 11, 306, onlyPlace(none, 1, 'THE RECORD', 'labelBold', 8).y - 22)
  })

  test('a font that cannot be read or embedded fails the call with its own error', async () => {
    // The faces are read once for the page: a module of its own reads them here.
    vi.resetModules()
    const { workRecordPdf } = await import('./workRecordPdf')
    const unreadable = new TypeError('Failed to fetch')
    vi.stubGlobal('fetch', async (url: string) => {
      if (url.includes('special-elite')) throw unreadable
      return new Response(assetFile(url))
    })
    await expect(workRecordPdf(augustSummary(), { title: 'T', author: '' }, '0.6.0', false)).rejects.toBe(unreadable)
    vi.stubGlobal('fetch', async (url: string) =>
      url.includes('courier-prime-latin-700') ? new Response(new TextEncoder().encode('not a font')) : new Response(assetFile(url)),
    )
    await expect(workRecordPdf(augustSummary(), { title: 'T', author: '' }, '0.6.0', false)).rejects.toThrow()
    vi.stubGlobal('fetch', async () => new Response('missing', { status: 404, statusText: 'Not Found' }))
    await expect(workRecordPdf(augustSummary(), { title: 'T', author: '' }, '0.6.0', false)).rejects.toThrow('404 Not Found')
    // So does the file of another script that a title needs, which is read
    // again the next time.
    vi.stubGlobal('fetch', async (url: string) =>
      url.includes('cyrillic') ? new Response('missing', { status: 404, statusText: 'Not Found' }) : new Response(assetFile(url)),
    )
    await expect(workRecordPdf(augustSummary(), { title: 'Война', author: '' }, '0.6.0', false)).rejects.toThrow('404 Not Found')
    vi.stubGlobal('fetch', async (url: string) => new Response(assetFile(url)))
    const bytes = await workRecordPdf(augustSummary(), { title: 'Война', author: '' }, '0.6.0', false)
    expect(new TextDecoder('latin1').decode(bytes.subarray(0, 5))).toBe('%PDF-')
  })

  test('the faces are read once for every document, and again after a failed read', async () => {
    vi.resetModules()
    const { workRecordPdf } = await import('./workRecordPdf')
    const read: string[] = []
    let fail = true
    vi.stubGlobal('fetch', async (url: string) => {
      read.push(url)
      if (fail && url.includes('literata-latin-600')) return new Response('missing', { status: 404, statusText: 'Not Found' })
      return new Response(assetFile(url))
    })
    await expect(workRecordPdf(augustSummary(), { title: 'T', author: '' }, '0.6.0', false)).rejects.toThrow('404 Not Found')
    fail = false
    const first = await workRecordPdf(augustSummary(), { title: 'T', author: '' }, '0.6.0', false)
    const second = await workRecordPdf(augustSummary(), { title: 'T', author: '' }, '0.6.0', true)
    expect(read).toHaveLength(12)
    expect(new Set(read.slice(6))).toEqual(new Set(read.slice(0, 6)))
    for (const bytes of [first, second]) expect(new TextDecoder('latin1').decode(bytes.subarray(0, 5))).toBe('%PDF-')
  })
})

// The glyphs that the pages' text operators draw, each as pdfkit writes it:
// four hexadecimal digits of its number in the font's subset, where 0000 is
// the font's missing-character box.
function drawnGlyphs(file: string): string[] {
  const bytes = readFileSync(file)
  const raw = new TextDecoder('latin1').decode(bytes)
  const glyphs: string[] = []
  for (const start of raw.matchAll(/\/Length (\d+)\n\/Filter \/FlateDecode\n>>\nstream\n/g)) {
    const from = start.index + start[0].length
    const content = new TextDecoder('latin1').decode(inflateSync(bytes.subarray(from, from + Number(start[1]))))
    if (!content.includes(' Tf\n')) continue
    for (const [, operands] of content.matchAll(/\[([^\]]*)\] TJ/g)) {
      for (const [, hex] of operands.matchAll(/<([0-9a-f]+)>/g)) glyphs.push(...(hex.match(/.{4}/g) ?? []))
    }
  }
  return glyphs
}

describe('the writer’s texts in other scripts', () => {
  // Each title and author, drawn on the first page and in the running head
  // of the two pages after it, read back as given (composed); the boxes are
  // the missing-character glyphs drawn; the files are those read beyond the
  // six Latin ones, each embedded as a face of its own.
  const cases: [string, string, string, string[], number][] = [
    ['Cyrillic', 'Война и мир', 'Лев Толстой', ['literata-cyrillic-400-italic', 'literata-cyrillic-400-normal'], 0],
    ['Greek and its extension', 'Ὀδύσσεια', 'Ὅμηρος', ['literata-greek-ext-400-italic', 'literata-greek-400-italic', 'literata-greek-ext-400-normal', 'literata-greek-400-normal'], 0],
    ['Vietnamese', 'Truyện Kiều', 'Nguyễn Du', ['literata-vietnamese-400-italic', 'literata-vietnamese-400-normal'], 0],
    ['Vietnamese typed decomposed', 'Truyện Kiều'.normalize('NFD'), 'Nguyễn Du'.normalize('NFD'), ['literata-vietnamese-400-italic', 'literata-vietnamese-400-normal'], 0],
    ['Latin and Cyrillic', 'The Salt Road · Соляная дорога', 'Ada Quill и Ёжик', ['literata-cyrillic-400-italic', 'literata-cyrillic-400-normal'], 0],
    ['Latin Extended', 'Łódź nocą', 'Antonín Dvořák', ['literata-latin-ext-400-italic', 'courier-prime-latin-ext-400-normal'], 0],
    ['scripts no face holds', 'Война 漢字', 'محمد', ['literata-cyrillic-400-italic', 'literata-cyrillic-400-normal'], 2 * 3 + 4],
  ]
  test.each(cases)('%s', async (_, title, author, files, boxes) => {
    vi.resetModules()
    const { workRecordPdf } = await import('./workRecordPdf')
    const read: string[] = []
    vi.stubGlobal('fetch', async (url: string) => {
      read.push(url.replace(/^.*\//, '').replace(/\.woff$/, ''))
      return new Response(assetFile(url))
    })
    const made = await make(longSummary(), true, { title, author }, workRecordPdf)
    expect(made.pages).toHaveLength(3)
    const shown = (text: string) => text.normalize('NFC').replace(/[\u4E00-\u9FFF\u0600-\u06FF]+/gu, '').trim()
    const head = `${shown(title)} · Record of Work · Full · ${longDate(new Date())}`
    expect(pageText(made, 1)).toContain(`Record of Work · Full ${shown(title)}`)
    if (shown(author) !== '') expect(pageText(made, 1)).toContain(`by ${shown(author)} A record of when`)
    for (const page of [2, 3]) expect(pageText(made, page).startsWith(head), pageText(made, page)).toBe(true)
    // Each piece of a line starts where the one before it ends: the words
    // of the title and of the running head stand apart by about a space
    // (by more where boxes stand between them, which read back as nothing).
    for (const [page, first] of [[1, shown(title).split(' ')[0]], [2, head.split(' ')[0]]] as const) {
      const words = made.pages[page - 1]
      const start = words.findIndex((word) => word.text === first)
      const line = words.filter((word) => Math.abs(word.yMax - words[start].yMax) < 2 && word.xMin >= words[start].xMin)
      for (let k = 1; k < line.length; k++) {
        const gap = line[k].xMin - line[k - 1].xMax
        expect(gap, `${line[k - 1].text} | ${line[k].text}`).toBeGreaterThan(1)
        if (boxes === 0) expect(gap, `${line[k - 1].text} | ${line[k].text}`).toBeLessThan(8)
      }
    }
    expect(drawnGlyphs(made.file).filter((glyph) => glyph === '0000')).toHaveLength(boxes)
    expect(read.slice(6).sort()).toEqual([...files].sort())
    const fonts = execFileSync('pdffonts', [made.file], { encoding: 'utf8' }).trim().split('\n').slice(2)
    expect(fonts).toHaveLength(6 + files.length)
    const info = execFileSync('pdfinfo', [made.file], { encoding: 'utf8' })
    expect(info).toContain(`Title:           ${title} · Record of Work · Full\n`)
    expect(info).toContain(`Author:          ${author}\n`)
  })
})

describe('remembered widths', () => {
  // Texts measured in the order a line being filled and the page's drawing
  // measure them, with runs of spaces, tabs, and spaces at either end.
  const texts = [
    'Where',
    'Where the',
    'Where the keeper',
    'Where the keeper walks',
    'Where the',
    '',
    ' ',
    '  ',
    ' lead',
    'trail ',
    'two  spaces',
    'tab\tand space ',
    'Story · Cast · Notes',
    'Story · Cast',
    '9:41–11:20 am',
    'Wed, Dec 16',
    'Where the keeper walks the long wall at dusk and counts each ship',
    'Where the keeper walks',
    'a'.repeat(300) + ' b',
  ]
  test.each(['literata/files/literata-latin-400-italic', 'courier-prime/files/courier-prime-latin-700-normal'])('%s: the same sums as pdfkit adds up', (face) => {
    const file = readFileSync(new URL(`node_modules/@fontsource/${face}.woff`, ui))
    const faceOf = () => {
      const doc = new PDFDocument({ autoFirstPage: false, font: null })
      doc.font(file)
      return (doc as unknown as { _font: DocumentFace })._font
    }
    const plain = faceOf()
    const remembering = faceOf()
    rememberWidths(remembering)
    for (const text of [...texts, ...[...texts].reverse()]) {
      expect(remembering.layout(text, undefined, true).advanceWidth, JSON.stringify(text)).toBe(plain.layout(text, undefined, true).advanceWidth)
    }
  })
})

describe('gathered page content', () => {
  // Two pages drawn, the first one drawn on again after the second was
  // added, with bytes written in between: the file is the same, byte for byte.
  test('gives the same file as writing each operator', async () => {
    const file = readFileSync(new URL('node_modules/@fontsource/literata/files/literata-latin-400-normal.woff', ui))
    const draw = (gathering: boolean) => {
      const doc = new PDFDocument({ autoFirstPage: false, bufferPages: true, font: null, info: { CreationDate: new Date(Date.UTC(2026, 2, 5)) } as never })
      const chunks: Uint8Array[] = []
      doc.on('data', (chunk) => chunks.push(chunk))
      const ended = new Promise<Uint8Array>((done) =>
        doc.on('end', () => {
          const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0))
          chunks.reduce((at, chunk) => (bytes.set(chunk, at), at + chunk.length), 0)
          done(bytes)
        }),
      )
      const page = () => {
        doc.addPage({ size: [612, 792], margin: 0 })
        if (gathering) gatherContent((doc as unknown as { page: { content: Parameters<typeof gatherContent>[0] } }).page.content)
      }
      page()
      doc.font(file).fontSize(9).fillColor('#963F26').text('Where the keeper walks', 56, 100, { lineBreak: false, baseline: 'alphabetic' })
      doc.rect(10, 10, 20, 20).fill('#F3ECE3')
      ;(doc as unknown as { page: { content: { write(bytes: Uint8Array): void } } }).page.content.write(new TextEncoder().encode('% raw'))
      doc.moveTo(56, 70).lineTo(556, 70).lineWidth(0.75).stroke('#D9C7B8')
      page()
      doc.text('Mon, Jan 5 · 9:41–11:20 am', 56, 200, { lineBreak: false, baseline: 'alphabetic' })
      doc.switchToPage(0)
      doc.text('Page 1 of 2', 500, 736, { lineBreak: false, baseline: 'alphabetic' })
      doc.end()
      return ended
    }
    const [plain, gathered] = await Promise.all([draw(false), draw(true)])
    expect(gathered.length).toBeGreaterThan(1000)
    expect(new TextDecoder('latin1').decode(gathered)).toBe(new TextDecoder('latin1').decode(plain))
  })
})

describe('wrapWords', () => {
  // A face whose every character is one point wide at any size.
  const mono: Pick<PdfFace, 'widthOf'> = { widthOf: (text) => [...text].length }
  test.each([
    ['', 10, []],
    ['   \n ', 10, []],
    ['one two three', 7, ['one two', 'three']],
    ['one two three', 13, ['one two three']],
    ['one two three', 12, ['one two', 'three']],
    ['  one \t two  ', 20, ['one two']],
    ['a unbreakable b', 5, ['a', 'unbreakable', 'b']],
  ])('%j in %d points', (text, width, lines) => {
    expect(wrapWords(text, mono, 8.5, width)).toEqual(lines)
  })
})

describe('toBase64', () => {
  test.each([
    [[], ''],
    [[0xff], '/w=='],
    [[1, 2], 'AQI='],
    [[1, 2, 3], 'AQID'],
  ])('%j', (bytes, text) => {
    expect(toBase64(new Uint8Array(bytes))).toBe(text)
  })

  test('bytes past one slice of 32,768 come out whole and in order', () => {
    const bytes = new Uint8Array(32_768 * 2 + 5).map((_, i) => (i * 7 + (i >> 8)) & 0xff)
    const text = toBase64(bytes)
    expect(text).toHaveLength(Math.ceil(bytes.length / 3) * 4)
    const back = Uint8Array.from(atob(text), (c) => c.charCodeAt(0))
    expect(back).toEqual(bytes)
  })
})
