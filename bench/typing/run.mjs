// Typing as a writer feels it, in the real window: real key presses from
// the X server (xdotool, 100 keys 10 ms apart) into the story's first step,
// a cast card's first question and a 200 KB outline note, each key timed
// from its press on the X server to the end of the next frame the web view
// draws into the window after the page has taken the key and drawn the
// frame that shows it; and, for the web engine's floor, a copy of each
// field in its place without our script, and a plain text area that
// replaces the page at the end. Also whether a queue builds: the keys
// the page took only after the last one had been pressed. Per drawing mode
// of the web view: drawn on the CPU and with accelerated compositing. Goal:
// at most 16 ms a key (one frame at 60 Hz), median, and no queue.
//   node bench/typing/run.mjs [ROUNDS] [OTHER_BUILD]
// With OTHER_BUILD (a build folder of other code, the one before a change,
// say) its program runs in turn with this one's (VELLOQUINE_BUILD or
// build/), round after round, and the two are printed side by side.
// It reports; it never fails on a time.
import { spawn } from 'node:child_process'
import { resolve } from 'node:path'

import { load, median, ms } from '../report.mjs'
import { enterStory, programWithBook, typedText } from './session.mjs'

// Each field's plain copy comes after the field, and the plain text area
// last: it replaces the program's page.
const fields = ['story', 'story-plain', 'card', 'card-plain', 'note', 'note-plain', 'plain']
const modes = ['cpu', 'compositing']
const keyCount = 100
const keyGapMs = 10

if (process.argv[2] === '--session') {
  await session(process.argv[3])
  process.exit(0)
}

const rounds = Number(process.argv[2] ?? 3)
const builds = [resolve(process.env.VELLOQUINE_BUILD ?? 'build')]
if (process.argv[3]) builds.push(resolve(process.argv[3]))

// One program session at a time, in a process of its own, so that each
// finds the harness with its own build.
function runSession(build, mode) {
  return new Promise((done, failed) => {
    const child = spawn(process.execPath, [import.meta.filename, '--session', mode], {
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
const results = new Map() // `${build} ${mode} ${field}` → { latencies, queued }
for (let round = 0; round < rounds; round++) {
  for (const mode of modes) {
    for (const build of builds) {
      const measured = await runSession(build, mode)
      for (const field of fields) {
        const key = `${build} ${mode} ${field}`
        const entry = results.get(key) ?? { latencies: [], queued: [], taken: [] }
        entry.latencies.push(...measured[field].latencies)
        entry.queued.push(measured[field].queued)
        entry.taken.push(measured[field].taken)
        results.set(key, entry)
      }
    }
  }
}

const p90 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.9)]
console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
console.log(`${keyCount} keys ${keyGapMs} ms apart, ${rounds} rounds; a key from its press on the X server to the end of the frame drawn in the window that shows it`)
for (const mode of modes) {
  for (const field of fields) {
    const line = builds.map((build, index) => {
      const { latencies, queued, taken } = results.get(`${build} ${mode} ${field}`)
      const name = builds.length > 1 ? (index === 0 ? 'this build' : 'other build') : 'median'
      return `${name} ${ms(median(latencies))} (90th percentile ${ms(p90(latencies))}), keys taken after the last press ${queued.join(' · ')}${taken.some((n) => n < keyCount) ? `, keys taken ${taken.join(' · ')} of ${keyCount}` : ''}`
    })
    const ratio =
      builds.length > 1
        ? `, ratio ${(median(results.get(`${builds[0]} ${mode} ${field}`).latencies) / median(results.get(`${builds[1]} ${mode} ${field}`).latencies)).toFixed(2)}x`
        : ''
    const goal = median(results.get(`${builds[0]} ${mode} ${field}`).latencies) / 16
    const name =
      {
        plain: 'a plain text area (the engine alone)',
        'story-plain': "a copy of the story's step in its place (the engine alone)",
        'card-plain': "a copy of the card's question in its place (the engine alone)",
        'note-plain': "a copy of the note's editable area in its place (the engine alone)",
      }[field] ?? field
    console.log(`${mode === 'cpu' ? 'drawn on the CPU' : 'accelerated compositing'}, ${name}: ${line.join('; ')}${ratio}, ${goal.toFixed(2)}x the goal (16 ms)`)
  }
}

// ---- One session: a program with the book, the three fields typed into.

async function session(mode) {
  const { app, home, x, until } = await programWithBook(mode)
  const results = {}
  try {
    const place = await enterStory(app, x, until)
    for (const field of fields) {
      await place(field)
      results[field] = await typeInto(app, x, until)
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

async function typeInto(app, x, until) {
  await app.run(pageLog())
  await app.invoke('plugin:test|frame_log', { start: true })
  x('type', '--delay', String(keyGapMs), typedText(keyCount))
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
