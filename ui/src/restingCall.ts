// Work that may follow a writer's typing a little behind, but never far
// behind: it waits until the typing has rested for a while, and no longer
// than a longest wait after it first fell behind.

// How long to wait now, for work behind since `since`, at `now` (ms).
export function restingWait(since: number, now: number, restMs: number, longestMs: number): number {
  return Math.max(0, Math.min(restMs, since + longestMs - now))
}

// Calls `call` once requests for it have rested for `restMs`, and at least
// once every `longestMs` while they go on.
export function restingCall(call: () => void, restMs: number, longestMs: number) {
  let timer: ReturnType<typeof setTimeout> | null = null
  let since: number | null = null
  const cancel = () => {
    if (timer !== null) clearTimeout(timer)
    timer = null
    since = null
  }
  const callNow = () => {
    cancel()
    call()
  }
  return {
    request() {
      const now = Date.now()
      since ??= now
      if (timer !== null) clearTimeout(timer)
      timer = setTimeout(callNow, restingWait(since, now, restMs, longestMs))
    },
    // Calls it now if a request waits.
    flush() {
      if (timer !== null) callNow()
    },
    cancel,
  }
}
