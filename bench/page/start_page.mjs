// The page's own share of start-up, read from the page's timeline in the
// real window: from the start of its load to the first drawing (the start
// desk is the first thing the page draws), and the time its main script
// takes to be fetched, parsed and run (from the document's interactive
// state to its content-loaded event). Given a second build, the two are
// started in turn, run by run, and the ratios of the medians are printed.
//   node bench/page/start_page.mjs [RUNS] [BUILD] [OTHER_BUILD]
//                                  [--drawing machine|cpu|compositing]
// Each BUILD is a build directory holding velloquine-e2e (bash tools/build.sh).
// The web view draws as the program chooses on the machine unless
// --drawing says otherwise; the mode each build drew in is printed.
import { execFileSync } from 'node:child_process'
import { fileURLToPath } from 'node:url'

import { drawingUsed, homeCompositing, takeDrawing } from '../drawing.mjs'
import { load, median, ms } from '../report.mjs'

const args = process.argv.slice(2)
const drawing = takeDrawing(args)
if (args[0] === '--once') {
  // One start of the build named by VELLOQUINE_BUILD; prints its figures.
  const { makeHome, startProgram } = await import('../../e2e/harness.mjs')
  const home = makeHome({ compositing: homeCompositing(drawing) })
  const app = await startProgram(home)
  try {
    const figures = await app.run(
      `const drawn = () => new Promise((done) => {
         const look = () => (document.querySelector('.start-desk') && performance.getEntriesByType('paint').length ? done() : requestAnimationFrame(look))
         look()
       })
       await drawn()
       const [navigation] = performance.getEntriesByType('navigation')
       return {
         firstDrawing: performance.getEntriesByType('paint')[0].startTime,
         script: navigation.domContentLoadedEventStart - navigation.domInteractive,
       }`,
    )
    console.log(JSON.stringify({ ...figures, drawn: await drawingUsed(app, drawing) }))
  } finally {
    await app.close()
    home.remove()
  }
  process.exit(0)
}

const runs = Number(args[0] ?? 9)
const builds = [args[1] ?? 'build', args[2]].filter(Boolean)
const self = fileURLToPath(import.meta.url)
const once = (build) =>
  JSON.parse(
    execFileSync(process.execPath, [self, '--once', '--drawing', drawing], {
      env: { ...process.env, VELLOQUINE_BUILD: build, DISPLAY: '' },
      encoding: 'utf8',
    })
      .trim()
      .split('\n')
      .pop(),
  )

// A warm-up start of each, which also tells the mode it draws in.
const drawn = builds.map((build) => once(build).drawn)
const seen = builds.map(() => ({ firstDrawing: [], script: [] }))
for (let run = 0; run < runs; run++) {
  builds.forEach((build, i) => {
    const figures = once(build)
    seen[i].firstDrawing.push(figures.firstDrawing)
    seen[i].script.push(figures.script)
  })
}
const medians = seen.map(({ firstDrawing, script }) => ({ firstDrawing: median(firstDrawing), script: median(script) }))
builds.forEach((build, i) =>
  console.log(`${build}: drawing ${drawn[i]}; start desk first drawn ${ms(medians[i].firstDrawing)} into the page's load, main script fetched, parsed and run in ${ms(medians[i].script)} (medians of ${runs})`),
)
if (builds.length === 2) {
  const ratio = (key) => (medians[0][key] / medians[1][key]).toFixed(2)
  console.log(`ratio ${builds[0]} / ${builds[1]}: first drawing ${ratio('firstDrawing')}x, main script ${ratio('script')}x`)
}
console.log(`load average ${load()}`)
