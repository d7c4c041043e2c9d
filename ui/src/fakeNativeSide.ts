// A stand-in for the native side, for the page's unit tests: each command
// answered from a table (one not in it fails as the native side answers an
// unknown command), every call recorded, and the events the page listens
// for sent at will.
export type Answers = Record<string, (args: Record<string, unknown>) => unknown>

export function fakeNativeSide(answers: Answers) {
  const calls: [command: string, args: Record<string, unknown>][] = []
  const handlers = new Map<string, (payload: unknown) => void>()
  window.__VELLOQUINE__ = {
    invoke: async (command: string, args?: unknown) => {
      const given = (args ?? {}) as Record<string, unknown>
      calls.push([command, given])
      const answer = answers[command]
      if (!answer) throw `Command ${command} not found`
      return answer(given)
    },
    listen: async (event: string, handler: (payload: unknown) => void) => {
      handlers.set(event, handler)
      return () => void handlers.delete(event)
    },
  }
  return { calls, handlers, send: (event: string, payload: unknown) => handlers.get(event)?.(payload) }
}
