// What the page benchmarks print: medians, milliseconds, a result against
// its goal, and the machine's load while they ran.
import { loadavg } from 'node:os'

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  const middle = sorted.length >> 1
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2
}
export const ms = (value) => `${value.toFixed(1)} ms`
export const against = (value, goal) => `${(value / goal).toFixed(2)}x the goal`
export const load = () => loadavg().map((value) => value.toFixed(2)).join(' ')
// Takes "--name value" out of a script's arguments: the value, or null.
export function takeOption(args, name) {
  const at = args.indexOf(name)
  if (at < 0) return null
  const [value] = args.splice(at, 2).slice(1)
  return value
}
// Takes "--name" out of a script's arguments: whether it was there.
export function takeFlag(args, name) {
  const at = args.indexOf(name)
  if (at >= 0) args.splice(at, 1)
  return at >= 0
}
