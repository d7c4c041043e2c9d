import { afterAll, describe, expect, test } from 'vitest'

import {
  type BookWorkRecord,
  countsAsWriting,
  dayKey,
  dayStart,
  findRearrangements,
  longDate,
  sectionLabel,
  summarize,
  timeSpan,
  type WorkRecordEntry,
  words,
} from './workRecord'

// Every day, hour and month of the summary is local: run in New York, where
// the clocks go forward on 8 March 2026 (02:00 EST → 03:00 EDT, 07:00 UTC) and
// back on 1 November (02:00 EDT → 01:00 EST, 06:00 UTC). Each test file runs
// in a process of its own; the zone is put back when this one ends anyway.
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env
const zoneBefore = env.TZ
env.TZ = 'America/New_York'
afterAll(() => {
  if (zoneBefore === undefined) delete env.TZ
  else env.TZ = zoneBefore
})

// A local wall-clock time as the record writes it (UTC with milliseconds).
const local = (y: number, mo: number, d: number, h = 12, mi = 0) => new Date(y, mo - 1, d, h, mi)
const at = (y: number, mo: number, d: number, h = 12, mi = 0) => local(y, mo, d, h, mi).toISOString()

function entry(when: string, kind: string, path = '', more: Partial<WorkRecordEntry> = {}): WorkRecordEntry {
  return { at: when, kind, path, added: 0, removed: 0, characters: 0, reason: null, ...more }
}
const edit = (when: string, path: string, added: number, removed = 0) => entry(when, 'edit', path, { added, removed })
const remove = (when: string, path: string, removed: number) => entry(when, 'remove', path, { removed })
const paste = (when: string, characters: number) => entry(when, 'paste', '', { characters })
const begin = (when: string, reason: string | null = 'created') => entry(when, 'begin', '', { reason })

function record(entries: WorkRecordEntry[], more: Partial<BookWorkRecord> = {}): BookWorkRecord {
  return { check: { entries: entries.length, intact: true, broken_at: null }, entries, head: null, ...more }
}

test('the tests run in a zone whose offset changes inside their data', () => {
  expect(new Date('2026-03-08T06:00:00.000Z').getTimezoneOffset()).toBe(300)
  expect(new Date('2026-03-08T08:00:00.000Z').getTimezoneOffset()).toBe(240)
  expect(new Date('2026-11-01T07:00:00.000Z').getTimezoneOffset()).toBe(300)
})

describe('the texts of amounts, dates and times', () => {
  test.each([
    [0, '0'],
    [2, '0'],
    [3, '1'],
    [593, '99'],
    [597, '100'],
    [599, '100'],
    [600, '100'],
    [629, '110'],
    [1_234_567, '205,760'],
  ])('words(%d) is %s', (characters, text) => {
    expect(words(characters)).toBe(text)
  })

  test.each([
    ['2026-03-05T17:00:00.000Z', '2026-03-05', 'Mar 5, 2026'],
    ['2026-09-05T03:59:00.000Z', '2026-09-04', 'Sep 4, 2026'],
    ['2026-09-05T04:00:00.000Z', '2026-09-05', 'Sep 5, 2026'],
    ['2026-01-01T04:59:00.000Z', '2025-12-31', 'Dec 31, 2025'],
    // 8 March: midnight is still EST (05:00 UTC), the next midnight EDT (04:00 UTC).
    ['2026-03-08T04:59:00.000Z', '2026-03-07', 'Mar 7, 2026'],
    ['2026-03-08T05:00:00.000Z', '2026-03-08', 'Mar 8, 2026'],
    ['2026-03-09T03:59:00.000Z', '2026-03-08', 'Mar 8, 2026'],
    ['2026-03-09T04:00:00.000Z', '2026-03-09', 'Mar 9, 2026'],
  ])('%s is the local day %s (%s)', (iso, key, long) => {
    expect(dayKey(new Date(iso))).toBe(key)
    expect(longDate(new Date(iso))).toBe(long)
  })

  test.each([
    ['2026-03-08T17:00:00.000Z', '2026-03-08T05:00:00.000Z'],
    ['2026-03-09T03:59:00.000Z', '2026-03-08T05:00:00.000Z'],
    ['2026-03-09T04:00:00.000Z', '2026-03-09T04:00:00.000Z'],
    ['2026-11-01T12:00:00.000Z', '2026-11-01T04:00:00.000Z'],
    ['2026-11-02T04:59:00.000Z', '2026-11-01T04:00:00.000Z'],
  ])('the day of %s starts at %s', (iso, midnight) => {
    expect(dayStart(new Date(iso)).toISOString()).toBe(midnight)
  })

  test.each([
    [local(2026, 3, 5, 0, 30), local(2026, 3, 5, 12, 0), '12:30 am–12:00 pm'],
    [local(2026, 3, 5, 9, 5), local(2026, 3, 5, 9, 5), '9:05 am'],
    [local(2026, 3, 5, 9, 5), local(2026, 3, 5, 11, 40), '9:05–11:40 am'],
    [local(2026, 3, 5, 11, 40), local(2026, 3, 5, 13, 5), '11:40 am–1:05 pm'],
    [local(2026, 3, 5, 12, 0), local(2026, 3, 5, 23, 59), '12:00–11:59 pm'],
    // The same minute an hour apart: one clock text but two halves.
    [local(2026, 3, 5, 9, 5), local(2026, 3, 5, 21, 5), '9:05 am–9:05 pm'],
    // Twenty minutes across the clocks going forward, and back.
    [new Date('2026-03-08T06:50:00.000Z'), new Date('2026-03-08T07:10:00.000Z'), '1:50–3:10 am'],
    [new Date('2026-11-01T05:50:00.000Z'), new Date('2026-11-01T06:10:00.000Z'), '1:50–1:10 am'],
  ])('timeSpan(%s, %s) is %s', (from, to, text) => {
    expect(timeSpan(from, to)).toBe(text)
  })
})

describe('what an entry counts as', () => {
  test.each([
    ['edit', 'story/sentence', true],
    ['remove', 'cast/c1/wantsMost', true],
    ['edit', 'notes/n1/body', true],
    ['edit', 'cast/c1/title', true],
    ['edit', 'notes/n1/title', false],
    ['edit', 'cast/c1/id', false],
    ['edit', 'notes/n1/kind', false],
    ['edit', 'notes/n1/linkedCardId', false],
    ['edit', 'mood/m1/image', false],
    ['edit', 'mood/m1/position', false],
    ['edit', 'cast/c1/pinnedToCompanion', false],
    ['edit', 'playlist/url', false],
    ['edit', 'binderStyle', false],
    ['edit', 'wipNumber', false],
    ['remove', 'formatVersion', false],
    ['picture+', 'p1', false],
    ['paste', '', false],
    ['tally', '', false],
    ['begin', '', false],
  ])('%s %s counts as writing: %s', (kind, path, writing) => {
    expect(countsAsWriting(entry(at(2026, 3, 5), kind, path))).toBe(writing)
  })

  const noteKinds = new Map([
    ['syn', 'synopsis'],
    ['out', 'outline'],
    ['q', 'open_questions'],
    ['th', 'thoughts'],
    ['en', 'entry'],
    ['ch', 'character'],
    ['chs', 'characters'],
    ['pl', 'place'],
    ['se', 'setting'],
    ['own', 'my own kind'],
    ['proto', 'constructor'],
  ])
  test.each([
    ['edit', 'story/sentence', 'Story'],
    ['edit', 'cast/c1/name', 'Cast'],
    ['remove', 'world/w1/description', 'World'],
    ['edit', 'mood/m1/caption', 'Mood'],
    ['edit', 'playlist/label', 'Mood'],
    ['picture+', 'p1', 'Pictures'],
    ['picture-', 'story/sentence', 'Pictures'],
    ['edit', 'ostrel', 'Ostrel'],
    ['edit', 'workingTitle', 'Title'],
    ['edit', 'author', 'Title'],
    ['edit', 'notes/syn/body', 'Synopsis'],
    ['edit', 'notes/out/body', 'Outline'],
    ['edit', 'notes/q/body', 'Open questions'],
    ['edit', 'notes/th/body', 'Thoughts'],
    ['edit', 'notes/en/body', 'Thoughts'],
    ['edit', 'notes/ch/body', 'Cast notes'],
    ['edit', 'notes/chs/body', 'Cast notes'],
    ['edit', 'notes/pl/body', 'World notes'],
    ['edit', 'notes/se/body', 'World notes'],
    ['edit', 'notes/own/body', 'Notes'],
    ['edit', 'notes/proto/body', 'Notes'],
    ['edit', 'notes/deleted/body', 'Notes'],
    ['edit', 'notes/toString/body', 'Notes'],
    ['remove', 'notes', 'Notes'],
    ['edit', 'storybook/sentence', null],
    ['edit', 'images/p1', null],
    ['edit', 'constructor', null],
    ['edit', '', null],
  ])('%s %s is in the section %s', (kind, path, label) => {
    expect(sectionLabel(entry(at(2026, 3, 5), kind, path), noteKinds)).toBe(label)
  })
})

describe('moves within one save', () => {
  const when = at(2026, 3, 5)
  // Each case: the save's entries as [path, added, removed], and the
  // positions marked as moves.
  test.each<[string, [string, number, number][], number[]]>([
    ['500 out, 480 in elsewhere', [['notes/a/body', 0, 500], ['story/paragraph', 480, 0]], [0, 1]],
    ['500 out, 470 in (30 > 25)', [['notes/a/body', 0, 500], ['story/paragraph', 470, 0]], []],
    ['500 out, 475 in (the tolerance itself)', [['notes/a/body', 0, 500], ['story/paragraph', 475, 0]], [0, 1]],
    ['500 out, 525 in', [['notes/a/body', 0, 500], ['story/paragraph', 525, 0]], [0, 1]],
    ['500 out, 526 in', [['notes/a/body', 0, 500], ['story/paragraph', 526, 0]], []],
    ['the same path', [['notes/a/body', 0, 500], ['notes/a/body', 500, 0]], []],
    ['199 out', [['notes/a/body', 0, 199], ['story/paragraph', 199, 0]], []],
    ['200 out', [['notes/a/body', 0, 200], ['story/paragraph', 200, 0]], [0, 1]],
    ['the first fit in record order, not the closest', [['a', 0, 500], ['b', 490, 0], ['c', 500, 0]], [0, 1]],
    ['the largest removal chooses first', [['b', 0, 980], ['a', 0, 1000], ['c', 990, 0]], [1, 2]],
    ['a partner is taken once', [['a', 0, 500], ['b', 0, 500], ['c', 500, 0]], [0, 2]],
    ['the next removal takes the next fit', [['a', 0, 500], ['b', 0, 500], ['c', 500, 0], ['d', 510, 0]], [0, 1, 2, 3]],
    // b is a's partner and still finds its own for its 700 removed.
    ['a partner seeks its own', [['a', 0, 1000], ['b', 1000, 700], ['c', 700, 0]], [0, 1, 2]],
    ['a removal paired already is no partner', [['a', 500, 1000], ['b', 1000, 0], ['c', 0, 500]], [0, 1]],
    ['a partner passed over for its path is there for the next', [['p', 0, 500], ['p', 500, 0], ['q', 0, 500]], [1, 2]],
    ['an entry is not its own partner', [['a', 500, 500]], []],
    ['a save without a large removal', [['a', 500, 100], ['b', 100, 0]], []],
  ])('%s', (_, sides, moved) => {
    const save = sides.map(([path, added, removed]) => edit(when, path, added, removed))
    // The same save again with twenty small additions that pair with nothing.
    const larger = [...save, ...Array.from({ length: 20 }, (_, i) => edit(when, `cast/c${i}/name`, 3 + i, 0))]
    for (const entries of [save, larger]) {
      const found = findRearrangements(entries)
      expect(entries.flatMap((e, i) => (found.has(e) ? [i] : []))).toEqual(moved)
    }
  })

  // The pairing read literally: every removal, largest first, looks through
  // the whole save in record order.
  function literalMoves(save: WorkRecordEntry[]): number[] {
    const marked = save.map(() => false)
    const starters = save.map((_, i) => i).filter((i) => save[i].removed >= 200)
    starters.sort((a, b) => save[b].removed - save[a].removed || a - b)
    for (const s of starters) {
      const r = save[s].removed
      const p = save.findIndex(
        (e, i) => !marked[i] && i !== s && e.path !== save[s].path && e.added > 0 && Math.abs(e.added - r) * 20 <= r,
      )
      if (p >= 0) marked[p] = marked[s] = true
    }
    return marked.flatMap((m, i) => (m ? [i] : []))
  }

  test('large saves pair as the literal reading does', () => {
    let seed = 7
    const next = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31
      return seed % n
    }
    for (let round = 0; round < 300; round++) {
      const size = 1 + next(60)
      const save = Array.from({ length: size }, () => {
        const added = next(3) === 0 ? 0 : 180 + next(80)
        const removed = next(2) === 0 ? 0 : 180 + next(80)
        return edit(when, `p${next(12)}`, added, removed)
      })
      const found = findRearrangements(save)
      expect(save.flatMap((e, i) => (found.has(e) ? [i] : []))).toEqual(literalMoves(save))
    }
  })
})

describe('summarize', () => {
  test.each<[string, BookWorkRecord, string | null]>([
    [
      'an empty history with a head',
      {
        check: { entries: 0, intact: true, broken_at: null },
        entries: [],
        head: '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef',
      },
      '0123 4567 89AB CDEF 0123 4567',
    ],
    // An older book, exactly as book_work_record answers for it.
    [
      'a book with no history',
      JSON.parse('{"check":{"entries":0,"intact":true,"broken_at":null},"entries":[],"head":null}'),
      null,
    ],
  ])('%s gives nothing but the record id', (_, input, recordId) => {
    expect(summarize(input)).toEqual({
      started: null,
      lastWorked: null,
      recordSince: null,
      daysWorked: 0,
      sessions: 0,
      saves: 0,
      added: 0,
      removed: 0,
      typed: 0,
      pasted: 0,
      atOnce: 0,
      pastesSince: null,
      days: [],
      months: [],
      milestones: [],
      intact: true,
      brokenAt: null,
      recordId,
    })
  })

  test('a new book: begun, pastes counted from its creation, not yet worked on', () => {
    // The three records of a creation as book_work_record hands them over.
    const created = '2026-03-01T09:00:00.000Z'
    const input: BookWorkRecord = JSON.parse(
      `{"check":{"entries":3,"intact":true,"broken_at":null},"entries":[` +
        `{"at":"${created}","kind":"begin","path":"","added":0,"removed":0,"characters":0,"reason":"created"},` +
        `{"at":"${created}","kind":"pastes","path":"","added":0,"removed":0,"characters":0,"reason":null},` +
        `{"at":"${created}","kind":"tally","path":"","added":0,"removed":0,"characters":4,"reason":null}` +
        `],"head":"${'e'.repeat(64)}"}`,
    )
    const summary = summarize(input)
    expect(summary).toMatchObject({
      started: new Date(created),
      lastWorked: null,
      recordSince: null,
      pastesSince: new Date(created),
      daysWorked: 0,
      saves: 0,
      sessions: 0,
      days: [],
      months: [],
      milestones: [{ label: 'Record began', at: new Date(created) }],
      recordId: 'EEEE EEEE EEEE EEEE EEEE EEEE',
    })
  })

  test.each([
    ['not a time at all', 'yesterday'],
    ['empty', ''],
    ['a bare number', '1'],
    ['a date a lenient parser would take', 'Mar 5 2026'],
    ['a date without a time', '2026-03-05'],
    ['a day the month does not have', '2026-02-29T15:00:00.000Z'],
    ['an hour past the day', '2026-03-05T24:00:00.000Z'],
    ['a letter among the digits', '2026-03-05T1a:00:00.000Z'],
    ['a sign among the digits', '2026-03-05T-1:00:00.000Z'],
    ['an offset out of range', '2026-03-05T12:00:00+24:00'],
    ['spaces around it', ' 2026-03-05T12:00:00.000Z'],
  ])('an entry whose at is %s is ignored, also for milestones (%j)', (_, bad) => {
    const input = record([
      begin(bad),
      entry(bad, 'pastes'),
      edit(bad, 'story/sentence', 900),
      paste(bad, 900),
      edit(at(2026, 3, 6, 10), 'cast/c1/wantsMost', 60),
    ])
    const summary = summarize(input)
    expect(summary).toMatchObject({
      started: local(2026, 3, 6, 10),
      pastesSince: null,
      saves: 1,
      added: 60,
      typed: 60,
      milestones: [],
    })
    expect(summary.days.map((day) => day.where)).toEqual([['Cast']])
  })

  test('entries of the wrong shape are passed over, members of the wrong type read as empty', () => {
    const when = at(2026, 3, 5, 10)
    const input = JSON.parse(
      JSON.stringify({
        check: { entries: 7, intact: true, broken_at: null },
        entries: [
          null,
          5,
          'edit',
          { at: 5, kind: 'edit', path: 'story/sentence', added: 40 },
          { at: when, kind: 7, path: 'story/sentence', added: 40 },
          { at: when, kind: 'edit', path: null, added: 30, removed: '9' },
          // eslint-disable-next-line no-loss-of-precision -- a number too large to hold, as a file may store one
          { at: when, kind: 'edit', path: 'cast/c1/name', added: 20, removed: 1.5e400 },
        ],
        head: 12,
      }),
    )
    const summary = summarize(input)
    expect(summary).toMatchObject({ saves: 1, added: 50, removed: 0, recordId: null })
    expect(summary.days.map((day) => day.where)).toEqual([['Cast']])
  })

  test('times with an offset or without a zone are read as ISO 8601 says', () => {
    const summary = summarize(
      record([
        edit('2026-03-05T12:00:00+02:00', 'story/sentence', 10),
        edit('2026-03-05T12:00', 'story/sentence', 10),
        edit('2026-03-05T12:00:00.5Z', 'story/sentence', 10),
      ]),
    )
    expect(summary.days.map((day) => [day.first.toISOString(), day.last.toISOString()])).toEqual([
      ['2026-03-05T10:00:00.000Z', '2026-03-05T17:00:00.000Z'],
    ])
    expect(summary.saves).toBe(3)
  })

  test('a save of edits that are not writing counts as a save, sitting, session and day', () => {
    const when = at(2026, 3, 5, 10)
    const summary = summarize(
      record([edit(when, 'cast/c1/position', 1), edit(when, 'binderStyle', 7), edit(when, 'notes/n1/title', 40)]),
    )
    expect(summary).toMatchObject({ daysWorked: 1, sessions: 1, saves: 1, added: 0, removed: 0, typed: 0 })
    expect(summary.days).toMatchObject([{ sittings: 1, saves: 1, added: 0, removed: 0, typed: 0, where: [] }])
  })

  test.each([
    [500, 480, 0, 0],
    [500, 470, 470, 500],
    [200, 190, 0, 0],
    [200, 189, 189, 200],
  ])('a note body losing %d while the story gains %d adds %d and removes %d', (lost, gained, added, removed) => {
    const when = at(2026, 3, 5, 10)
    const summary = summarize(
      record([remove(when, 'notes/syn/body', lost), edit(when, 'story/paragraph', gained)]),
      new Map([['syn', 'synopsis']]),
    )
    expect(summary.days).toMatchObject([{ added, removed, where: ['Story', 'Synopsis'] }])
    expect([summary.added, summary.removed]).toEqual([added, removed])
  })

  // Each case: the saves' local times as [month, day, hour, minute] and the
  // expected sessions and days as [day key, sittings, saves].
  test.each<[string, [number, number, number, number][], number, [string, number, number][]]>([
    ['29 minutes apart', [[3, 5, 10, 0], [3, 5, 10, 29]], 1, [['2026-03-05', 1, 2]]],
    ['exactly 30 minutes apart', [[3, 5, 10, 0], [3, 5, 10, 30]], 1, [['2026-03-05', 1, 2]]],
    ['31 minutes apart', [[3, 5, 10, 0], [3, 5, 10, 31]], 2, [['2026-03-05', 2, 2]]],
    ['over midnight', [[3, 5, 23, 50], [3, 6, 0, 10]], 1, [['2026-03-05', 1, 1], ['2026-03-06', 1, 1]]],
    [
      'over midnight before the clocks go forward',
      [[3, 7, 23, 50], [3, 8, 0, 10], [3, 8, 0, 35]],
      1,
      [['2026-03-07', 1, 1], ['2026-03-08', 1, 2]],
    ],
    [
      'over midnight after the clocks went forward',
      [[3, 8, 23, 50], [3, 9, 0, 10]],
      1,
      [['2026-03-08', 1, 1], ['2026-03-09', 1, 1]],
    ],
    [
      'over midnight after the clocks went back',
      [[11, 1, 23, 50], [11, 2, 0, 10]],
      1,
      [['2026-11-01', 1, 1], ['2026-11-02', 1, 1]],
    ],
    // 1:50 EST to 3:10 EDT is twenty minutes.
    ['across the hour the clocks skip', [[3, 8, 1, 50], [3, 8, 3, 10]], 1, [['2026-03-08', 1, 2]]],
    [
      'a day apart, in two sittings',
      [[3, 5, 9, 0], [3, 5, 14, 0], [3, 6, 9, 0]],
      3,
      [['2026-03-05', 2, 2], ['2026-03-06', 1, 1]],
    ],
  ])('saves %s', (_, times, sessions, days) => {
    const input = record(times.map(([mo, d, h, mi]) => edit(at(2026, mo, d, h, mi), 'story/sentence', 5)))
    const summary = summarize(input)
    expect(summary.sessions).toBe(sessions)
    expect(summary.days.map((day) => [dayKey(day.day), day.sittings, day.saves])).toEqual(days)
    expect(summary.daysWorked).toBe(days.length)
  })

  test('a sitting as the clocks go back is one sitting, from its first save to its last', () => {
    // 1:50 EDT, then twenty minutes later 1:10 EST.
    const summary = summarize(
      record([edit('2026-11-01T05:50:00.000Z', 'story/sentence', 5), edit('2026-11-01T06:10:00.000Z', 'story/sentence', 5)]),
    )
    expect(summary.sessions).toBe(1)
    expect(summary.days).toMatchObject([
      {
        day: new Date('2026-11-01T04:00:00.000Z'),
        first: new Date('2026-11-01T05:50:00.000Z'),
        last: new Date('2026-11-01T06:10:00.000Z'),
        sittings: 1,
      },
    ])
  })

  test('a save is every work entry sharing one at text, in time order', () => {
    const morning = at(2026, 3, 5, 9)
    const evening = at(2026, 3, 5, 20)
    const summary = summarize(
      record([
        edit(evening, 'story/sentence', 10),
        edit(morning, 'cast/c1/name', 20),
        entry(morning, 'picture+', 'p1'),
        edit(evening, 'notes/n1/body', 30),
        // The same instant written differently is another save.
        edit(morning.replace('.000Z', 'Z'), 'world/w1/name', 40),
      ]),
    )
    expect(summary.saves).toBe(3)
    expect(summary.days).toMatchObject([
      {
        first: new Date(morning),
        last: new Date(evening),
        saves: 3,
        sittings: 2,
        added: 100,
        where: ['Story', 'Cast', 'World', 'Pictures', 'Notes'],
      },
    ])
    expect(summary.started).toEqual(new Date(morning))
    expect(summary.lastWorked).toEqual(new Date(evening))
  })

  test.each<[string, WorkRecordEntry[], { typed: number; pasted: number; atOnce: number; counted: boolean }]>([
    [
      '400 before pastes are counted',
      [edit(at(2026, 3, 5, 10), 'story/sentence', 400)],
      { typed: 0, pasted: 0, atOnce: 400, counted: false },
    ],
    [
      '399 before pastes are counted',
      [edit(at(2026, 3, 5, 10), 'story/sentence', 399)],
      { typed: 399, pasted: 0, atOnce: 0, counted: false },
    ],
    [
      '300 added with 500 pasted',
      [entry(at(2026, 3, 5, 9), 'pastes'), edit(at(2026, 3, 5, 10), 'story/sentence', 300), paste(at(2026, 3, 5, 10), 500)],
      { typed: 0, pasted: 300, atOnce: 0, counted: true },
    ],
    [
      '900 added with 500 pasted, in the save that starts the counting',
      [entry(at(2026, 3, 5, 10), 'pastes'), edit(at(2026, 3, 5, 10), 'story/sentence', 900), paste(at(2026, 3, 5, 10), 500)],
      { typed: 400, pasted: 500, atOnce: 0, counted: true },
    ],
    [
      'a paste count below zero',
      [
        entry(at(2026, 3, 5, 9), 'pastes'),
        edit(at(2026, 3, 5, 10), 'story/sentence', 300),
        paste(at(2026, 3, 5, 10), 100),
        paste(at(2026, 3, 5, 10), -50),
      ],
      { typed: 200, pasted: 100, atOnce: 0, counted: true },
    ],
    [
      'a paste recorded before the edits of its save',
      [entry(at(2026, 3, 5, 9), 'pastes'), paste(at(2026, 3, 5, 10), 200), edit(at(2026, 3, 5, 10), 'story/sentence', 300)],
      { typed: 100, pasted: 200, atOnce: 0, counted: true },
    ],
    [
      'a paste of a moment without work',
      [entry(at(2026, 3, 5, 9), 'pastes'), paste(at(2026, 3, 5, 9, 30), 500), edit(at(2026, 3, 5, 10), 'story/sentence', 300)],
      { typed: 300, pasted: 0, atOnce: 0, counted: true },
    ],
    [
      'counting that starts in the middle of the day',
      [
        edit(at(2026, 3, 5, 9), 'story/sentence', 450),
        edit(at(2026, 3, 5, 9, 10), 'story/sentence', 30),
        entry(at(2026, 3, 5, 11), 'pastes'),
        edit(at(2026, 3, 5, 12), 'story/sentence', 800),
        paste(at(2026, 3, 5, 12), 700),
      ],
      { typed: 130, pasted: 700, atOnce: 450, counted: false },
    ],
  ])('%s', (_, entries, day) => {
    const summary = summarize(record(entries))
    expect(summary.days).toMatchObject([day])
    expect({ typed: summary.typed, pasted: summary.pasted, atOnce: summary.atOnce }).toEqual({
      typed: day.typed,
      pasted: day.pasted,
      atOnce: day.atOnce,
    })
  })

  // A day's score is added + removed + saves: one save adding score − 1, on
  // consecutive days from 6 March, across the change of the clocks.
  test.each([
    [[10], [1]],
    [[10, 20, 30, 40], [1, 1, 2, 3]],
    [[10, 20, 30, 40, 50], [1, 1, 2, 3, 4]],
    [[40, 10, 50, 30, 20], [3, 1, 4, 2, 1]],
    [[7, 7, 7, 7], [1, 1, 1, 1]],
  ])('days scoring %j have the levels %j', (scores, levels) => {
    const input = record(scores.map((score, i) => edit(at(2026, 3, 6 + i, 23, 30), 'story/sentence', score - 1)))
    expect(summarize(input).days.map((day) => day.level)).toEqual(levels)
  })

  test.each<[string, string, string, [number, number][]]>([
    ['15 January to 2 March', at(2026, 1, 15), at(2026, 3, 2), [[2026, 0], [2026, 1], [2026, 2]]],
    ['15 December to 2 January', at(2025, 12, 15), at(2026, 1, 2), [[2025, 11], [2026, 0]]],
    ['within one month', at(2026, 3, 2, 9), at(2026, 3, 2, 10), [[2026, 2]]],
    // 04:30 UTC on 1 March is still 28 February in New York.
    ['to the last evening of February', at(2026, 1, 15), '2026-03-01T04:30:00.000Z', [[2026, 0], [2026, 1]]],
    ['to the first minutes of March', at(2026, 1, 15), '2026-03-01T05:30:00.000Z', [[2026, 0], [2026, 1], [2026, 2]]],
  ])('worked from %s gives its months', (_, from, to, months) => {
    const input = record([begin(from), edit(to, 'story/sentence', 5)])
    expect(summarize(input).months).toEqual(months.map(([year, month]) => ({ year, month })))
  })

  test('the months start with the first save when the record has no begin', () => {
    const input = record([edit(at(2026, 1, 15), 'story/sentence', 5), edit(at(2026, 2, 2), 'story/sentence', 5)])
    expect(summarize(input)).toMatchObject({
      started: local(2026, 1, 15),
      months: [
        { year: 2026, month: 0 },
        { year: 2026, month: 1 },
      ],
    })
  })

  test('milestones: the first edit that adds to each, in time order', () => {
    const noteKinds = new Map([
      ['o1', 'outline'],
      ['j1', 'entry'],
      ['s1', 'synopsis'],
    ])
    const day = (d: number) => at(2026, 3, d, 10)
    const input = record([
      begin(day(1)),
      edit(day(2), 'ostrel', 0), // adds nothing
      remove(day(3), 'story/sentence', 50), // not an edit
      edit(day(4), 'cast/c1/name/first', 20), // not three segments
      edit(day(5), 'notes/s1/body', 30), // a synopsis
      edit(day(6), 'notes/gone/body', 30), // a note id without a kind
      edit(day(7), 'mood/m1/image', 1), // not writing, still a milestone
      edit(day(8), 'world/w1/name', 12),
      edit(day(9), 'story/paragraph', 480), // a move, still a milestone
      remove(day(9), 'notes/s1/body', 500),
      edit(day(10), 'notes/j1/body', 40),
      edit(day(11), 'story/sentence', 60),
      edit(day(12), 'cast/c1/name', 9),
      edit(day(13), 'notes/o1/body', 300),
      edit(day(14), 'ostrel', 12),
      edit(day(15), 'story/sentence', 70), // the second one
    ])
    expect(summarize(input, noteKinds).milestones).toEqual([
      { label: 'Record began', at: new Date(day(1)) },
      { label: 'First mood picture', at: new Date(day(7)) },
      { label: 'First place in the world', at: new Date(day(8)) },
      { label: 'Story in a paragraph', at: new Date(day(9)) },
      { label: 'First journal entry', at: new Date(day(10)) },
      { label: 'Story in a sentence', at: new Date(day(11)) },
      { label: 'First person in the cast', at: new Date(day(12)) },
      { label: 'Outline started', at: new Date(day(13)) },
      { label: 'Ostrel chosen', at: new Date(day(14)) },
    ])
  })

  test('milestones at one time keep the table order, after the record began', () => {
    const when = at(2026, 3, 1, 10)
    const input = record([
      edit(when, 'mood/m1/caption', 5),
      edit(when, 'story/sentence', 5),
      begin(when),
      edit(when, 'ostrel', 5),
    ])
    expect(summarize(input).milestones.map((m) => m.label)).toEqual([
      'Record began',
      'Ostrel chosen',
      'Story in a sentence',
      'First mood picture',
    ])
  })

  test('a note missing from the note kinds is "Notes" and starts no outline or journal', () => {
    const input = record([edit(at(2026, 3, 5), 'notes/n9/body', 300)])
    const summary = summarize(input, new Map([['n1', 'outline']]))
    expect(summary.days.map((day) => day.where)).toEqual([['Notes']])
    expect(summary.milestones).toEqual([])
  })

  test.each([
    ['history added to an existing book', true],
    ['created', false],
    ['', false],
    [null, false],
  ])('a begin with the reason %j sets the record-since date: %s', (reason, since) => {
    const started = at(2026, 3, 5, 10)
    const summary = summarize(record([begin(started, reason), edit(at(2026, 3, 6), 'story/sentence', 5)]))
    expect(summary.recordSince).toEqual(since ? new Date(started) : null)
    expect(summary.started).toEqual(new Date(started))
  })

  test('only the first begin is the begin entry', () => {
    const first = at(2026, 3, 5, 10)
    const summary = summarize(
      record([begin(first), begin(at(2026, 3, 6), 'history added to an existing book'), edit(at(2026, 3, 7), 'ostrel', 5)]),
    )
    expect(summary).toMatchObject({ started: new Date(first), recordSince: null })
    expect(summary.milestones.map((m) => m.label)).toEqual(['Record began', 'Ostrel chosen'])
  })

  test.each([
    ['0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef', '0123 4567 89AB CDEF 0123 4567'],
    ['abcdef', 'ABCD EF'],
    ['abcd', 'ABCD'],
    ['abcd0', 'ABCD 0'],
    ['', null],
    [null, null],
  ])('the head %j is the record id %j', (head, recordId) => {
    expect(summarize(record([], { head })).recordId).toBe(recordId)
  })

  test('an altered history is summarized whole and reported as broken where the check found it', () => {
    const entries = Array.from({ length: 20 }, (_, i) => edit(at(2026, 3, 1 + i), 'story/sentence', 10))
    const summary = summarize(record(entries, { check: { entries: 20, intact: false, broken_at: 5 } }))
    expect(summary).toMatchObject({ intact: false, brokenAt: 5, daysWorked: 20, saves: 20, added: 200 })
  })

  test('neither input is changed', () => {
    const freeze = <T>(value: T): T => {
      if (value && typeof value === 'object') Object.values(value).forEach(freeze)
      return Object.freeze(value)
    }
    const input = freeze(
      record([
        edit(at(2026, 3, 6), 'notes/n1/body', 500),
        remove(at(2026, 3, 6), 'story/sentence', 500),
        edit(at(2026, 3, 5), 'story/sentence', 5),
        begin(at(2026, 3, 4)),
      ]),
    )
    const noteKinds = new Map([['n1', 'outline']])
    const copy = JSON.stringify(input)
    const first = summarize(input, noteKinds)
    expect(JSON.stringify(input)).toBe(copy)
    expect([...noteKinds]).toEqual([['n1', 'outline']])
    expect(summarize(input, noteKinds)).toEqual(first)
  })
})
