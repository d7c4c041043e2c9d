// A stand-in for the native side, for the page's unit tests: each command
// answered from a table (one not in it fails as the native side answers an
// unknown command), every call recorded, and the events the page listens
// for sent at will. Arguments and answers cross as JSON, as they do between
// the page and the program, so that neither side holds the other's objects.
export type Answer = (args: Record<string, unknown>) => unknown
export type Answers = Record<string, Answer>

type Handler = (payload: unknown) => unknown

const overJson = <T>(value: T): T => {
  const text = JSON.stringify({ value })
  return (JSON.parse(text) as { value: T }).value
}

export function fakeNativeSide(answers: Answers = {}) {
  const table: Answers = { ...answers }
  const calls: [command: string, args: Record<string, unknown>][] = []
  const listening: [event: string, handler: Handler][] = []
  window.__VELLOQUINE__ = {
    invoke: async (command: string, args?: unknown) => {
      const given = overJson((args ?? {}) as Record<string, unknown>)
      calls.push([command, given])
      const answer = table[command]
      if (!answer) throw `Command ${command} not found`
      return overJson(await answer(given))
    },
    listen: async (event: string, handler: Handler) => {
      const entry: [string, Handler] = [event, handler]
      listening.push(entry)
      return () => {
        const at = listening.indexOf(entry)
        if (at >= 0) listening.splice(at, 1)
      }
    },
  }
  const listeners = (event: string) => listening.filter(([name]) => name === event).map(([, handler]) => handler)
  return {
    // Each call as the native side received it, in order.
    calls,
    // The arguments of each call of `command`.
    sent: (command: string) => calls.filter(([name]) => name === command).map(([, args]) => args),
    // Answers `command` from now on with `reply` (which may wait on a
    // promise the test settles, or throw the error text).
    answer: (command: string, reply: Answer) => void (table[command] = reply),
    // The page's handlers now listening for `event`.
    listeners,
    // Sends `event` to each of them, as the program delivers it.
    send: (event: string, payload: unknown) => {
      for (const handler of listeners(event)) handler(payload)
    },
  }
}
