// Opening one large note in the real window: a book whose outline holds
// headings, bullet lists and toggles (every other one folded) up to a given
// size of markup, the notes screen entered from the story's tab onto the
// outline until the frame showing the note is drawn and the page answers
// again; a note opened once a program is opened from the notes' page list
// instead. Sizes of 1 MB and 20 MB by default, with the time per megabyte,
// so that growth faster than the note shows as a rising figure.
//   node bench/notes/open.mjs [ROUNDS] [--sizes 1,20] [--vs OLD_BUILD]
//                             [--drawing machine|cpu|compositing]
// The web view draws as the program chooses on the machine unless
// --drawing says otherwise; the mode each build drew in is printed.
// With --vs, each round opens every size once in this build and once in the
// other one (velloquine-e2e and velloquine-invoke in that folder), in turn,
// and the medians are printed side by side with their ratio.
// Each opening is also split in two: the page's script until the note's
// text is in the page (reading the body, building the editor's document and
// its elements), and from there the web engine's work until the frame is
// drawn (styles, layout, painting). And the web engine's own floor: the
// note's stored markup put into a plain editable area in the editor's
// place, with no script of ours, until its frame is drawn; each opening's
// time is also given against that floor, in the same program. And the most
// the web process has held (VmHWM) once the note has opened, before the
// floor's copy is made, against 2 GiB for the 20 MB note.
// It reports; it never fails on a time or a figure.
import { spawnSync } from 'node:child_process'
import { fileURLToPath } from 'node:url'
import { join, resolve } from 'node:path'

import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { against, load, median, ms, takeOption } from '../report.mjs'
import { statusKib, webProcess } from '../webProcess.mjs'

const here = fileURLToPath(import.meta.url)
const words = 'the keeper walks the long wall at dusk and counts each ship that does not come back to the bay'.split(' ')
const line = (n, from = 0) => Array.from({ length: n }, (_, i) => words[(from + i) % words.length]).join(' ')

// The same outline as the notes benchmark's, grown to `size` characters.
export function outlineBody(size) {
  const parts = []
  let length = 0
  for (let part = 1; length < size; part++) {
    let html = `<h3>Part ${part}: ${line(5, part)}</h3>`
    html += `<ul>${Array.from({ length: 4 }, (_, i) => `<li><p>${line(14, part + i)}</p></li>`).join('')}</ul>`
    const scene = Array.from({ length: 3 }, (_, i) => `<p>${line(24, part * 3 + i)}</p>`).join('')
    const nested = `<ul>${Array.from({ length: 3 }, (_, i) => `<li><p>${line(10, part + 2 * i)}</p></li>`).join('')}</ul>`
    html += `<details${part % 2 ? ' open' : ''}><summary>Scene ${part}</summary><div data-type="detailsContent">${scene}${nested}</div></details>`
    parts.push(html)
    length += html.length
  }
  return `${parts.join('')}<p></p>`
}

// One program, one book with an outline of `megabytes`, `openings` times
// into the notes screen, the web view drawing as `drawing` says; prints the
// times and the mode drawn in as one line of JSON.
async function measure(megabytes, openings, drawing) {
  const { invokeHeadless, makeHome, startProgram } = await import('../../e2e/harness.mjs')
  const home = makeHome({ compositing: homeCompositing(drawing) })
  const path = join(home.home, 'Documents', 'Large.velloquine')
  const now = '2026-03-01T09:00:00.000Z'
  const id = (n) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`
  const note = (n, kind, title, body, open = false) => ({ id: id(n), createdAt: now, updatedAt: now, kind, title, body, position: 0, open, linkedCardId: null })
  const state = {
    wipNumber: 1, workingTitle: 'Large', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.', ostrelScreenSeen: true,
    story: { sentence: 'A keeper counts ships.', twoSentences: '', paragraph: '', firstLine: '' },
    storyStep: 1, cast: [], selectedCastId: null, world: [], selectedPlaceId: null, mood: [], playlist: { url: '', label: '' },
    notes: [
      note(1, 'synopsis', 'Synopsis', '', true),
      note(2, 'outline', 'Outline', outlineBody(megabytes * 1_000_000)),
      note(3, 'characters', 'Your Cast', ''),
      note(4, 'setting', 'Your World', ''),
      note(5, 'open_questions', 'Open questions', ''),
      note(6, 'thoughts', 'Thoughts', ''),
    ],
  }
  const [created, saved] = await invokeHeadless(home, [
    { cmd: 'book_create', args: { path, state: JSON.stringify({ ...state, notes: [] }), at: now, replace: true } },
    { cmd: 'book_save', args: { path, request: { state: JSON.stringify(state), add_images: {}, changes: ['everything'], at: now } } },
  ])
  if (created.err || saved.err) throw new Error(created.err ?? saved.err)
  const app = await startProgram(home)
  try {
    const drawn = `(selector) => new Promise((done) => {
      const look = () => document.querySelector(selector)
        ? requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => done(performance.now()))))
        : requestAnimationFrame(look)
      look()
    })`
    const click = (selector) => `document.querySelector(${JSON.stringify(selector)}).click()`
    // An opening can keep the page busy for longer than one script may run:
    // it starts once the script that asks for it has returned, and the page
    // keeps its time, asked for until it is there.
    const timed = async (action, selector) => {
      await app.run(
        `window.__opening = null
         setTimeout(async () => {
           // The moment the note's text comes into the page: the editor
           // puts its finished elements in at once.
           let placed = null
           const watch = new MutationObserver(() => {
             if (placed === null && document.querySelector(${JSON.stringify(selector)})) placed = performance.now()
           })
           watch.observe(document.body, { childList: true, subtree: true })
           const start = performance.now();
           ${action};
           const end = await (${drawn})(${JSON.stringify(selector)})
           watch.disconnect()
           const text = document.querySelector('.notes-scroll .note-text')
           placed ??= end
           window.__opening = { ms: end - start, script: placed - start, parts: text ? text.querySelectorAll(':scope > h3').length : 0 }
         }, 200)`,
      )
      for (const asked = Date.now(); Date.now() - asked < 20 * 60_000; ) {
        await new Promise((done) => setTimeout(done, 500))
        let took = null
        try {
          took = await app.run('return window.__opening')
        } catch {}
        if (took) return took
      }
      throw new Error('the page did not open the note within 20 minutes')
    }
    await app.run(`await (${drawn})('.start-recent-item'); ${click('.start-recent-item')}; await (${drawn})('.fresh-notebook')`)
    await app.run(`${click('.fresh-notebook')}; await (${drawn})('.inside-tab.is-tab-5')`)
    // The outline once, so that the notes screen opens on it from then on.
    await app.run(`${click('.inside-tab.is-tab-5')}; await (${drawn})('.notes-page-link')`)
    const first = await timed(
      `[...document.querySelectorAll('.notes-page-link')].find((button) => button.textContent === 'Outline').click()`,
      '.notes-scroll .note-text',
    )
    const times = []
    // Once, the first opening is the one measured; the later ones come from
    // the story's tab onto the outline.
    if (openings === 1) times.push(first)
    for (let i = times.length; i < openings; i++) {
      await timed(click('.inside-tab.is-tab-1'), '#story-step')
      times.push(await timed(click('.inside-tab.is-tab-5'), '.notes-scroll .note-text'))
    }
    const peakKib = statusKib(webProcess(app.programPid()), 'VmHWM')
    // The engine's own floor: the note's stored markup put into a plain
    // editable area in the editor's place, the note's styles and no script
    // of ours, until its frame is drawn.
    await app.run('window.__markup = args[0]', state.notes[1].body)
    const plain = await timed(
      `const editor = document.querySelector('.notes-scroll .note-text')
       const copy = editor.cloneNode(false)
       copy.classList.add('plain-copy')
       editor.style.display = 'none'
       editor.after(copy)
       copy.innerHTML = window.__markup`,
      '.plain-copy',
    )
    console.log(JSON.stringify({ times, plain: plain.ms, peakKib, drawn: await drawingUsed(app, drawing) }))
  } finally {
    await app.close()
    home.remove()
  }
}

function one(build, megabytes, openings) {
  const env = { ...process.env }
  if (build) env.VELLOQUINE_BUILD = build
  const child = spawnSync(process.execPath, [here, '--one', String(megabytes), String(openings), '--drawing', drawing], {
    env,
    encoding: 'utf8',
    maxBuffer: 1 << 24,
  })
  if (child.status !== 0) throw new Error(`opening ${megabytes} MB in ${build ?? 'build'} failed:\n${child.stderr}`)
  return JSON.parse(child.stdout.trim().split('\n').pop())
}

const args = process.argv.slice(2)
const drawing = takeDrawing(args)
if (args[0] === '--one') {
  await measure(Number(args[1]), Number(args[2]), drawing)
  process.exit(0)
}
const option = (name) => takeOption(args, name)
const old = option('--vs')
const sizes = (option('--sizes') ?? '1,20').split(',').map(Number)
const rounds = Number(args[0] ?? 3)
const goals = { 1: 600, 20: 12000 }
const peakGoalsMib = { 20: 2048 }
const builds = old ? [['this build', null], ['other build', resolve(old)]] : [['this build', null]]

const loadBefore = load()
const results = new Map(builds.map(([name]) => [name, new Map(sizes.map((size) => [size, []]))]))
const scripts = new Map(builds.map(([name]) => [name, new Map(sizes.map((size) => [size, []]))]))
const parts = new Map()
const plains = new Map(builds.map(([name]) => [name, new Map(sizes.map((size) => [size, []]))]))
const drawn = new Map()
const floorRatios = new Map(builds.map(([name]) => [name, new Map(sizes.map((size) => [size, []]))]))
const peaks = new Map(builds.map(([name]) => [name, new Map(sizes.map((size) => [size, []]))]))
for (let round = 0; round < rounds; round++) {
  for (const size of sizes) {
    // The 1 MB note opens three times a program; larger ones once.
    const openings = size <= 1 ? 3 : 1
    for (const [name, build] of builds) {
      const { times, plain, peakKib, drawn: mode } = one(build, size, openings)
      drawn.set(name, mode)
      plains.get(name).get(size).push(plain)
      floorRatios.get(name).get(size).push(...times.map((time) => time.ms / plain))
      peaks.get(name).get(size).push(peakKib / 1024)
      results.get(name).get(size).push(...times.map((time) => time.ms))
      scripts.get(name).get(size).push(...times.map((time) => ({ script: time.script, engine: time.ms - time.script })))
      parts.set(size, times[0].parts)
    }
  }
}
console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
console.log(`drawing: ${builds.map(([name]) => `${name} ${drawn.get(name)}`).join('; ')}`)
for (const size of sizes) {
  const figures = builds.map(([name]) => {
    const time = median(results.get(name).get(size))
    const goal = goals[size] ? `, ${against(time, goals[size])} (goal: at most ${ms(goals[size])})` : ''
    const script = median(scripts.get(name).get(size).map((split) => split.script))
    const engine = median(scripts.get(name).get(size).map((split) => split.engine))
    const plain = median(plains.get(name).get(size))
    const split = ` (script ${ms(script)}, ${ms(script / size)} a megabyte; engine ${ms(engine)}, ${ms(engine / size)} a megabyte; the note's markup in a plain editable area in its place, the engine alone, ${ms(plain)}, ${ms(plain / size)} a megabyte)`
    const floor = `; ${median(floorRatios.get(name).get(size)).toFixed(2)}x that floor in the same program`
    const peak = median(peaks.get(name).get(size))
    const peakGoal = peakGoalsMib[size] ? ` (goal: at most ${peakGoalsMib[size]} MiB)` : ''
    const memory = `; the web process at most ${peak.toFixed(0)} MiB${peakGoal}`
    return { name, time, text: `${name} ${ms(time)}, ${ms(time / size)} a megabyte${goal}${split}${floor}${memory}` }
  })
  const ratio = figures.length > 1 ? `; this build / other build ${(figures[0].time / figures[1].time).toFixed(3)}` : ''
  console.log(`opening a ${size} MB outline (${parts.get(size)} parts), median of ${results.get(builds[0][0]).get(size).length}: ${figures.map((figure) => figure.text).join('; ')}${ratio}`)
}
process.exit(0)
