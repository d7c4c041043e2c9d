// The page's way to the native side: the program's commands, the shell's
// own services and its events. The shell's start-up script provides
// window.__VELLOQUINE__; outside the program it is missing and nothing is
// invoked.

type Unlisten = () => void

interface ShellBridge {
  invoke(command: string, args?: unknown): Promise<unknown>
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>
}

declare global {
  interface Window {
    __VELLOQUINE__?: ShellBridge
  }
}

function bridge(): ShellBridge {
  const shell = window.__VELLOQUINE__
  if (!shell) throw new Error('VELLOQUINE is not running in its window')
  return shell
}

export function inNativeShell(): boolean {
  return window.__VELLOQUINE__ !== undefined
}

// Calls a command with its named arguments; rejects with the error text.
export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return bridge().invoke(command, args) as Promise<T>
}

// Calls one of the shell's own services, such as "window|destroy".
export function shellCall<T>(service: string, args: Record<string, unknown> = {}): Promise<T> {
  return bridge().invoke(`plugin:${service}`, args) as Promise<T>
}

export function listen<T>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  return bridge().listen(event, handler as (payload: unknown) => void)
}

// Runs `work` when the window is asked to close (its close button or
// File › Exit), then lets the window go, whatever the work's outcome.
export function onCloseRequested(work: () => Promise<unknown>): Promise<Unlisten> {
  return listen('close-requested', async () => {
    try {
      await work()
    } finally {
      await shellCall('window|destroy').catch(() => {})
    }
  })
}

// For an effect's clean-up: stops a listening that begins later, whichever
// comes first, the listening or the stop.
export function listening(begun: Promise<Unlisten>): () => void {
  let stop: Unlisten | null = null
  let gone = false
  void begun.then((unlisten) => {
    if (gone) unlisten()
    else stop = unlisten
  })
  return () => {
    gone = true
    stop?.()
  }
}
