// Files dragged onto the program's window from another program's, as a
// writer drags them out of a file manager: the test tool file-drag offers
// them the way file managers do, in a small window beside the program's,
// and the display's own pointer (xdotool) presses on it and carries them
// over to the page.
import { execFileSync, spawn } from 'node:child_process'
import { join } from 'node:path'
import { setTimeout as sleep } from 'node:timers/promises'

import { buildDir, displayName, until } from './harness.mjs'
import { screenPoint } from './helpers.mjs'

const dragTool = join(buildDir, 'file-drag')

// Drags `files` (paths, or links given as they are) onto the middle of the
// element `selector` finds and lets go there, or, with `cancel`, presses
// Escape there instead. With `over`, it first waits, moving a little on
// the spot, until the page shows that selector (the target's mark that it
// would take the files); without it, a moment. Gives what the drag's source
// saw: the types the files were taken as and how the drag ended
// ("dropped", or "failed" and why).
/** @param {any} app @param {string[]} files @param {string} selector @param {{ over?: string | null, cancel?: boolean, screen?: string }} [options] */
export async function dragFilesOnto(app, files, selector, { over = null, cancel = false, screen } = {}) {
  const env = { ...process.env, DISPLAY: await displayName(screen) }
  const pointer = (...args) => execFileSync('xdotool', args.map(String), { env })
  const pageRight = await app.run('return window.innerWidth')
  const origin = await app.invoke('plugin:test|page_origin')
  const from = { x: origin.x + pageRight + 20, y: origin.y + 60 }
  const source = spawn(dragTool, [from.x, from.y, ...files].map(String), { env, stdio: ['ignore', 'pipe', 'inherit'] })
  let said = ''
  source.stdout.on('data', (chunk) => (said += chunk))
  const lines = () => said.split('\n').filter(Boolean)
  let pressed = false
  try {
    await until('the drag source’s window', () => lines().includes('ready'), 300)
    const to = await screenPoint(app, selector)
    const start = { x: from.x + 80, y: from.y + 80 }
    // The pauses below are the pace of a hand carrying the files, part of
    // the drag itself, not waits for the page.
    pointer('mousemove', start.x, start.y)
    await sleep(200)
    pointer('mousedown', 1)
    pressed = true
    const steps = 12
    for (let step = 1; step <= steps; step++) {
      pointer('mousemove', Math.round(start.x + ((to.x - start.x) * step) / steps), Math.round(start.y + ((to.y - start.y) * step) / steps))
      await sleep(100)
    }
    // Moving on the spot keeps the drag's position coming while the page
    // hears of it.
    let wiggle = 0
    const onTheSpot = async () => {
      wiggle++
      pointer('mousemove', to.x + (wiggle % 2), to.y)
      await sleep(150)
    }
    const marked = async () => {
      await onTheSpot()
      return app.run('return !!document.querySelector(args[0])', over)
    }
    if (over) await until(`the page to mark ${over}`, marked, 200)
    // Where no mark is to show, the time a hand would hover before letting
    // go: a fixed wait on purpose.
    else for (let i = 0; i < 6; i++) await onTheSpot()
    if (cancel) pointer('key', 'Escape')
    pointer('mouseup', 1)
    pressed = false
    await until('the drag to end', () => lines().some((line) => line === 'dropped' || line.startsWith('failed')), 300)
    return {
      gave: [...new Set(lines().flatMap((line) => (line.startsWith('gave ') ? [line.slice(5)] : [])))],
      end: lines().find((line) => line === 'dropped' || line.startsWith('failed')),
    }
  } finally {
    // A drag given up half-way leaves no button held for the next test.
    if (pressed) pointer('mouseup', 1)
    source.kill()
  }
}
