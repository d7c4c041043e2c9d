// The story page in the real window: a new notebook's story grown from one
// sentence to a paragraph with the keyboard, and what reaches the book file.
import assert from 'node:assert/strict'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { invokeHeadless, programForSuite, settled } from './harness.mjs'
import { chord as press, keys as key, newNotebook, pointer, pointerTo, saved, typeKeys as typeText } from './helpers.mjs'

async function until(app, script, what, tries = 50) {
  for (let i = 0; i < tries; i++) {
    const value = await app.run(script)
    if (value) return value
    await sleep(100)
  }
  assert.fail(`never happened: ${what}`)
}

const onScreen = (app, screen) => until(app, `return window.__velloquineTest.screen === ${JSON.stringify(screen)}`, `the ${screen} screen`)

// The open step's field as the page sees it.
const openField = (app) =>
  app.run(`
    const field = document.activeElement
    const step = field.closest('.story-step')
    return {
      id: field.id,
      step: step && Number(step.dataset.step),
      value: field.value,
      caret: [field.selectionStart, field.selectionEnd],
    }`)

// The focus on step `step`'s field holding `value`, the caret at its end.
async function expectOpen(app, step, value) {
  assert.deepEqual(await openField(app), { id: 'story-step', step, value, caret: [value.length, value.length] })
}

const nutshell = (app) =>
  app.run(`const field = document.getElementById('story-nutshell'); return { value: field.value, className: field.className }`)

// The nutshell takes a step's new text once the typing rests (a quarter of
// a second): it is given a little while to show it.
async function expectNutshell(app, expected) {
  let shown
  for (let tries = 0; tries < 50; tries++) {
    shown = await nutshell(app)
    if (JSON.stringify(shown) === JSON.stringify(expected)) return
    await sleep(100)
  }
  assert.deepEqual(shown, expected)
}

// With VELLOQUINE_E2E_SCREENSHOTS naming a folder, the screen is kept there,
// with the pointer resting on the top bar so that nothing shows its hover,
// once the page has come to rest.
async function keepScreen(app, name) {
  const folder = process.env.VELLOQUINE_E2E_SCREENSHOTS
  if (!folder) return
  mkdirSync(folder, { recursive: true })
  await pointer(app, pointerTo(600, 20))
  await settled(app)
  await app.invoke('plugin:test|screenshot', { path: join(folder, `${name}.png`) })
}

// Clicks from the page and, with a screenshot folder, takes one screenshot
// in the first frame that shows the rail's marker on its way (taking it holds
// up the drawing, so one per move).
async function moveWithScreenshot(app, css, name) {
  const folder = process.env.VELLOQUINE_E2E_SCREENSHOTS
  const path = folder ? join(folder, `${name}.png`) : null
  const marker = await app.run(
    `const marker = document.querySelector('.story-rail-marker')
    const from = marker.style.top
    document.querySelector(args[0]).click()
    if (!args[1]) return null
    while (marker.style.top === from) await new Promise((done) => requestAnimationFrame(done))
    const top = marker.style.top
    await window.__VELLOQUINE__.invoke('plugin:test|screenshot', { path: args[1] })
    return [from, top]`,
    css,
    path,
  )
  if (path) console.log(`${name}: the marker on its way from ${marker[0]}, at ${marker[1]}`)
}

// After a click that moves to step `step`: its field has the focus and the
// folds have finished moving.
async function movedTo(app, step) {
  await until(app, `return document.activeElement?.closest('.story-step')?.dataset.step === '${step}'`, `step ${step} open`)
  await settled(app)
}

const sentence = 'Mara steals the lighthouse logbook.'
const second = 'The storm follows her home.'
const rest = 'At the lighthouse she burns it, and the sea goes quiet.'

describe('the story pages in the real window', () => {
  const suite = programForSuite()

  it('grows the story through the three steps and keeps it in the book file', async () => {
    const { app, home } = suite
    await app.setWindowRect({ width: 1280, height: 820 })
    const path = join(home.home, 'Documents', 'Lighthouse.velloquine')

    await newNotebook(app, path, { ostrel: 1 })

    // Step 1 open and focused; the sentence typed in.
    await expectOpen(app, 0, '')
    await typeText(app, sentence)
    await expectNutshell(app, { value: sentence, className: 'story-sentence' })

    // Ctrl+Enter opens the empty second step with the sentence and one space,
    // the caret after it.
    await press(app, key.control, key.enter)
    await expectOpen(app, 1, `${sentence} `)
    await typeText(app, second)
    const two = `${sentence} ${second}`
    await expectNutshell(app, { value: two, className: 'story-sentence is-two' })
    await settled(app)
    await keepScreen(app, 'story-two-sentences-black')

    // "Keep going": the rail's marker glides down to the third dot over
    // 450 ms, eased, and the fill follows it.
    await app.run(`
      const steps = document.querySelector('.story-steps')
      const marker = steps.querySelector('.story-rail-marker')
      const fill = steps.querySelector('.story-rail-fill')
      const glide = { clicked: 0, samples: [], stop: false }
      window.__storyGlide = glide
      const sample = () => {
        glide.samples.push({ at: performance.now() - glide.clicked, marker: parseFloat(marker.style.top), fill: parseFloat(fill.style.height) })
        if (!glide.stop) requestAnimationFrame(sample)
      }
      glide.clicked = performance.now()
      steps.querySelector('.story-step[data-step="1"] .story-keep-going').click()
      sample()`)
    // The marker's own glide ends at 450 ms; the folds' transitions, which
    // move the dots under it, run 0.45 s from whenever the engine starts
    // them, later on a busy machine. Sampled on until both are over and the
    // frames after them are drawn.
    await until(app, 'return window.__storyGlide.samples.some((sample) => sample.at >= 500)', 'frames after the glide')
    await settled(app)
    const rail = await app.run(`
      const glide = window.__storyGlide
      glide.stop = true
      const steps = document.querySelector('.story-steps')
      const box = steps.getBoundingClientRect()
      const centre = (step) => {
        const dot = steps.querySelector('.story-step[data-step="' + step + '"] .story-dot').getBoundingClientRect()
        return dot.top - box.top + dot.height / 2
      }
      return { first: centre(0), target: centre(2), samples: glide.samples, text: steps.querySelector('.story-rail-marker').textContent }`)
    const { samples } = rail
    const last = samples[samples.length - 1]
    assert.equal(rail.text, '3')
    assert.ok(Math.abs(last.marker - rail.target) < 0.5, `the marker rests at ${last.marker}, its dot at ${rail.target}`)
    assert.ok(Math.abs(last.fill - (rail.target - rail.first)) < 0.5, `the fill ends at ${last.fill}`)
    // No frame drawn during the move shows the marker at its end yet. (Under
    // Xvfb with accelerated compositing the first frame after an idle spell
    // can come more than a second late, and then none falls in the move.)
    const during = samples.filter((s) => s.at >= 50 && s.at < 450)
    for (const s of during) assert.notEqual(s.marker, last.marker, `the marker jumped: ${JSON.stringify(samples.slice(0, 12))}`)
    const arrived = samples.find((s) => s.marker === last.marker)
    assert.ok(arrived.at >= 450, `the marker arrived after only ${arrived.at} ms`)

    // The paragraph step took the two sentences and a space.
    await expectOpen(app, 2, `${two} `)
    await typeText(app, rest)
    const paragraph = `${two} ${rest}`
    await expectNutshell(app, { value: paragraph, className: 'story-sentence is-paragraph' })
    await keepScreen(app, 'story-paragraph-black')
    await app.invoke('plugin:test|choose_menu', { id: 'look-claret' })
    await until(app, `return document.documentElement.dataset.notebook === 'claret'`, 'the Claret look')
    await keepScreen(app, 'story-paragraph-claret')

    // Back to the two sentences by their done text, and on again by the
    // paragraph's hint: neither fills anything.
    await moveWithScreenshot(app, '.story-step[data-step="1"] .story-step-done', 'story-rail-gliding-up')
    await movedTo(app, 1)
    await expectOpen(app, 1, two)
    await keepScreen(app, 'story-two-sentences-claret')
    await moveWithScreenshot(app, '.story-step[data-step="2"] .story-step-hint', 'story-rail-gliding-down')
    await movedTo(app, 2)
    await expectOpen(app, 2, paragraph)

    // Emptied in the nutshell, the paragraph stays there while it has the
    // focus; after Tab the nutshell shows the two sentences.
    await app.click('#story-nutshell')
    await press(app, key.control, 'a')
    await press(app, key.backspace)
    await expectNutshell(app, { value: '', className: 'story-sentence is-paragraph' })
    await press(app, key.tab)
    await expectNutshell(app, { value: two, className: 'story-sentence is-two' })

    // Written again from the start in the paragraph step, the paragraph
    // rewrites the two steps above it as it grows; Ctrl+Enter meets the cast.
    await app.click('#story-step')
    await typeText(app, paragraph)
    await press(app, key.control, key.enter)
    await onScreen(app, 'cast')

    await saved(path, 'the paragraph on the last step', (stored) => stored.story.paragraph === paragraph && stored.storyStep === 2, 300)
    const [opened] = await invokeHeadless(home, [{ cmd: 'book_open', args: { path, at: '2026-03-01T09:00:00.000Z' } }])
    const state = JSON.parse(opened.ok.state)
    assert.deepEqual(state.story, { sentence, twoSentences: two, paragraph, firstLine: '' })
    assert.equal(state.storyStep, 2)
    const [record] = await invokeHeadless(home, [{ cmd: 'book_work_record', args: { path } }])
    const storyPaths = new Set(record.ok.entries.filter((entry) => entry.kind === 'edit').map((entry) => entry.path))
    for (const part of ['story/sentence', 'story/twoSentences', 'story/paragraph']) assert.ok(storyPaths.has(part), `no edit record of ${part}: ${[...storyPaths]}`)
  })
})
