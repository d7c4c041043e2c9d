// The Record of Work for a book with two years of history (about 700 days of
// 40 saves, some 150,000 history records, made by record_bench the same on
// every run):
// - in node, `summarize` on that book's work record, against 150 ms;
// - in the real window: book_work_record through the page bridge,
//   `summarize` (against 150 ms), the full-record PDF with `workRecordPdf`
//   and its Base64 text, and their sum against 2 s;
// - File › Show Your Work…, Full record, Make PDF: the whole flow until
//   save_pdf has written the file, against 2 s.
// For the parts, the record modules are bundled here from ui/src with the
// page's own Vite set-up (fonts inline) and loaded into the page.
// It reports; it never fails on a time.
//   node bench/record/run.mjs [RUNS]          (RUNS: timed runs of each, default 5)
//   VELLOQUINE_BUILD=build-bench node bench/record/run.mjs
//   node bench/record/run.mjs [RUNS] --vs OLD_BUILD [--rounds 3]
//   node bench/record/run.mjs [RUNS] --drawing machine|cpu|compositing
// With --vs, the whole flow is also measured in the other build: in each
// round one program of each build, in turn, makes RUNS records after its
// first; the medians are printed side by side with their ratio.
// The web view draws as the program chooses on the machine unless
// --drawing says otherwise; the mode each build drew in is printed.
// Needs record_bench, velloquine-e2e and velloquine-invoke in VELLOQUINE_BUILD
// (cmake -DVELLOQUINE_BENCH=ON, then cmake --build on that folder).
import { execFileSync, spawnSync } from 'node:child_process'
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { setTimeout as sleep } from 'node:timers/promises'
import { fileURLToPath, pathToFileURL } from 'node:url'

import { buildDir, catchOpened, invokeHeadless, makeHome, startProgram } from '../../e2e/harness.mjs'
import { drawnInPage } from '../../e2e/helpers.mjs'
import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { against, load, median, ms, takeOption } from '../report.mjs'

const args = process.argv.slice(2)
const flowOnly = args[0] === '--flow-only'
if (flowOnly) args.shift()
const old = takeOption(args, '--vs')
const drawing = takeDrawing(args)
const rounds = Number(takeOption(args, '--rounds') ?? 3)
const runs = Number(args[0] ?? 5)
const ui = resolve(import.meta.dirname, '../../ui')


// summarize, workRecordPdf and toBase64 in one ES module, for node and the page.
async function bundleRecordModules(folder) {
  const { build } = await import(pathToFileURL(join(ui, 'node_modules/vite/dist/node/index.js')).href)
  const entry = join(folder, 'entry.ts')
  writeFileSync(
    entry,
    `export { summarize } from ${JSON.stringify(join(ui, 'src/record/workRecord.ts'))}\n` +
      `export { workRecordPdf, toBase64 } from ${JSON.stringify(join(ui, 'src/record/workRecordPdf.ts'))}\n`,
  )
  await build({
    root: ui,
    configFile: join(ui, 'vite.config.ts'),
    logLevel: 'error',
    publicDir: false,
    build: {
      outDir: join(folder, 'out'),
      emptyOutDir: true,
      assetsInlineLimit: () => true,
      minify: true,
      lib: { entry, formats: ['es'], fileName: () => 'record.js' },
    },
  })
  return join(folder, 'out', 'record.js')
}

// File › Show Your Work…, Full record, Make PDF, the save dialog answered by
// the test hook: from the click on Make PDF until the PDF is on disk (the
// file's modification time: save_pdf writes it as soon as it is called) and
// until the notice that it was saved. The first run loads the chunks.
async function flow(app) {
  const shown = (selector) => app.run(`await (${drawnInPage})(args[0])`, selector)
  await shown('.start-recent-item')
  await app.click('.start-recent-item')
  await shown('.fresh-notebook')
  const times = []
  for (let i = 0; i <= runs; i++) {
    await app.run(`return await new Promise((done) => { const look = () => document.querySelector('.notice') ? requestAnimationFrame(look) : done(); look() })`).catch(() => {})
    await app.invoke('plugin:test|choose_menu', { id: 'show-your-work' })
    await shown('.show-work[role=dialog]')
    await app.click('.show-work-choice:nth-of-type(2) input')
    const file = join(records, `record-${i}.pdf`)
    await app.invoke('plugin:test|answer_next_dialog', { path: file })
    // The click's time on the wall clock, taken as it reaches the page, and
    // the notice's when it comes.
    await app.run(
      `window.__recordFlow = {}
       document.addEventListener('click', (event) => {
         if (event.target.closest('.show-work .feedback-open')) window.__recordFlow.click = performance.timeOrigin + performance.now()
       }, { capture: true, once: true })
       const watch = new MutationObserver(() => {
         const notice = document.querySelector('.notice span')
         if (notice) { window.__recordFlow.notice = performance.timeOrigin + performance.now(); window.__recordFlow.text = notice.textContent; watch.disconnect() }
       })
       watch.observe(document.body, { childList: true, subtree: true })`,
    )
    await app.click('.show-work .feedback-open')
    let seen = null
    for (let tries = 0; tries < 600 && !(seen && seen.notice); tries++) {
      await sleep(50)
      seen = await app.run('return window.__recordFlow')
    }
    if (!seen?.notice || !existsSync(file)) throw new Error(`the flow ended without the PDF: ${seen?.text ?? 'no notice'}`)
    // A notice stays a while; dismiss it for the next run.
    await app.run(`document.querySelector('.notice button')?.click()`)
    times.push({ written: statSync(file).mtimeMs - seen.click, notice: seen.notice - seen.click })
  }
  return times
}

function reportFlow(times) {
  const [first, ...rest] = times
  const written = median(rest.map((t) => t.written))
  console.log(`the whole flow, Make PDF (full record) to the save_pdf call (the file written), median of ${runs}: ${ms(written)} (goal: at most 2 s, ${against(written, 2000)}); to the saved notice ${ms(median(rest.map((t) => t.notice)))}; the first run, chunks loaded: ${ms(first.written)}`)
}

// The whole flow in one program of a build, in a process of its own: the
// times and the mode drawn in as a line of JSON.
function flowIn(build) {
  const env = { ...process.env }
  if (build) env.VELLOQUINE_BUILD = build
  const child = spawnSync(process.execPath, [fileURLToPath(import.meta.url), '--flow-only', String(runs), '--drawing', drawing], {
    env,
    encoding: 'utf8',
  })
  if (child.status !== 0) throw new Error(`the flow in ${build ?? 'this build'} failed:\n${child.stderr}`)
  return JSON.parse(child.stdout.trim().split('\n').pop())
}

if (old && !flowOnly) {
  const builds = [['this build', null], ['other build', resolve(old)]]
  const loadBefore = load()
  const written = new Map(builds.map(([name]) => [name, []]))
  const firsts = new Map(builds.map(([name]) => [name, []]))
  const drawn = new Map()
  for (let round = 0; round < rounds; round++) {
    for (const [name, build] of builds) {
      const { times, drawn: mode } = flowIn(build)
      const [first, ...rest] = times
      drawn.set(name, mode)
      firsts.get(name).push(first.written)
      written.get(name).push(...rest.map((t) => t.written))
    }
  }
  console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${load()} after`)
  console.log(`drawing: ${builds.map(([name]) => `${name} ${drawn.get(name)}`).join('; ')}`)
  const figures = builds.map(([name]) => [name, median(written.get(name)), median(firsts.get(name))])
  console.log(
    `the whole flow, Make PDF (full record) to the save_pdf call (the file written), ${rounds} rounds of ${runs}, medians: ` +
      figures.map(([name, time, first]) => `${name} ${ms(time)} (${against(time, 2000)} of at most 2 s; a program's first ${ms(first)})`).join('; ') +
      `; this build / other build ${(figures[0][1] / figures[1][1]).toFixed(3)}`,
  )
  process.exit(0)
}

const home = makeHome({ compositing: homeCompositing(drawing) })
const scratch = mkdtempSync(join(tmpdir(), 'velloquine-record-bench-'))
const path = join(home.home, 'Documents', 'The Keeper.velloquine')
const records = join(home.home, 'Records')
// The system's PDF viewer is a script that only writes down the file.
function quietViewer() {
  catchOpened(home.home, 'pdf', ['application/pdf'], '%f')
  mkdirSync(records)
}
try {
  quietViewer()
  const loadBefore = load()
  execFileSync(join(buildDir, 'bench', 'record_bench'), ['--write-book', path], { stdio: ['ignore', 'ignore', 'inherit'] })
  const [answer] = await invokeHeadless(home, [{ cmd: 'book_work_record', args: { path } }])
  if (answer.err) throw new Error(answer.err)
  const record = answer.ok
  const [opened] = await invokeHeadless(home, [{ cmd: 'book_open', args: { path, at: new Date().toISOString() } }])
  if (opened.err) throw new Error(opened.err)
  const state = JSON.parse(opened.ok.state)
  const noteKinds = state.notes.map((note) => [note.id, note.kind])
  const book = { title: state.workingTitle, author: state.author }
  if (flowOnly) {
    const app = await startProgram(home)
    try {
      console.log(JSON.stringify({ times: await flow(app), drawn: await drawingUsed(app, drawing) }))
    } finally {
      await app.close()
      home.remove()
      rmSync(scratch, { recursive: true, force: true })
    }
    process.exit(0)
  }
  console.log(`book: ${record.entries.length} history records, ${record.check.intact ? 'intact' : 'not intact'}; machine load ${loadBefore}`)

  const bundle = await bundleRecordModules(scratch)
  const modules = await import(pathToFileURL(bundle).href)

  // In node, as a first figure.
  const nodeTimes = []
  let summary = null
  for (let i = 0; i <= runs; i++) {
    const start = performance.now()
    summary = modules.summarize(record, new Map(noteKinds))
    if (i > 0) nodeTimes.push(performance.now() - start) // the first run warms up
  }
  console.log(`summarize in node, median of ${runs}: ${ms(median(nodeTimes))} (goal: at most 150 ms, ${against(median(nodeTimes), 150)}); ${summary.days.length} days, ${summary.saves} saves`)
  const pdfTimes = []
  for (let i = 0; i <= runs; i++) {
    const start = performance.now()
    await modules.workRecordPdf(summary, book, '0.0.0', true)
    if (i > 0) pdfTimes.push(performance.now() - start)
  }
  console.log(`workRecordPdf, full record, in node, median of ${runs}: ${ms(median(pdfTimes))}`)

  const app = await startProgram(home)
  try {
    console.log(`drawing: ${await drawingUsed(app, drawing)}`)
    // pdfkit finds its colour profile from its module's own address, so the
    // page loads the bundle as a module.
    await app.run(
      `const url = URL.createObjectURL(new Blob([args[0]], { type: 'text/javascript' }))
       window.__velloquineRecordBench = await import(url)`,
      readFileSync(bundle, 'utf8'),
    )
    const parts = []
    for (let i = 0; i <= runs; i++) {
      const figures = await app.run(
        `const { summarize, workRecordPdf, toBase64 } = window.__velloquineRecordBench
         const t0 = performance.now()
         const record = await window.__VELLOQUINE__.invoke('book_work_record', { path: args[0] })
         const t1 = performance.now()
         const summary = summarize(record, new Map(args[1]))
         const t2 = performance.now()
         const bytes = await workRecordPdf(summary, args[2], '0.0.0', true)
         const t3 = performance.now()
         const text = toBase64(bytes)
         const t4 = performance.now()
         return { bridge: t1 - t0, summarize: t2 - t1, pdf: t3 - t2, base64: t4 - t3, total: t4 - t0, bytes: bytes.length, text: text.length }`,
        path,
        noteKinds,
        book,
      )
      if (i > 0) parts.push(figures)
    }
    const of = (name) => median(parts.map((figures) => figures[name]))
    // The page count as the PDF's page tree states it.
    const pages = await app.run(
      `const { summarize, workRecordPdf } = window.__velloquineRecordBench
       const record = await window.__VELLOQUINE__.invoke('book_work_record', { path: args[0] })
       const bytes = await workRecordPdf(summarize(record, new Map(args[1])), args[2], '0.0.0', true)
       return /\\/Type\\s*\\/Pages[^>]*\\/Count\\s+(\\d+)/.exec(new TextDecoder('latin1').decode(bytes))?.[1] ?? null`,
      path,
      noteKinds,
      book,
    )
    console.log(`in the real window, medians of ${runs}:`)
    console.log(`  book_work_record through the bridge: ${ms(of('bridge'))}`)
    console.log(`  summarize: ${ms(of('summarize'))} (goal: at most 150 ms, ${against(of('summarize'), 150)})`)
    console.log(`  workRecordPdf, full record: ${ms(of('pdf'))} (${parts[0].bytes} bytes, ${pages ?? '?'} pages)`)
    console.log(`  toBase64: ${ms(of('base64'))}`)
    console.log(`  the four in a row: ${ms(of('total'))} (goal for the whole flow: at most 2 s, ${against(of('total'), 2000)})`)

    // What the bridge adds to the command: the page's JSON.parse of an
    // answer of that size, the rest being the way across.
    const parse = await app.run(
      `const record = await window.__VELLOQUINE__.invoke('book_work_record', { path: args[0] })
       const text = JSON.stringify({ ok: record })
       const times = []
       for (let i = 0; i < 3; i++) {
         const start = performance.now()
         JSON.parse(text)
         times.push(performance.now() - start)
       }
       return { bytes: text.length, parse: times.sort((a, b) => a - b)[1] }`,
      path,
    )
    console.log(`  of the bridge's figure: JSON.parse of the ${(parse.bytes / 1e6).toFixed(1)} MB answer in the page ${ms(parse.parse)}`)
    // And the command itself, on the same history, without the bridge.
    const native = execFileSync(
      join(buildDir, 'bench', 'record_bench'),
      ['--benchmark_filter=^BM_BookWorkRecord$', `--benchmark_repetitions=${runs}`],
      { stdio: ['ignore', 'pipe', 'ignore'] },
    )
      .toString()
      .replace(/\x1b\[[\d;]*m/g, '')
    const command = /^BM_BookWorkRecord_median\s+([\d.]+) ms/m.exec(native)
    if (command) console.log(`  of the bridge's figure: book_work_record itself, native, median of ${runs}: ${ms(Number(command[1]))}; the way across and the parse take the rest`)

    if (await app.run(`return !!document.querySelector('.start-recent-item')`)) reportFlow(await flow(app))
    else console.log('the whole flow: the start desk lists no book to open')
  } finally {
    await app.close()
  }
  console.log(`machine load after: ${load()}`)
} finally {
  home.remove()
  rmSync(scratch, { recursive: true, force: true })
}
process.exit(0)
