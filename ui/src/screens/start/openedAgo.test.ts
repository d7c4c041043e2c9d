import { describe, expect, it } from 'vitest'

import { openedAgo } from './openedAgo'

const now = new Date(2026, 3, 15, 10, 0, 0)
const daysAgo = (days: number, hours = 0) => new Date(now.getTime() - days * 86_400_000 - hours * 3_600_000).toISOString()

describe('openedAgo', () => {
  it.each([
    ['a minute ago', new Date(now.getTime() - 60_000).toISOString(), 'opened today'],
    ['23 hours ago, on the previous calendar day', new Date(2026, 3, 14, 11, 0, 0).toISOString(), 'opened today'],
    ['in the future', daysAgo(-3), 'opened today'],
    ['24 hours ago', daysAgo(1), 'opened yesterday'],
    ['47 hours ago', daysAgo(1, 23), 'opened yesterday'],
    ['2 days ago', daysAgo(2), 'opened 2 days ago'],
    ['13 days ago', daysAgo(13, 23), 'opened 13 days ago'],
    ['14 days ago', daysAgo(14), 'opened 2 weeks ago'],
    // 24.5 / 7 = 3.5: halves round up.
    ['24 days ago', daysAgo(24), 'opened 3 weeks ago'],
    ['38 days ago', daysAgo(38), 'opened 5 weeks ago'],
    ['39 days ago', daysAgo(39), 'opened 6 weeks ago'],
    ['41 days ago', daysAgo(41, 23), 'opened 6 weeks ago'],
    ['unreadable', 'last Tuesday', ''],
    ['empty', '', ''],
  ])('%s', (_, openedAt, text) => {
    expect(openedAgo(openedAt, now)).toBe(text)
  })

  it('gives the long date from 42 days on', () => {
    const text = openedAgo(new Date(2026, 1, 20, 9, 30).toISOString(), now)
    if (new Intl.DateTimeFormat().resolvedOptions().locale === 'en-US') expect(text).toBe('opened February 20, 2026')
    else expect(text).toMatch(/^opened .*2026/)
    expect(openedAgo(daysAgo(42), now)).toMatch(/^opened .*2026$/)
  })
})
