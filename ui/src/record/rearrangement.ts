// Moves: text taken out in one place and put back in another in the same
// save, which adds nothing to the day's writing.

import { countOf, textOf, type WorkRecordEntry } from './recordEntries'

// Only entries removing at least this much can be one side of a move, and the
// two sides may differ by at most a twentieth of what was removed.
export const rearrangementFloor = 200

// The entries of one save that are the two sides of a move: a large removal
// and an addition of about the same size elsewhere in the same save. Returns
// a mark per entry, or null when nothing can pair.
//
// Each removal, largest first, takes the earliest unmarked addition within
// the tolerance (|added − removed| ≤ removed / 20, in whole numbers).
export function moveMarks(group: readonly WorkRecordEntry[]): boolean[] | null {
  const n = group.length
  const starters: number[] = []
  let anyAdded = false
  for (let i = 0; i < n; i++) {
    if (countOf(group[i].removed) >= rearrangementFloor) starters.push(i)
    if (countOf(group[i].added) > 0) anyAdded = true
  }
  if (starters.length === 0 || !anyAdded) return null
  starters.sort((a, b) => countOf(group[b].removed) - countOf(group[a].removed) || a - b)
  const marks: boolean[] = new Array(n).fill(false)
  if (n > 16) return pairBySize(group, starters, marks)
  // A save of a few entries: look through them in record order.
  for (const starter of starters) {
    const amount = countOf(group[starter].removed)
    const path = textOf(group[starter].path)
    for (let i = 0; i < n; i++) {
      if (marks[i] || i === starter) continue
      const added = countOf(group[i].added)
      if (added > 0 && Math.abs(added - amount) * 20 <= amount && textOf(group[i].path) !== path) {
        marks[i] = marks[starter] = true
        break
      }
    }
  }
  return marks
}

// The same for a larger save: the additions sorted by size, under a tree of
// their earliest unmarked position, so that it pairs in n log n.
function pairBySize(group: readonly WorkRecordEntry[], starters: readonly number[], marks: boolean[]): boolean[] {
  const n = group.length
  const added = group.map((entry) => countOf(entry.added))
  const removed = group.map((entry) => countOf(entry.removed))
  const paths = group.map((entry) => textOf(entry.path))
  const candidates: number[] = []
  for (let i = 0; i < n; i++) if (added[i] > 0) candidates.push(i)
  candidates.sort((a, b) => added[a] - added[b] || a - b)
  const fits = (candidate: number, starter: number) =>
    candidate !== starter &&
    paths[candidate] !== paths[starter] &&
    Math.abs(added[candidate] - removed[starter]) * 20 <= removed[starter]

  const m = candidates.length
  let size = 1
  while (size < m) size *= 2
  // Node k holds the earliest entry index under it that can still be taken, or -1.
  const tree = new Int32Array(2 * size).fill(-1)
  const leafOf = new Int32Array(n).fill(-1)
  const earlier = (a: number, b: number) => (a < 0 ? b : b < 0 ? a : a < b ? a : b)
  for (let p = 0; p < m; p++) {
    tree[size + p] = candidates[p]
    leafOf[candidates[p]] = size + p
  }
  for (let k = size - 1; k >= 1; k--) tree[k] = earlier(tree[2 * k], tree[2 * k + 1])
  const setLeaf = (entry: number, value: number) => {
    let k = leafOf[entry]
    if (k < 0) return
    tree[k] = value
    for (k >>= 1; k >= 1; k >>= 1) tree[k] = earlier(tree[2 * k], tree[2 * k + 1])
  }
  const earliestIn = (from: number, to: number) => {
    let best = -1
    for (let lo = from + size, hi = to + size; lo < hi; lo >>= 1, hi >>= 1) {
      if (lo & 1) best = earlier(best, tree[lo++])
      if (hi & 1) best = earlier(best, tree[--hi])
    }
    return best
  }
  // First candidate position whose addition passes the test (which only ever
  // turns from false to true along the sorted additions).
  const firstWhere = (test: (amount: number) => boolean) => {
    let lo = 0
    let hi = m
    while (lo < hi) {
      const mid = (lo + hi) >> 1
      if (test(added[candidates[mid]])) hi = mid
      else lo = mid + 1
    }
    return lo
  }

  for (const starter of starters) {
    const amount = removed[starter]
    const from = firstWhere((a) => 20 * a >= 19 * amount)
    const to = firstWhere((a) => 20 * a > 21 * amount)
    const passed: number[] = []
    let partner = -1
    while (from < to) {
      const found = earliestIn(from, to)
      if (found < 0) break
      if (fits(found, starter)) {
        partner = found
        break
      }
      passed.push(found)
      setLeaf(found, -1)
    }
    for (const entry of passed) setLeaf(entry, entry)
    if (partner < 0) continue
    marks[partner] = true
    marks[starter] = true
    setLeaf(partner, -1)
    setLeaf(starter, -1)
  }
  return marks
}

export function findRearrangements(entries: readonly WorkRecordEntry[]): Set<WorkRecordEntry> {
  const marks = moveMarks(entries)
  const moves = new Set<WorkRecordEntry>()
  if (marks) for (let i = 0; i < entries.length; i++) if (marks[i]) moves.add(entries[i])
  return moves
}
