// Typing as a writer feels it, in the real window: real key presses from
// the X server (xdotool, 100 keys, 10 ms apart unless told) into the
// story's first step, a cast card's first question and a 200 KB outline
// note, each key timed from its press on the X server to the end of the
// next frame the web view draws into the window after the page has taken
// the key and drawn the frame that shows it; and, for the web engine's
// floor, a copy of each field in its place without our script, and a plain
// text area that replaces the page at the end. Also whether a queue builds:
// the keys the page took only after the last one had been pressed (taken
// late).
// Goal: at most 16 ms a key (one frame at 60 Hz), median, and no queue.
//   node bench/typing/run.mjs [ROUNDS] [OTHER_BUILD] [--gap MS] [--busy]
//                             [--drawing machine|cpu|compositing[,...]]
// With OTHER_BUILD (a build folder of other code, the one before a change,
// say) its program runs in turn with this one's (VELLOQUINE_BUILD or
// build/), round after round, and the two are printed side by side.
// --gap is the time between two presses, in milliseconds (10 unless told).
// The web view draws as the program chooses on the machine unless --drawing
// names a mode, or several with commas (cpu,compositing), each run in turn;
// the mode each build drew in is printed. With --busy, every core is kept
// busy beside the program (stress-ng, the load at about twice the cores)
// from the first round to the last, and the load average read meanwhile is
// printed.
// It reports; it never fails on a time.
import { spawn } from 'node:child_process'
import { resolve } from 'node:path'

import { busyMachine } from '../busy.mjs'
import { drawingUsed, takeDrawings } from '../drawing.mjs'
import { load, median, ms, takeFlag, takeOption } from '../report.mjs'
import { enterStory, programWithBook, typedText } from './session.mjs'

// Each field's plain copy comes after the field, and the plain text area
// last: it replaces the program's page.
const fields = ['story', 'story-plain', 'card', 'card-plain', 'note', 'note-plain', 'plain']
const keyCount = 100

const args = process.argv.slice(2)
const modes = takeDrawings(args, { several: true })
const keyGapMs = Number(takeOption(args, '--gap') ?? 10)
if (!(keyGapMs >= 0)) throw new Error('--gap is a number of milliseconds')
const busy = takeFlag(args, '--busy')
if (args[0] === '--session') {
  await session(modes[0], keyGapMs)
  process.exit(0)
}

const rounds = Number(args[0] ?? 3)
const builds = [resolve(process.env.VELLOQUINE_BUILD ?? 'build')]
if (args[1]) builds.push(resolve(args[1]))

// One program session at a time, in a process of its own, so that each
// finds the harness with its own build.
function runSession(build, mode) {
  return new Promise((done, failed) => {
    const child = spawn(process.execPath, [import.meta.filename, '--session', '--drawing', mode, '--gap', String(keyGapMs)], {
      env: { ...process.env, VELLOQUINE_BUILD: build },
      stdio: ['ignore', 'pipe', 'inherit'],
    })
    let out = ''
    child.stdout.on('data', (chunk) => (out += chunk))
    child.on('error', failed)
    child.on('close', (code) => {
      const line = out.trim().split('\n').pop()
      if (code !== 0 || !line?.startsWith('{')) failed(new Error(`session ${mode} of ${build} ended ${code}: ${out}`))
      else done(JSON.parse(line))
    })
  })
}

const loadBefore = load()
// By the build's place in `builds`, so that one folder given twice (to see
// the spread between runs of the same build) still shows as two.
const results = new Map() // `${index} ${mode} ${field}` → { latencies, queued }
const drawn = new Map() // `${index} ${mode}` → the mode the program drew in
const busyWith = busy ? await busyMachine() : null
let busyLoads = []
try {
  for (let round = 0; round < rounds; round++) {
    for (const mode of modes) {
      for (const [index, build] of builds.entries()) {
        const measured = await runSession(build, mode)
        drawn.set(`${index} ${mode}`, measured.drawn)
        for (const field of fields) {
          const key = `${index} ${mode} ${field}`
          const entry = results.get(key) ?? { latencies: [], queued: [], taken: [] }
          entry.latencies.push(...measured[field].latencies)
          entry.queued.push(measured[field].queued)
          entry.taken.push(measured[field].taken)
          results.set(key, entry)
        }
      }
    }
  }
} finally {
  busyLoads = (await busyWith?.stop()) ?? []
}

const p90 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.9)]
const buildName = (index) => (index === 0 ? 'this build' : 'other build')
console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
if (busyWith) {
  const loads = busyLoads.map((value) => value.toFixed(2))
  console.log(
    `busy machine: ${busyWith.command} beside the program through every round; load average (1 min) during the run ` +
      `median ${median(busyLoads).toFixed(2)}, highest ${Math.max(...busyLoads).toFixed(2)} (read every 5 s: ${loads.join(' ')})`,
  )
}
console.log(`${keyCount} keys ${keyGapMs} ms apart, ${rounds} rounds; a key from its press on the X server to the end of the frame drawn in the window that shows it`)
for (const mode of modes) {
  console.log(`drawing: ${builds.map((_, index) => `${builds.length > 1 ? `${buildName(index)} ` : ''}${drawn.get(`${index} ${mode}`)}`).join('; ')}`)
  for (const field of fields) {
    const line = builds.map((_, index) => {
      const { latencies, queued, taken } = results.get(`${index} ${mode} ${field}`)
      const name = builds.length > 1 ? buildName(index) : 'median'
      return `${name} ${ms(median(latencies))} (90th percentile ${ms(p90(latencies))}), keys taken late (after the last press) ${queued.join(' · ')}${taken.some((n) => n < keyCount) ? `, keys taken ${taken.join(' · ')} of ${keyCount}` : ''}`
    })
    const ratio =
      builds.length > 1
        ? `, ratio ${(median(results.get(`0 ${mode} ${field}`).latencies) / median(results.get(`1 ${mode} ${field}`).latencies)).toFixed(2)}x`
        : ''
    const goal = median(results.get(`0 ${mode} ${field}`).latencies) / 16
    const name =
      {
        plain: 'a plain text area (the engine alone)',
        'story-plain': "a copy of the story's step in its place (the engine alone)",
        'card-plain': "a copy of the card's question in its place (the engine alone)",
        'note-plain': "a copy of the note's editable area in its place (the engine alone)",
      }[field] ?? field
    console.log(`  ${name}: ${line.join('; ')}${ratio}, ${goal.toFixed(2)}x the goal (16 ms)`)
  }
}

// ---- One session: a program with the book, the three fields typed into.

async function session(mode, gap) {
  const { app, home, x, until } = await programWithBook(mode)
  const results = {}
  try {
    results.drawn = await drawingUsed(app, mode)
    const place = await enterStory(app, x, until)
    for (const field of fields) {
      await place(field)
      results[field] = await typeInto(app, x, until, gap)
    }
  } finally {
    await app.close()
    home.remove()
  }
  console.log(JSON.stringify(results))
}

// The page notes, on the wall clock, when each key reached it and when the
// frame that shows it had been drawn in the page: its animation frame's
// work done, as a message posted from it is taken only then.
function pageLog() {
  return `
  const wall = () => performance.timeOrigin + performance.now()
  const keys = (window.__typingLog = [])
  const channel = new MessageChannel()
  let waiting = []
  channel.port1.onmessage = () => {
    const at = wall()
    for (const key of waiting) key.drawn = at
    waiting = []
  }
  window.addEventListener('keydown', () => keys.push({ down: wall(), drawn: null }), { capture: true })
  window.addEventListener('input', () => {
    const key = keys[keys.length - 1]
    if (!key || key.input) return
    key.input = wall()
    requestAnimationFrame(() => {
      waiting.push(key)
      channel.port2.postMessage(null)
    })
  })`
}

async function typeInto(app, x, until, gap) {
  await app.run(pageLog())
  await app.invoke('plugin:test|frame_log', { start: true })
  x('type', '--delay', String(gap), typedText(keyCount))
  await until('the keys to reach the page', () => app.run(`return window.__typingLog.length >= ${keyCount} && window.__typingLog.every((key) => key.drawn)`), 300).catch(() => {})
  await new Promise((done) => setTimeout(done, 500))
  const native = await app.invoke('plugin:test|frame_log')
  const page = await app.run('return window.__typingLog')
  const lastPress = native.keys[native.keys.length - 1]?.pressed ?? 0
  const latencies = []
  page.forEach((key, i) => {
    const pressed = native.keys[i]?.pressed
    if (pressed === undefined || key.drawn === null) return
    const frame = native.frames.find((f) => f.start >= key.drawn)
    if (frame) latencies.push(frame.end - pressed)
  })
  return { latencies, queued: page.filter((key) => key.down > lastPress).length, taken: page.length }
}
