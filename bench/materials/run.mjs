// What a repaint under typing costs the web engine, by how the materials
// are painted: the area of each field (the story's first step, a cast
// card's first question, a note) painted again FRAMES times, in each binder
// style (Black and Oxblood: Oxblood's paper is multiplied into its
// photograph, Black's is not), three ways:
// - the page's own rules;
// - the reference rules of the look test (e2e/fixtures/materials_reference.css:
//   the materials drawn from their pictures, gradients and blend modes on
//   every repaint);
// - flat: no picture, gradient, shadow, filter or blend mode anywhere, the
//   floor that the materials' painting can come down to.
// An area is painted again by changing, each frame, the colour of a nearly
// clear box laid over it, so that nothing but the painting beneath changes.
// Reported per repaint: the processor time of the web engine's process and
// of the window's (from /proc, all their threads), the wall time, and what
// lies under the area as painted (fills, pictures drawn at their size or
// scaled, gradients, blend modes, blurred shadows, filters), counted from
// the computed styles. The processor times want a quiet machine: on a
// loaded one they still run long (shared caches, a slower clock), the
// wall times much more so; the counts do not depend on it.
//   node bench/materials/run.mjs [cpu|compositing] [FRAMES] [ROUNDS]
// It reports; it never fails on a time.
import { execFileSync } from 'node:child_process'
import { readFileSync } from 'node:fs'
import { join, resolve } from 'node:path'

import { load, median, ms } from '../report.mjs'
import { enterStory, programWithBook } from '../typing/session.mjs'
import { webProcess as webProcessOf } from '../webProcess.mjs'

const mode = process.argv[2] ?? 'cpu'
const frameCount = Number(process.argv[3] ?? 120)
const rounds = Number(process.argv[4] ?? 3)
const fields = ['story', 'card', 'note']
const styles = ['notebook', 'oxblood']

const root = resolve(import.meta.dirname, '..', '..')
const assets = join(root, 'ui', 'src', 'assets')
const mimeTypes = { jpg: 'image/jpeg', webp: 'image/webp', png: 'image/png' }
const reference = readFileSync(join(root, 'e2e', 'fixtures', 'materials_reference.css'), 'utf8').replace(
  /url\('([\w-]+)\.(\w+)'\)/g,
  (_, name, type) => `url("data:${mimeTypes[type]};base64,${readFileSync(join(assets, `${name}.${type}`)).toString('base64')}")`,
)
const flat = `*, *::before, *::after {
  background-image: none !important; background-blend-mode: normal !important;
  box-shadow: none !important; filter: none !important; text-shadow: none !important; }`
const paintings = { own: '', reference, flat }

// Processor time of a process and all its threads, in milliseconds.
function cpuMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')
  const ticks = Number(fields[11]) + Number(fields[12])
  return (ticks * 1000) / ticksPerSecond
}
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }))

// In the page: the area to paint again, { left, top, width, height }: the
// field's lines (the part of its box that shows, at most 600 × 120 px), or the
// whole binder, as a key that lays the binder out again has it repainted.
const areaInPage = `const [selector, whole] = args
  const field = document.querySelector(whole ? '.inside-notebook' : selector)
  const box = field.getBoundingClientRect()
  // What shows of it: within the window and every box round it that clips
  // (a long note's scroller).
  let [left, top, right, bottom] = [Math.max(box.left, 0), Math.max(box.top, 0), Math.min(box.right, innerWidth), Math.min(box.bottom, innerHeight)]
  for (let round = field.parentElement; round; round = round.parentElement) {
    if (getComputedStyle(round).overflow === 'visible') continue
    const clip = round.getBoundingClientRect()
    ;[left, top, right, bottom] = [Math.max(left, clip.left), Math.max(top, clip.top), Math.min(right, clip.right), Math.min(bottom, clip.bottom)]
  }
  const width = right - left
  const height = bottom - top
  return whole ? { left, top, width, height } : { left, top, width: Math.min(width, 600), height: Math.min(height, 120) }`

// In the page: the area painted again \`frames\` times (or, with \`still\`,
// the same frames drawn with nothing changed, the floor of a frame); gives
// the wall time it took.
const repaintInPage = `const [area, frames, still] = args
  const cover = document.createElement('div')
  Object.assign(cover.style, { position: 'fixed', left: area.left + 'px', top: area.top + 'px', width: area.width + 'px', height: area.height + 'px', pointerEvents: 'none', zIndex: 1000 })
  document.body.append(cover)
  const frame = () => new Promise((done) => requestAnimationFrame(done))
  await frame(); await frame()
  const start = performance.now()
  for (let i = 0; i < frames; i++) {
    if (!still) cover.style.backgroundColor = i % 2 ? '#00000001' : '#00000002'
    await frame()
  }
  await frame()
  const wall = performance.now() - start
  cover.remove()
  return wall`

// In the page: what lies under the field's area as painted, counted by kind.
const underInPage = `const [{ left, top, width, height }] = args
  const area = { left, top, right: left + width, bottom: top + height }
  const counts = { fills: 0, 'pictures at their size': 0, 'pictures scaled': 0, gradients: 0, 'blend modes': 0, 'blurred shadows': 0, filters: 0 }
  const sizes = new Map()
  const natural = async (url) => {
    if (!sizes.has(url)) {
      const image = new Image()
      image.src = url
      await image.decode().catch(() => {})
      sizes.set(url, [image.naturalWidth, image.naturalHeight])
    }
    return sizes.get(url)
  }
  const split = (value) => value.split(/,(?![^(]*\\))/).map((part) => part.trim())
  for (const element of document.querySelectorAll('*')) {
    for (const pseudo of [null, '::before', '::after']) {
      const style = getComputedStyle(element, pseudo)
      if (pseudo && style.content === 'none') continue
      if (style.visibility === 'hidden' || style.display === 'none') continue
      const rect = element.getBoundingClientRect()
      const reach = style.boxShadow === 'none' ? 0 : 120
      if (rect.right + reach <= area.left || rect.left - reach >= area.right || rect.bottom + reach <= area.top || rect.top - reach >= area.bottom) continue
      if (!/rgba\\(.*, 0\\)$|transparent/.test(style.backgroundColor)) counts.fills++
      const images = style.backgroundImage === 'none' ? [] : split(style.backgroundImage)
      const layerSizes = split(style.backgroundSize)
      for (const [i, image] of images.entries()) {
        if (image.startsWith('url(')) {
          const [w, h] = await natural(image.slice(4, -1).replace(/^"|"$/g, ''))
          const size = layerSizes[i % layerSizes.length]
          const unscaled = size === 'auto' || size === 'auto auto' || size === w / devicePixelRatio + 'px ' + h / devicePixelRatio + 'px'
          counts[unscaled ? 'pictures at their size' : 'pictures scaled']++
        } else counts.gradients++
      }
      if (split(style.backgroundBlendMode).some((blend) => blend !== 'normal')) counts['blend modes']++
      // A shadow reads "colour x y blur spread [inset]".
      const blur = (shadow) => parseFloat(shadow.replace(/rgba?\\([^)]*\\)|inset/g, '').trim().split(/\\s+/)[2] ?? '0')
      if (style.boxShadow !== 'none') counts['blurred shadows'] += split(style.boxShadow).filter((shadow) => blur(shadow) > 0).length
      if (style.filter !== 'none') counts.filters++
    }
  }
  return counts`

const areas = ['lines', 'binder']
const results = new Map() // `${field} ${area} ${style} ${painting}` → { web: [], window: [], wall: [], under }
const record = (key, measured, under) => {
  const entry = results.get(key) ?? { web: [], window: [], wall: [], under: null }
  for (const name of ['web', 'window', 'wall']) entry[name].push(measured[name])
  entry.under ??= under
  results.set(key, entry)
}
const loadBefore = load()
for (let round = 0; round < rounds; round++) {
  const { app, home, x, until } = await programWithBook(mode)
  try {
    const program = app.programPid()
    const webProcess = webProcessOf(program)
    // Per frame: the processor time of both processes and the wall time.
    const measure = async (area, still) => {
      const before = { web: cpuMs(webProcess), window: cpuMs(program) }
      const wall = await app.run(repaintInPage, area, frameCount, still)
      return { web: (cpuMs(webProcess) - before.web) / frameCount, window: (cpuMs(program) - before.window) / frameCount, wall: wall / frameCount }
    }
    const place = await enterStory(app, x, until)
    const selectors = { story: '#story-step', card: '.cast-question-input', note: '.notes-scroll .note-text' }
    for (const field of fields) {
      await place(field)
      await app.run('document.activeElement?.blur()')
      // A field just opened still has the page at work on it for a while (a
      // long note laid out and painted in the background), which the first
      // timings would take in: its area is painted as often once, untimed.
      await app.run(repaintInPage, await app.run(areaInPage, selectors[field], false), frameCount, false)
      for (const style of styles) {
        await app.invoke('plugin:test|choose_menu', { id: `look-${style}` })
        await until(`the ${style} style`, async () => (await app.run('return document.documentElement.getAttribute("data-notebook") ?? "notebook"')) === style)
        for (const [painting, sheet] of Object.entries(paintings)) {
          await app.run('const sheet = document.createElement("style"); sheet.id = "bench-painting"; sheet.textContent = args[0]; document.head.append(sheet)', sheet)
          await new Promise((done) => setTimeout(done, 1000))
          for (const area of areas) {
            const box = await app.run(areaInPage, selectors[field], area === 'binder')
            record(`${field} ${area} ${style} ${painting}`, await measure(box, false), await app.run(underInPage, box))
          }
          record(`${field} still ${style} ${painting}`, await measure(await app.run(areaInPage, selectors[field], false), true), null)
          await app.run('document.getElementById("bench-painting").remove()')
        }
      }
    }
  } finally {
    await app.close()
    home.remove()
  }
}

const figures = ({ web, window, wall }) => `web engine ${ms(median(web))}, window ${ms(median(window))} of processor time, ${ms(median(wall))} wall`
console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
console.log(`${mode === 'cpu' ? 'drawn on the CPU' : 'accelerated compositing'}: each area painted again ${frameCount} times, ${rounds} rounds; medians per frame`)
for (const field of fields) {
  for (const style of styles) {
    for (const painting of Object.keys(paintings)) {
      console.log(`${field}, ${style}, ${painting}: frames with nothing to paint ${figures(results.get(`${field} still ${style} ${painting}`))}`)
      for (const area of areas) {
        const entry = results.get(`${field} ${area} ${style} ${painting}`)
        const drawn = Object.entries(entry.under).filter(([, n]) => n > 0).map(([kind, n]) => `${n} ${kind}`).join(', ')
        console.log(`  ${area === 'lines' ? "the field's lines" : 'the whole binder'}: ${figures(entry)}; beneath: ${drawn}`)
      }
    }
  }
}
