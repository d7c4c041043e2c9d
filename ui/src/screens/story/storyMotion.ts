// How the story screen moves: the rail marker's ease, and how long the
// nutshell lags behind the typing.
import { restingWait } from '../../restingCall'

// The rail marker's ease-in-out over the move's progress p (0 to 1).
export function railEase(p: number): number {
  return p < 0.5 ? 2 * p * p : 1 - (2 - 2 * p) ** 2 / 2
}

// How long the nutshell waits before it takes a step's new text: until the
// typing has rested this long, and never longer than that much after its
// text first fell behind.
export const nutshellRestMs = 250
export const nutshellLongestMs = 1000

export function nutshellWait(staleSince: number, now: number): number {
  return restingWait(staleSince, now, nutshellRestMs, nutshellLongestMs)
}
