import { afterEach, beforeEach, expect, it, vi } from 'vitest'

import { restingCall } from './restingCall'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

// Requests at the given times (ms); gives the times of the calls.
function callsFor(requests: number[], until: number, cancelAt?: number): number[] {
  const calls: number[] = []
  const start = Date.now()
  const resting = restingCall(() => calls.push(Date.now() - start), 250, 1000)
  for (let at = 0; at <= until; at += 10) {
    if (requests.includes(at)) resting.request()
    if (at === cancelAt) resting.cancel()
    vi.advanceTimersByTime(10)
  }
  return calls
}

it.each([
  ['one request', [0], [250]],
  ['requests that rest', [0, 100, 200], [450]],
  ['requests every 10 ms until 1490 ms', Array.from({ length: 150 }, (_, i) => i * 10), [1000, 1740]],
  ['a request after a call', [0, 600], [250, 850]],
])('%s: calls at %j', (_case, requests, calls) => {
  expect(callsFor(requests, 2200)).toEqual(calls)
})

it('calls nothing once cancelled', () => {
  expect(callsFor([0, 100], 2200, 200)).toEqual([])
})
