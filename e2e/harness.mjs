// Drives the real program for the end-to-end tests: Xvfb for a display,
// WebKitWebDriver for the session, and velloquine-e2e as the browser, each
// suite in a home folder of its own.
import { execFileSync, spawn } from 'node:child_process'
import { chmodSync, mkdtempSync, rmSync, mkdirSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { after, before } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

const root = resolve(import.meta.dirname, '..')
export const buildDir = process.env.VELLOQUINE_BUILD ?? join(root, 'build')
export const program = join(buildDir, 'velloquine-e2e')
export const invokeTool = join(buildDir, 'velloquine-invoke')

// The test runner ends a file whose test has run out of time with SIGTERM,
// which would skip the 'exit' handlers below: the program, its driver and
// the display would live on, holding the output that CTest reads, and the
// run would wait for CTest's own limit. Ending on the signal runs them.
for (const [signal, number] of /** @type {const} */ ([['SIGTERM', 15], ['SIGINT', 2], ['SIGHUP', 1]])) {
  process.once(signal, () => process.exit(128 + number))
}

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer()
    server.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {import('node:net').AddressInfo} */ (server.address())
      server.close(() => done(port))
    })
    server.on('error', failed)
  })
}

// One Xvfb per screen size, started when first asked for.
const defaultScreen = '1600x1000'
const servers = new Map()
async function display(screen = defaultScreen) {
  if (process.env.DISPLAY) return process.env.DISPLAY
  if (!servers.has(screen)) {
    // The server takes the first display number no other server holds and
    // says which: suite files running side by side never share a display.
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen}x24`, '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    })
    process.on('exit', () => server.kill())
    const number = await new Promise((done, failed) => {
      let text = ''
      server.stdio[3].on('data', (chunk) => {
        text += chunk
        if (text.includes('\n')) done(text.trim())
      })
      server.on('error', failed)
      server.on('exit', (code) => failed(new Error(`Xvfb ended (${code}) before it named its display`)))
    })
    server.stdio[3].destroy()
    server.unref() // the display must not keep the test process alive
    servers.set(screen, { name: `:${number}`, server })
  }
  return servers.get(screen).name
}

// The display the program runs on (that of the given screen size).
export const displayName = (screen) => display(screen)

// A small window manager (openbox) on the test display, for the tests that
// read what a window manager does with the window: maximising, keeping on
// top. Only on a display of the harness's own.
const windowManagers = new Map()
async function startWindowManager(screen) {
  const xvfb = servers.get(screen)
  if (windowManagers.has(screen) || !xvfb) return
  // A window manager that ended before it took the display (as one can
  // when several suites start theirs at once) is started again.
  let windowManager = null
  const start = () => {
    windowManager = spawn('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: xvfb.name }, stdio: 'ignore' })
    windowManager.unref()
    windowManagers.set(screen, windowManager)
  }
  start()
  process.on('exit', () => windowManager.kill())
  // With the whole suite running and drawing in software, the window
  // manager can take more than a few seconds to come up.
  await until(
    'the window manager',
    () => {
      if (windowManager.exitCode !== null || windowManager.signalCode !== null) start()
      try {
        return /window id/.test(execFileSync('xprop', ['-display', xvfb.name, '-root', '_NET_SUPPORTING_WM_CHECK'], { encoding: 'utf8' }))
      } catch {
        return false
      }
    },
    300,
  )
}

// Whether the web view draws with accelerated compositing, as the program
// does on a machine with a graphics device: on when VELLOQUINE_E2E_COMPOSITING
// is "on", else off. The end-to-end build is told which (the program itself
// chooses from the machine's renderers; `compositing: 'machine'` leaves the
// choice to it, for benchmarks of what a writer's program does here).
export const compositingByDefault = process.env.VELLOQUINE_E2E_COMPOSITING === 'on'
const shaderCache = join(buildDir, 'e2e-shader-cache')

// Makes a script of the test's own the home's handler for the given MIME
// types (`field` is what the handler is given: %u a link, %f a file); it
// writes down each thing it is given, one a line, in the file returned.
export function catchOpened(home, what, mimeTypes, field) {
  const opened = join(home, 'opened.txt')
  const script = join(home, `catch-${what}`)
  const entry = `${what}-catcher.desktop`
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`)
  chmodSync(script, 0o755)
  mkdirSync(join(home, 'data', 'applications'), { recursive: true })
  writeFileSync(
    join(home, 'data', 'applications', entry),
    `[Desktop Entry]\nType=Application\nName=Catcher of ${what}s\nExec=${script} ${field}\nMimeType=${mimeTypes.join(';')};\nNoDisplay=true\n`,
  )
  writeFileSync(
    join(home, 'config', 'mimeapps.list'),
    `[Default Applications]\n${mimeTypes.map((type) => `${type}=${entry}\n`).join('')}`,
  )
  return opened
}

// The test's own handler for web links.
export const catchLinks = (home) => catchOpened(home, 'link', ['x-scheme-handler/http', 'x-scheme-handler/https'], '%u')

// A fresh home for one suite: HOME, the XDG folders and the books folder.
// `screen` is the size of the harness's display the program runs on.
/** @param {{ compositing?: boolean | 'machine', windowManager?: boolean, screen?: string }} [options] */
export function makeHome({ compositing = compositingByDefault, windowManager = false, screen = defaultScreen } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'velloquine-e2e-'))
  for (const folder of ['config', 'data', 'cache', 'Documents']) mkdirSync(join(home, folder), { recursive: true })
  return {
    home,
    compositing,
    windowManager,
    screen,
    env: {
      HOME: home,
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      GSETTINGS_BACKEND: 'memory',
      NO_AT_BRIDGE: '1',
      GTK_A11Y: 'none',
      // Drawing with the GPU (Mesa's software renderer under Xvfb) compiles
      // shaders, which takes seconds before the first picture shows. The
      // compiled ones are kept for every suite and run in one folder of the
      // build, as a writer's machine keeps them in its cache folder; not in
      // the home folder, which the web engine would still be writing to
      // while it is removed.
      ...(compositing ? { MESA_SHADER_CACHE_DIR: shaderCache } : { WEBKIT_DISABLE_COMPOSITING_MODE: '1' }),
    },
    // The web engine's processes may still be writing their caches for a
    // moment after the program is closed.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }),
  }
}

// How long one script in the page may run. It may take longer than
// WebDriver's 30 s on a loaded machine (pictures made and imported with the
// processor shared); the tests' own waits say how long is too long.
const scriptTimeoutMs = 180000

export const elementKey = 'element-6066-11e4-a52e-4f735466cecf'

class Session {
  constructor(base, id, driver) {
    this.base = base
    this.id = id
    this.driver = driver
  }

  // One WebDriver command. A browser that stops answering (stuck on its way
  // out, say) would keep the request, and the test, waiting for ever: the
  // request gives up a little after the longest script may run, and says
  // which command it was.
  async request(method, path, body) {
    let response
    try {
      response = await fetch(`${this.base}/session/${this.id}${path}`, {
        method,
        headers: { 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(scriptTimeoutMs + 10000),
      })
    } catch (error) {
      throw new Error(`WebDriver ${method} ${path}: ${error.message}`)
    }
    const answer = /** @type {any} */ (await response.json())
    if (answer.value && answer.value.error) throw new Error(`${answer.value.error}: ${answer.value.message}`)
    return answer.value
  }

  // The program's process, started by the driver; null once it has gone.
  programPid() {
    try {
      const pid = execFileSync('pgrep', ['-P', String(this.driver.pid), '-x', 'velloquine-e2e'], { encoding: 'utf8' })
      return Number(pid.trim().split('\n')[0]) || null
    } catch {
      return null
    }
  }

  // Runs `script` (a function body) in the page; it may await.
  run(script, ...args) {
    const body = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${script} })(...Array.from(arguments).slice(0, -1))
        .then((value) => done({ ok: value === undefined ? null : value }), (error) => done({ err: String(error && error.message !== undefined ? error.message : error) }));`
    return this.request('POST', '/execute/async', { script: body, args }).then((answer) => {
      if (answer && 'err' in answer) throw new PageError(answer.err)
      return answer.ok
    })
  }

  // A command or shell call from the page: resolves with its result or
  // rejects with the page's error text.
  invoke(command, args = {}) {
    return this.run('return await window.__VELLOQUINE__.invoke(args[0], args[1])', command, args)
  }

  // The first element that a CSS selector finds, as WebDriver names it.
  async find(selector) {
    const found = await this.request('POST', '/element', { using: 'css selector', value: selector })
    return found[elementKey]
  }
  // Real key and input events into the element (send keys).
  async type(selector, text) {
    await this.request('POST', `/element/${await this.find(selector)}/value`, { text })
  }
  async click(selector) {
    await this.request('POST', `/element/${await this.find(selector)}/click`, {})
  }

  title() {
    return this.request('GET', '/title')
  }
  setWindowRect(rect) {
    return this.request('POST', '/window/rect', rect)
  }
  screenshot() {
    return this.request('GET', '/screenshot')
  }
  // Ends the session; a program still there after it is ended.
  async close() {
    const pid = this.programPid()
    try {
      await fetch(`${this.base}/session/${this.id}`, { method: 'DELETE', signal: AbortSignal.timeout(20000) })
    } catch {}
    if (pid !== null) {
      for (let i = 0; i < 50 && alive(pid); i++) await sleep(100)
      if (alive(pid)) process.kill(pid, 'SIGKILL')
    }
    this.driver.kill()
  }
}

function alive(pid) {
  try {
    process.kill(pid, 0)
    return true
  } catch {
    return false
  }
}

export class PageError extends Error {}

// In the page: waits until no transition or animation that has an end is
// running (however late a busy machine starts or ends them), then for two
// frames, so that the one showing the page at rest has been drawn.
export const settledInPage = `async () => {
    const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
    await frame()
    for (let round = 0; ; round++) {
      const moving = document.getAnimations().filter((animation) =>
        animation.playState === 'running' && Number.isFinite(animation.effect?.getComputedTiming().endTime))
      if (moving.length === 0) break
      if (round === 100) throw new Error('still moving: ' + moving.map((animation) => animation.transitionProperty ?? animation.animationName).join(', '))
      await Promise.all(moving.map((animation) => animation.finished.catch(() => {})))
      await frame()
    }
    await frame()
  }`

// The page at rest, and drawn so (settledInPage).
export const settled = (app) => app.run(`await (${settledInPage})()`)

// With VELLOQUINE_E2E_SCREENSHOTS naming a folder, the screen is kept there
// as `name`.png to look at, once the page has come to rest.
export async function keepScreen(app, name) {
  const folder = process.env.VELLOQUINE_E2E_SCREENSHOTS
  if (!folder) return
  mkdirSync(folder, { recursive: true })
  await settled(app)
  await app.invoke('plugin:test|screenshot', { path: join(folder, `${name}.png`) })
}

// Polls `test` every 100 ms until it gives a true value, which it returns.
export async function until(what, test, tries = 50) {
  for (let i = 0; i < tries; i++) {
    const value = await test()
    if (value) return value
    await sleep(100)
  }
  throw new Error(`timed out waiting for ${what}`)
}

// The drivers still running. The program is its driver's child and shares
// its error output: both go with the test process.
const liveDrivers = new Set()
process.on('exit', () => {
  for (const driver of liveDrivers) {
    try {
      for (const pid of execFileSync('pgrep', ['-P', String(driver.pid)], { encoding: 'utf8' }).trim().split('\n')) process.kill(Number(pid), 'SIGKILL')
    } catch {}
    driver.kill('SIGKILL')
  }
})

// A WebDriver session with the program. A program that never reaches its
// driver (its web engine gone at the start) would keep the driver waiting,
// and the test process with it, for ever: the driver goes when no session
// comes within two minutes.
async function startSession(env, args) {
  const port = await freePort()
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'inherit'] })
  liveDrivers.add(driver)
  driver.on('exit', () => liveDrivers.delete(driver))
  const base = `http://127.0.0.1:${port}`
  try {
    // The driver answers once it listens; on a busy machine that can take
    // a while.
    await until(
      'WebKitWebDriver to listen',
      async () => {
        try {
          return (await fetch(`${base}/status`)).ok
        } catch {
          return false
        }
      },
      600,
    )
    const created = await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary: program, args },
            timeouts: { script: scriptTimeoutMs },
          },
        },
      }),
      signal: AbortSignal.timeout(120000),
    }).then((r) => /** @type {Promise<any>} */ (r.json()))
    if (!created.value || !created.value.sessionId) throw new Error(`no WebDriver session: ${JSON.stringify(created)}`)
    return new Session(base, created.value.sessionId, driver)
  } catch (error) {
    driver.kill()
    throw error
  }
}

// Starts the program under WebDriver and waits until its page has loaded.
export async function startProgram(home) {
  const env = { ...process.env, ...home.env, DISPLAY: await display(home.screen) }
  if (home.windowManager) await startWindowManager(home.screen)
  if (home.compositing) delete env.WEBKIT_DISABLE_COMPOSITING_MODE
  const drawing = { machine: [], true: ['--drawing=compositing'], false: ['--drawing=cpu'] }[String(home.compositing)]
  const session = await startSession(env, drawing)
  // Loaded, bridged, and rendered far enough to hand out its test handle.
  await until(
    'the page loaded',
    () => session.run('return document.readyState === "complete" && !!window.__VELLOQUINE__ && !!window.__velloquineTest'),
    600,
  ).catch(async (error) => {
    await session.close()
    throw error
  })
  return session
}

// The program as a writer starts it, without WebDriver, for what a driven
// program does not show (a driven window's session ends with its page, say):
// the shipped program, or with `home.compositing` the end-to-end build told
// to draw with accelerated compositing (the shipped one chooses by the
// machine) but never driven. It runs in a session bus of its own with
// assistive technology on, so that the test reads the page as a screen
// reader does (`tree`); keys and the pointer are the X server's.
export async function startPlainProgram(home) {
  const env = { ...process.env, ...home.env, DISPLAY: await display(home.screen) }
  delete env.NO_AT_BRIDGE
  delete env.GTK_A11Y
  if (home.windowManager) await startWindowManager(home.screen)
  if (home.compositing) delete env.WEBKIT_DISABLE_COMPOSITING_MODE
  // The bus and what it starts (the accessibility bus and its registry) in
  // a process group of their own, all ended with the program.
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
    detached: true,
  })
  const endBus = () => {
    try {
      process.kill(-bus.pid, 'SIGKILL')
    } catch {}
  }
  process.on('exit', endBus)
  env.DBUS_SESSION_BUS_ADDRESS = await new Promise((done, failed) => {
    let text = ''
    bus.stdout.on('data', (chunk) => {
      text += chunk
      if (text.includes('\n')) done(text.trim())
    })
    bus.on('exit', (code) => failed(new Error(`dbus-daemon ended (${code}) before it named its address`)))
  })
  // As a screen reader running turns it on: the web engine then lays its
  // page out for assistive technology too. The accessibility bus is named
  // to the program and the test alike, so that neither looks for one on the
  // display, where an earlier program's may have left its name.
  const gdbus = (...args) => execFileSync('gdbus', ['call', '--session', '--dest', 'org.a11y.Bus', '--object-path', '/org/a11y/bus', ...args], { env, encoding: 'utf8' })
  gdbus('--method', 'org.freedesktop.DBus.Properties.Set', 'org.a11y.Status', 'IsEnabled', '<true>')
  env.AT_SPI_BUS_ADDRESS = /'([^']+)'/.exec(gdbus('--method', 'org.a11y.Bus.GetAddress'))[1]
  const [binary, args] = home.compositing ? [program, ['--drawing=compositing']] : [join(buildDir, 'velloquine'), []]
  const child = spawn(binary, args, { env, stdio: 'ignore' })
  process.on('exit', () => child.kill('SIGKILL'))
  const ended = new Promise((done) => child.on('exit', done))
  return {
    pid: child.pid,
    env,
    // The window as assistive technology reads it (accessible_tree.py), or
    // null before it is up.
    tree: () =>
      JSON.parse(execFileSync('/usr/bin/python3', [join(root, 'e2e', 'accessible_tree.py')], { env, encoding: 'utf8', timeout: 60000 })),
    ended,
    async close() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM')
        await Promise.race([ended, sleep(5000)])
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL')
      }
      endBus()
    },
  }
}

// Runs velloquine-invoke with one call per line; gives the answers.
export function invokeHeadless(home, calls) {
  return new Promise((done, failed) => {
    // A call that never ends fails the test instead of holding it.
    const tool = spawn(invokeTool, [], { env: { ...process.env, ...home.env }, timeout: 120000 })
    let out = ''
    tool.stdout.on('data', (chunk) => (out += chunk))
    tool.on('error', failed)
    tool.on('close', (code, signal) => {
      if (signal) failed(new Error(`velloquine-invoke ended by ${signal}`))
      else done(out.trim().split('\n').filter(Boolean).map((line) => JSON.parse(line)))
    })
    tool.stdin.end(calls.map((call) => JSON.stringify(call)).join('\n') + '\n')
  })
}

// One program for a whole suite, in a home of its own: the returned object
// holds `home` and `app` once the suite's tests run. `prepare`, if given, is
// called with the home before the program starts in it.
export function programForSuite(options, prepare) {
  const suite = { home: null, app: null }
  before(async () => {
    suite.home = makeHome(options)
    await prepare?.(suite.home)
    suite.app = await startProgram(suite.home)
  })
  after(async () => {
    await suite.app?.close()
    suite.home?.remove()
  })
  return suite
}
