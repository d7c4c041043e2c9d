// The notes screen in the real window: every section written in with the
// keyboard, a person added from Your Cast, card toggles reordered by their
// grip and by Alt+Shift and the arrows, a dated thoughts entry, a built-in
// and an own outline template, a card note deleted with its card; all of it
// in the book file, in its writing history counted by plain text, and back
// when the book is opened again.
import assert from 'node:assert/strict'
import { createHash } from 'node:crypto'
import { join } from 'node:path'
import { describe, it } from 'node:test'

import { keepScreen, programForSuite } from './harness.mjs'
import {
  book,
  chord as press,
  deleteThroughCardMenu,
  keys as key,
  newNotebook,
  pointer,
  pointerTo,
  saved as savedWithin,
  sqlite,
  typeKeys,
  waits,
  wordRangeInPage,
} from './helpers.mjs'

const sections = ['Synopsis', 'Outline', 'Your Cast', 'Your World', 'Open questions', 'Thoughts']

// A loaded machine may take seconds for a screen, an editor or a save.
const { until, shown, onScreen } = waits(300)

const rect = (app, selector) =>
  app.run(
    `const element = document.querySelector(args[0])
     if (!element) return null
     const { left, top, width, height } = element.getBoundingClientRect()
     return { left, top, width, height }`,
    selector,
  )

// Where a word stands in an editor, in page pixels.
const wordBox = (app, selector, word) =>
  app.run(
    `const [selector, word] = args
     const range = (${wordRangeInPage})(document.querySelector(selector), word)
     if (!range) return null
     const { left, top, width, height } = range.getBoundingClientRect()
     return { left, top, width, height }`,
    selector,
    word,
  )

const focused = (app, selector) => app.run('return !!document.activeElement?.matches(args[0])', selector)

// The notes screen's section, chosen by its name in the navigation.
async function showSection(app, name) {
  await app.click(`.notes-pages > .notes-page-link:nth-of-type(${sections.indexOf(name) + 1})`)
  await until(`the ${name} page`, () =>
    app.run(
      `return document.querySelector('.notes-page-title')?.textContent === args[0]
         && document.querySelector('.notes-page-link.is-current')?.textContent === args[0]`,
      name,
    ),
  )
}

// Clicked into the editor that the selector finds first, and typed at its end.
async function writeAtEnd(app, selector, text) {
  await app.click(selector)
  await until(`the caret in ${selector}`, () => app.run('return !!document.activeElement?.closest(args[0])', selector))
  await press(app, key.control, key.end)
  await typeKeys(app, text)
}

// The book file once it holds what the test asks for.
const saved = (path, what, test) => savedWithin(path, what, test, 300)

// JSON with every object's keys in order: WebDriver hands the page's
// objects back with their keys in an order of its own.
const sortedJson = (value) =>
  JSON.stringify(value, (_, member) =>
    member && typeof member === 'object' && !Array.isArray(member)
      ? Object.fromEntries(Object.entries(member).sort(([a], [b]) => (a < b ? -1 : 1)))
      : member,
  )

// The book file once it holds the page's notes, cards and story as they are.
async function savedAsShown(app, path) {
  const shownBook = await book(app)
  const pick = (state) => sortedJson([state.binderStyle, state.story, state.cast, state.world, state.notes])
  return saved(path, 'what the page shows', (state) => pick(state) === pick(shownBook))
}

// A note body's words as the writing history counts them: every tag one
// space, six entities decoded, runs of white space folded into one.
const whiteSpace = /[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+/u
function plainText(html) {
  let out = ''
  let inTag = false
  for (const c of html) {
    if (c === '<') {
      out += ' '
      inTag = true
    } else if (inTag) {
      if (c === '>') inTag = false
    } else out += c
  }
  for (const [from, to] of [['&nbsp;', ' '], ['&lt;', '<'], ['&gt;', '>'], ['&quot;', '"'], ['&#39;', "'"], ['&amp;', '&']]) out = out.split(from).join(to)
  return out.split(whiteSpace).filter(Boolean).join(' ')
}
const characters = (text) => [...text].length
const sha256 = (text) => createHash('sha256').update(text, 'utf8').digest('hex')

// The editor writes an unfolded toggle's attribute as open="": the same
// toggle as the bare attribute.
const tidy = (html) => html.replaceAll('<details open="">', '<details open>')
const noteOf = (state, kind) => state.notes.find((note) => note.kind === kind)
const cardNote = (state, cardId) => state.notes.find((note) => note.linkedCardId === cardId)
const castNames = (state) => state.cast.map((member) => member.name)

// Today as the page writes a thoughts entry's title: MM/DD/YYYY, local time.
const slashDate = (app) =>
  app.run(`const d = new Date(); const two = (n) => String(n).padStart(2, '0'); return two(d.getMonth() + 1) + '/' + two(d.getDate()) + '/' + d.getFullYear()`)

const paragraph = 'Mara keeps the lighthouse. The town wants it dark. She burns the logbook and the sea goes quiet.'
const synopsisLine = 'Mara keeps the light for a town that wants it dark.'
const heading = 'Night one'
const hintAnswer = 'She takes the logbook from the keeper.'
const ownTemplate = { name: 'Quest', text: 'Where does the map lead?' }
const tess = { name: 'Tess Arden', role: 'the new teacher', wants: 'to be left alone', note: 'Came over on the autumn ferry.' }
const maraNote = 'Her hands smell of lamp oil.'
const place = { name: 'The Lighthouse', role: 'where it all ends', description: 'Salt on every window.', note: 'Nobody goes up after dark.' }
const questions = ['Who burned the logbook?', 'Why does Ivo lie?']
const thought = 'Rain all day.'
const entry = 'The ferry was late again.'

describe('the notes screen in the real window', () => {
  const suite = programForSuite()
  let path
  const people = {}

  it('is written in section by section, with a person added and reordered by grip and keys, templates and a dated entry, and the cast page follows', async () => {
    const { app, home } = suite
    path = join(home.home, 'Documents', 'Salt Road.velloquine')

    await newNotebook(app, path, { title: 'Salt Road', tries: 300 })

    // Two people made on the cast page.
    await app.click('.inside-tab.is-tab-2')
    await onScreen(app, 'cast')
    for (const name of ['Mara Quell', 'Ivo Brandt']) {
      await app.click('.card-add')
      await until('the caret in the new name', () => focused(app, '.cast-name'))
      await app.type('.cast-name', name)
    }
    await until('the two people', async () => castNames(await book(app)).join() === 'Mara Quell,Ivo Brandt')

    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".notes-page-link")].map((link) => link.textContent)'), sections)
    assert.equal(await app.run('return document.querySelector(".notes-page-link.is-current").getAttribute("aria-current")'), 'page')

    // Synopsis: the story's paragraph above the note, and the note itself,
    // with a heading from the "/" menu.
    await shown(app, '.notes-scroll .note-text')
    await app.type('.notes-paragraph .notes-line-input', paragraph)
    await writeAtEnd(app, '.notes-scroll .note-text', synopsisLine)
    await press(app, key.enter)
    await typeKeys(app, '/')
    await until('the slash menu', () => app.run('return document.querySelectorAll(".slash-menu .slash-item").length === 5'))
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".slash-item")].map((item) => item.textContent)'), [
      'Text',
      'Heading',
      'Bulleted list',
      'Checklist',
      'Toggle',
    ])
    await keepScreen(app, 'notes-slash-menu')
    await typeKeys(app, 'he')
    await until('only Heading listed', () =>
      app.run('return [...document.querySelectorAll(".slash-item")].map((item) => item.textContent).join() === "Heading"'),
    )
    await press(app, key.enter)
    await until('the menu gone', () => app.run('return !document.querySelector(".slash-menu")'))
    await typeKeys(app, heading)
    const synopsis = await until('the synopsis in the book', async () => {
      const now = await book(app)
      const body = noteOf(now, 'synopsis').body
      return now.story.paragraph === paragraph && body.includes(`<h3>${heading}</h3>`) ? now : null
    })
    assert.equal(noteOf(synopsis, 'synopsis').body.startsWith(`<p>${synopsisLine}</p><h3>${heading}</h3>`), true, noteOf(synopsis, 'synopsis').body)
    // The paragraph line rewrites the story's shorter steps.
    assert.deepEqual([synopsis.story.sentence.trim(), synopsis.story.twoSentences.trim()], [
      'Mara keeps the lighthouse.',
      'Mara keeps the lighthouse. The town wants it dark.',
    ])

    // Outline: a built-in template into the empty outline, a question
    // answered, then an own template made in its dialog and added below.
    await showSection(app, 'Outline')
    await shown(app, '.notes-scroll .note-text')
    await app.click('.templates-menu .notes-head-button')
    await shown(app, '.templates-popup')
    assert.equal(await app.run('return !!document.querySelector(".templates-note")'), false)
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".templates-popup .templates-name")].map((name) => name.textContent)'), [
      'Three acts',
      'Hero’s journey',
      'Seven points',
      'Chapter by chapter',
    ])
    await app.click('.templates-popup .templates-item')
    await until('the three acts in the outline', () =>
      app.run('return document.querySelectorAll(".notes-scroll .note-text > div[data-type=details]").length === 3'),
    )
    assert.deepEqual(
      await app.run('return [...document.querySelectorAll(".notes-scroll .note-text > div[data-type=details] > div > summary")].map((title) => title.textContent)'),
      ['Act one: the setup', 'Act two: the trouble', 'Act three: the ending'],
    )
    await app.click('.notes-scroll .note-text > div[data-type=details] div[data-type=detailsContent] > p')
    await until('the caret in the first question', () => app.run('return !!document.activeElement?.closest(".notes-scroll .note-text")'))
    await typeKeys(app, hintAnswer)

    await app.click('.notes-page-actions > .notes-head-button')
    await shown(app, '.template-editor')
    await until('the name field focused', () => focused(app, '.template-editor-name'))
    await app.type('.template-editor-name', ownTemplate.name)
    await press(app, key.enter)
    await until('the caret in the template', () => app.run('return !!document.activeElement?.closest(".template-editor-page .note-text")'))
    await typeKeys(app, ownTemplate.text)
    await until('the template text', () =>
      app.run('return document.querySelector(".template-editor-page .note-text").textContent === args[0]', ownTemplate.text),
    )
    await app.click('.template-editor-foot .button-primary')
    await until('the dialog gone', () => app.run('return !document.querySelector(".template-editor")'))
    assert.equal(
      await app.run('return document.querySelector(".notes-saved")?.textContent'),
      `Saved “${ownTemplate.name}”. It’s under Use a template, in every book.`,
    )
    const stored = JSON.parse(await app.run('return localStorage.getItem("velloquine.outlineTemplates")'))
    assert.deepEqual(stored.map(({ name, html }) => ({ name, html })), [{ name: ownTemplate.name, html: `<p>${ownTemplate.text}</p>` }])

    await app.click('.templates-menu .notes-head-button')
    await shown(app, '.templates-popup .templates-row')
    assert.equal(await app.run('return document.querySelector(".templates-note")?.textContent'), 'Adds below your outline. Nothing is replaced.')
    await app.click('.templates-row .templates-item')
    const outlined = await until('the own template below the outline', async () => {
      const now = await book(app)
      const body = noteOf(now, 'outline').body
      return body.includes(hintAnswer) && body.includes(ownTemplate.text) ? now : null
    })
    const outlineBody = tidy(noteOf(outlined, 'outline').body)
    assert.match(outlineBody, /^<details open><summary>Act one: the setup<\/summary><div data-type="detailsContent"><p data-hint="[^"]+">She takes the logbook from the keeper\.<\/p>/)
    assert.ok(outlineBody.indexOf('Act three: the ending') < outlineBody.indexOf(ownTemplate.text), outlineBody)
    assert.ok(outlineBody.endsWith(`<p>${ownTemplate.text}</p>`) || outlineBody.endsWith(`<p>${ownTemplate.text}</p><p></p>`), outlineBody)

    // Your Cast: the two people as folded toggles, and a third added here.
    await showSection(app, 'Your Cast')
    const toggleTitles = () => app.run('return [...document.querySelectorAll(".notes-toggle-title")].map((title) => title.textContent)')
    await until('the two toggles', async () => (await toggleTitles()).join() === 'Mara Quell,Ivo Brandt')
    await app.click('.notes-page-actions .notes-head-button')
    await until('the new name field focused', () => focused(app, '.notes-toggle.is-open .notes-line-input.is-name'))
    await app.type('.notes-toggle.is-open .notes-line-input.is-name', tess.name)
    await until('the toggle renamed', async () => (await toggleTitles()).join() === `Mara Quell,Ivo Brandt,${tess.name}`)
    await app.type('.notes-toggle.is-open .notes-line:nth-child(2) .notes-line-input', tess.role)
    await app.type('.notes-toggle.is-open .notes-line:nth-child(3) .notes-line-input', tess.wants)
    await writeAtEnd(app, '.notes-toggle.is-open .note-text', tess.note)

    const withTess = await until('Tess in the book', async () => {
      const now = await book(app)
      const member = now.cast.find((card) => card.name === tess.name)
      return member && member.wantsMost === tess.wants && cardNote(now, member.id)?.body === `<p>${tess.note}</p>` ? now : null
    })
    for (const member of withTess.cast) people[member.name] = { card: member.id, note: cardNote(withTess, member.id).id }
    const toggle = (name) => `.notes-toggle[data-note="${people[name].note}"]`

    // Mara's note, unfolded from her head.
    await app.click(`${toggle('Mara Quell')} .notes-toggle-head`)
    await shown(app, `${toggle('Mara Quell')}.is-open .note-text`)
    await writeAtEnd(app, `${toggle('Mara Quell')} .note-text`, maraNote)
    await until('Mara’s note in the book', async () => cardNote(await book(app), people['Mara Quell'].card).body === `<p>${maraNote}</p>`)
    await app.click(`${toggle('Mara Quell')} .notes-toggle-head`)
    await until('Mara folded', () => app.run('return !document.querySelector(args[0])', `${toggle('Mara Quell')}.is-open`))
    // The list from its top, clear of the page's edges where a drag scrolls.
    await app.run('document.querySelector(".notes-scroll").scrollTop = 0')

    // Tess dragged by her grip above Mara.
    const tessHead = await rect(app, `${toggle(tess.name)} .notes-toggle-head`)
    const gripAt = { x: tessHead.left - 18, y: tessHead.top + Math.min(tessHead.height, 40) / 2 }
    await pointer(app, pointerTo(gripAt.x + 6, gripAt.y + 4), pointerTo(gripAt.x, gripAt.y))
    await shown(app, '.toggle-reorder > .block-grip')
    const grip = await rect(app, '.toggle-reorder > .block-grip')
    assert.equal(Math.round(grip.left - tessHead.left), -30)
    await pointer(app, pointerTo(grip.left + grip.width / 2, grip.top + grip.height / 2), { type: 'pointerDown', button: 0 })
    await shown(app, '.toggle-reorder > .block-grip.is-dragging')
    const maraBox = await rect(app, toggle('Mara Quell'))
    const x = grip.left + grip.width / 2
    await pointer(app, pointerTo(x, grip.top - 40), pointerTo(x, maraBox.top + 20), pointerTo(x, maraBox.top + 6))
    await shown(app, '.toggle-reorder > .block-drop-line')
    const dragging = await app.run(
      `const wrap = document.querySelector('.toggle-reorder').getBoundingClientRect()
       const line = document.querySelector('.toggle-reorder > .block-drop-line').getBoundingClientRect()
       return {
         ghost: document.querySelector('.toggle-reorder > .block-ghost.toggle-ghost .notes-toggle-title')?.textContent,
         moving: [...document.querySelectorAll('.notes-toggle.is-moving .notes-toggle-title')].map((title) => title.textContent),
         line: Math.round(line.top - wrap.top),
         lineHeight: line.height,
         grabbing: getComputedStyle(document.body).cursor,
       }`,
    )
    const wrapTop = (await rect(app, '.toggle-reorder')).top
    assert.deepEqual(dragging, {
      ghost: tess.name,
      moving: [tess.name],
      line: Math.round(maraBox.top - wrapTop - 1),
      lineHeight: 3,
      grabbing: 'grabbing',
    })
    await keepScreen(app, 'notes-toggle-dragging')
    await pointer(app, { type: 'pointerUp', button: 0 })
    await app.request('DELETE', '/actions')
    await until('Tess first', async () => castNames(await book(app)).join() === `${tess.name},Mara Quell,Ivo Brandt`)
    await until('the toggles in the new order', async () => (await toggleTitles()).join() === `${tess.name},Mara Quell,Ivo Brandt`)
    assert.equal(await app.run('return !document.querySelector(".toggle-reorder > .block-drop-line, .toggle-reorder > .block-ghost")'), true)

    // Ivo's head unfolded and folded again keeps the focus; Alt+Shift+Up
    // then moves him up twice, the focus staying on his head.
    const ivoHead = `${toggle('Ivo Brandt')} .notes-toggle-head`
    await app.click(ivoHead)
    await until('Ivo unfolded', () => app.run('return document.querySelector(args[0]).getAttribute("aria-expanded") === "true"', ivoHead))
    await app.click(ivoHead)
    await until('Ivo folded', () => app.run('return document.querySelector(args[0]).getAttribute("aria-expanded") === "false"', ivoHead))
    for (const order of [`${tess.name},Ivo Brandt,Mara Quell`, `Ivo Brandt,${tess.name},Mara Quell`]) {
      await until('the focus on Ivo’s head', () => focused(app, ivoHead))
      await press(app, key.alt, key.shift, key.arrowUp)
      await until(`the order ${order}`, async () => castNames(await book(app)).join() === order)
      await until('the toggles in that order', async () => (await toggleTitles()).join() === order)
    }
    await until('the focus back on Ivo’s head', () => focused(app, ivoHead))

    // Mara's note deleted with Yes: her card goes with it. (Her words are in
    // the book file first, so that the history counts them when they go.)
    await saved(path, 'Mara’s note', (state) => cardNote(state, people['Mara Quell'].card)?.body === `<p>${maraNote}</p>`)
    assert.equal(
      await deleteThroughCardMenu(app, `${toggle('Mara Quell')} .card-menu-button`, { tries: 300 }),
      'Deleting entries from here also removes them from the Cast page. Continue?',
    )
    await until('Mara gone', async () => (await toggleTitles()).join() === `Ivo Brandt,${tess.name}`)
    const afterDelete = await book(app)
    assert.deepEqual(castNames(afterDelete), ['Ivo Brandt', tess.name])
    assert.equal(afterDelete.notes.some((note) => note.id === people['Mara Quell'].note), false)

    // Your World: a place added here, its fields and its note.
    await showSection(app, 'Your World')
    await app.click('.notes-page-actions .notes-head-button')
    await until('the place name focused', () => focused(app, '.notes-toggle.is-open .notes-line-input.is-name'))
    await app.type('.notes-toggle.is-open .notes-line-input.is-name', place.name)
    await app.type('.notes-toggle.is-open .notes-line:nth-child(2) .notes-line-input', place.role)
    await app.type('.notes-toggle.is-open .notes-line-input.is-long', place.description)
    await writeAtEnd(app, '.notes-toggle.is-open .note-text', place.note)
    await until('the place in the book', async () => {
      const now = await book(app)
      const card = now.world[0]
      return card?.name === place.name && card.description === place.description && cardNote(now, card.id)?.body === `<p>${place.note}</p>`
    })

    // Open questions: the empty checklist item, then a second one.
    await showSection(app, 'Open questions')
    await app.click('.notes-scroll li[data-checked] > div > p')
    await until('the caret in the checklist', () => app.run('return !!document.activeElement?.closest(".notes-scroll .note-text")'))
    await typeKeys(app, questions[0])
    await press(app, key.enter)
    await typeKeys(app, questions[1])
    await until('the two questions', async () => {
      const body = noteOf(await book(app), 'open_questions').body
      return questions.every((question) => body.includes(`<p>${question}</p>`)) && (body.match(/data-type="taskItem"/g) ?? []).length === 2
    })

    // Thoughts: a line, then a new entry above it with today's date.
    await showSection(app, 'Thoughts')
    await writeAtEnd(app, '.notes-scroll .note-text', thought)
    await until('the thought in the book', async () => noteOf(await book(app), 'thoughts').body === `<p>${thought}</p>`)
    const today = await slashDate(app)
    assert.match(await app.run('return document.querySelector(".notes-page-actions .notes-head-button").textContent'), /^\+ New entry · [A-Z][a-z]{2} \d{1,2}$/)
    await app.click('.notes-page-actions .notes-head-button')
    await until('the entry at the top', () =>
      app.run('return document.querySelector(".notes-scroll .note-text > :first-child > div > summary")?.textContent === args[0]', today),
    )
    await until('the caret in the entry', () => app.run('return !!document.activeElement?.closest(".notes-scroll .note-text")'))
    await typeKeys(app, entry)
    await until('the entry in the book', async () =>
      tidy(noteOf(await book(app), 'thoughts').body).startsWith(
        `<details open><summary>${today}</summary><div data-type="detailsContent"><p>${entry}</p></div></details><p>${thought}</p>`,
      ),
    )

    // All of it in the book file; the cast page follows the notes.
    const state = await savedAsShown(app, path)
    assert.deepEqual(castNames(state), ['Ivo Brandt', tess.name])
    assert.deepEqual(
      state.cast.map(({ role, wantsMost, position }) => ({ role, wantsMost, position })),
      [
        { role: '', wantsMost: '', position: 0 },
        { role: tess.role, wantsMost: tess.wants, position: 1 },
      ],
    )
    assert.deepEqual(state.world.map(({ name, role, description }) => ({ name, role, description })), [
      { name: place.name, role: place.role, description: place.description },
    ])
    assert.equal(state.story.paragraph, paragraph)
    assert.equal(cardNote(state, people['Mara Quell'].card), undefined)
    await app.click('.inside-tab.is-tab-2')
    await onScreen(app, 'cast')
    await until('the cast page in the notes’ order', () =>
      app.run('return [...document.querySelectorAll(".card-tile-name")].map((name) => name.textContent).join() === args[0]', `Ivo Brandt,${tess.name}`),
    )
    // Back on the notes, the section left last.
    await app.click('.inside-tab.is-tab-5')
    await onScreen(app, 'notes')
    await until('Thoughts again', () => app.run('return document.querySelector(".notes-page-link.is-current")?.textContent === "Thoughts"'))
  })

  it('lays the sections out as the look says, in two binder styles', async () => {
    const { app } = suite
    const rgb = (colour) => {
      const value = colour.trim().replace('#', '')
      return `rgb(${[0, 2, 4].map((at) => parseInt(value.slice(at, at + 2), 16)).join(', ')})`
    }
    // Sizes in whole pixels, with the colours of the current link and the
    // theme variables they should come from.
    const look = () =>
      app.run(`
        await document.fonts.ready
        const all = (selector, read) => [...document.querySelectorAll(selector)].map(read)
        const size = (element) => { const box = element.getBoundingClientRect(); return [Math.round(box.width), Math.round(box.height)] }
        const css = (element, ...keys) => keys.map((key) => getComputedStyle(element)[key])
        const one = (selector) => document.querySelector(selector)
        const current = one('.notes-page-link.is-current')
        const root = getComputedStyle(document.documentElement)
        return {
          toolbar: size(one('.notes-toolbar'))[1],
          tools: [...new Set(all('.notes-toolbar .notes-tool', (tool) => size(tool).join('×')))],
          nav: size(one('.notes-pages'))[0],
          links: [...new Set(all('.notes-page-link', (link) => size(link)[1]))],
          current: css(current, 'fontWeight'),
          fold: [Math.round(one('.notes-fold').getBoundingClientRect().left - one('.notes-spread').getBoundingClientRect().left), size(one('.notes-fold'))[0]],
          title: css(one('.notes-page-title'), 'fontSize', 'fontWeight'),
          page: css(one('.notes-scroll'), 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'fontSize', 'lineHeight'),
          heads: all('.notes-toggle-head', (head) => [size(head)[1] >= 40, ...css(head, 'fontSize', 'fontWeight')]),
          bodies: all('.notes-toggle-body', (body) => css(body, 'paddingLeft')[0]),
          captions: [...new Set(all('.notes-line', (line) => css(line, 'gridTemplateColumns')[0].split(' ')[0]))],
          photos: all('.notes-photo', (photo) => [...size(photo), ...css(photo, 'borderTopStyle', 'borderTopWidth')]),
          colours: [css(current, 'backgroundColor', 'borderTopColor'), ['--photo-frame', '--ink'].map((name) => root.getPropertyValue(name))],
        }`)
    const common = {
      toolbar: 56,
      tools: ['44×40'],
      nav: 236,
      links: [44],
      current: ['600'],
      fold: [214, 44],
      title: ['26px', '600'],
      page: ['24px', '56px', '40px', '46px', '18px', '27px'],
      heads: [],
      bodies: [],
      captions: [],
      photos: [],
    }
    const head = [true, '19px', '600']
    const bySection = {
      Synopsis: { captions: ['210px'] },
      'Your Cast': { heads: [head, head], bodies: ['22px'], captions: ['210px'], photos: [[104, 136, 'dashed', '2px']] },
      'Your World': { heads: [head], bodies: ['22px'], captions: ['210px'], photos: [[168, 112, 'dashed', '2px']] },
    }
    const rest = { type: 'pointerMove', x: 600, y: 20, origin: 'viewport', duration: 0 }
    for (const [style, attribute] of [
      ['notebook', null],
      ['forest', 'forest'],
    ]) {
      await app.invoke('plugin:test|choose_menu', { id: `look-${style}` })
      await until(`the ${style} look`, () => app.run('return document.documentElement.getAttribute("data-notebook") === args[0]', attribute))
      for (const name of sections) {
        await showSection(app, name)
        await shown(app, '.notes-scroll .note-text')
        // The engine's computed style may take a frame or two to follow the
        // new variables.
        const { colours, ...measured } = await until(`the ${style} colours`, async () => {
          const now = await look()
          const [[background, border], variables] = now.colours
          return background === rgb(variables[0]) && border === rgb(variables[1]) ? now : null
        })
        assert.deepEqual(measured, { ...common, ...bySection[name] }, `${name} in ${style}`)
        await pointer(app, rest)
        await keepScreen(app, `notes-${name.toLowerCase().replace(/ /g, '-')}-${style}`)
      }
    }
  })

  it(
    'draws the reorder grip 24 × 28 px centred on the head’s first line, and the section actions 40 px high',
    async () => {
      const { app } = suite
      await showSection(app, 'Outline')
      const outlineActions = await app.run('return [...document.querySelectorAll(".notes-page-actions .notes-head-button")].map((button) => button.getBoundingClientRect().height)')
      await showSection(app, 'Your Cast')
      const head = await rect(app, '.notes-toggle-head')
      const at = { x: head.left - 18, y: head.top + Math.min(head.height, 40) / 2 }
      await pointer(app, pointerTo(at.x + 6, at.y + 4), pointerTo(at.x, at.y))
      await shown(app, '.toggle-reorder > .block-grip')
      const grip = await rect(app, '.toggle-reorder > .block-grip')
      await pointer(app, pointerTo(600, 20))
      assert.deepEqual(
        {
          grip: [grip.width, grip.height, Math.round(grip.left - head.left), Math.round(grip.top - head.top)],
          actions: [...outlineActions, (await rect(app, '.notes-page-actions .notes-head-button')).height],
        },
        { grip: [24, 28, -30, Math.round(Math.min(head.height, 40) / 2 - 14)], actions: [40, 40, 40] },
      )
    },
  )

  it('records the note bodies by their plain text, and a change of markup alone not at all', async () => {
    const { app } = suite
    const before = await savedAsShown(app, path)
    const mark = sqlite(path, 'SELECT max(seq) AS seq FROM history')[0].seq

    // Markup only: a word made bold, a toggle in the outline folded, a
    // question ticked, a card toggle folded.
    await showSection(app, 'Synopsis')
    const word = await wordBox(app, '.notes-scroll .note-text', 'Mara')
    const click = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]
    await pointer(app, pointerTo(word.left + word.width / 2, word.top + word.height / 2), ...click, ...click)
    await until('Mara selected', () => app.run('return getSelection().toString().trim() === "Mara"'))
    await app.click('.notes-toolbar .notes-tool[aria-label="Bold"]')
    await until('Mara in bold', async () => noteOf(await book(app), 'synopsis').body.startsWith('<p><strong>Mara</strong> keeps'))

    await showSection(app, 'Outline')
    await app.click('.notes-scroll .note-text > div[data-type=details] > button')
    await until('the first act folded', async () => tidy(noteOf(await book(app), 'outline').body).startsWith('<details><summary>Act one: the setup</summary>'))

    await showSection(app, 'Open questions')
    await app.click('.notes-scroll li[data-checked] > label input')
    await until('the first question ticked', async () => (noteOf(await book(app), 'open_questions').body.match(/data-checked="true"/g) ?? []).length === 1)

    await showSection(app, 'Your Cast')
    const tessHead = `.notes-toggle[data-note="${people[tess.name].note}"] .notes-toggle-head`
    await app.click(tessHead)
    await until('Tess folded', async () => cardNote(await book(app), people[tess.name].card).open === false)

    const after = await savedAsShown(app, path)
    for (const kind of ['synopsis', 'outline', 'open_questions']) {
      assert.notEqual(noteOf(after, kind).body, noteOf(before, kind).body, kind)
      assert.equal(plainText(noteOf(after, kind).body), plainText(noteOf(before, kind).body), kind)
    }
    const later = sqlite(path, `SELECT kind, path FROM history WHERE seq > ${mark} ORDER BY seq`)
    assert.deepEqual(
      later.filter((record) => record.path.startsWith('notes/')),
      [],
    )

    // Every note written in: its edits add up to its plain text, and the last
    // one carries that text's fingerprint. Nothing was deleted from them but
    // the "/he" typed into the synopsis for the menu.
    const history = sqlite(path, 'SELECT kind, path, data FROM history ORDER BY seq')
    const edits = (leaf) => history.filter((record) => record.kind === 'edit' && record.path === leaf).map((record) => JSON.parse(record.data))
    const written = [
      ['synopsis', noteOf(after, 'synopsis'), `${synopsisLine} ${heading}`],
      ['outline', noteOf(after, 'outline'), null],
      [tess.name, cardNote(after, people[tess.name].card), tess.note],
      [place.name, cardNote(after, after.world[0].id), place.note],
      ['open questions', noteOf(after, 'open_questions'), questions.join(' ')],
      ['thoughts', noteOf(after, 'thoughts'), `${await slashDate(app)} ${entry} ${thought}`],
    ]
    for (const [name, note, expected] of written) {
      const text = plainText(note.body)
      if (expected !== null) assert.equal(text, expected, name)
      const records = edits(`notes/${note.id}/body`)
      assert.ok(records.length >= 1, `no edit of ${name}`)
      const added = records.reduce((sum, data) => sum + data.added, 0)
      const removed = records.reduce((sum, data) => sum + data.removed, 0)
      assert.equal(added - removed, characters(text), `${name}: ${added} added, ${removed} removed for ${characters(text)} characters`)
      if (name === 'synopsis') assert.ok(removed <= 3, `${name}: ${removed} removed`)
      else assert.equal(removed, 0, name)
      assert.equal(records.at(-1).print, sha256(text), name)
    }
    // The outline holds the template's titles as words, its questions not.
    const outlineText = plainText(noteOf(after, 'outline').body)
    assert.ok(outlineText.startsWith(`Act one: the setup ${hintAnswer} The inciting incident`), outlineText)
    assert.ok(outlineText.endsWith(`The resolution ${ownTemplate.text}`), outlineText)
    assert.ok(!outlineText.includes('Who are we with'), outlineText)

    // Mara's note went with her card, counted by its words.
    const gone = history.filter((record) => record.kind === 'remove' && record.path === `notes/${people['Mara Quell'].note}/body`)
    assert.deepEqual(gone.map((record) => JSON.parse(record.data)), [{ removed: characters(maraNote) }])
    assert.ok(history.some((record) => record.kind === 'remove' && record.path === `cast/${people['Mara Quell'].card}/name`))
  })

  it('opens the book again with all of it', async () => {
    const { app } = suite
    const last = await savedAsShown(app, path)
    await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
    await onScreen(app, 'start')
    await shown(app, '.start-recent-item')
    assert.equal(await app.run('return document.querySelector(".start-recent-item").title'), path)
    await app.click('.start-recent-item')
    await onScreen(app, 'fresh')
    await app.click('.fresh-notebook')
    await onScreen(app, 'notes')
    // The section left last in this run of the program.
    await until('Your Cast', () => app.run('return document.querySelector(".notes-page-link.is-current")?.textContent === "Your Cast"'))

    const opened = await book(app)
    assert.deepEqual(
      opened.notes.map(({ id, kind, title, body, open, linkedCardId }) => ({ id, kind, title, body, open, linkedCardId })),
      last.notes.map(({ id, kind, title, body, open, linkedCardId }) => ({ id, kind, title, body, open, linkedCardId })),
    )
    const text = (selector) => app.run('return [...document.querySelectorAll(args[0])].map((element) => element.textContent)', selector)
    const values = (selector) => app.run('return [...document.querySelectorAll(args[0])].map((element) => element.value)', selector)

    await until('the two people', async () => (await text('.notes-toggle-title')).join() === `Ivo Brandt,${tess.name}`)
    await app.click(`.notes-toggle[data-note="${people[tess.name].note}"] .notes-toggle-head`)
    await shown(app, '.notes-toggle.is-open .note-text')
    assert.deepEqual((await values('.notes-toggle.is-open .notes-line-input')).slice(0, 3), [tess.name, tess.role, tess.wants])
    assert.deepEqual(await text('.notes-toggle.is-open .note-text'), [tess.note])

    await showSection(app, 'Synopsis')
    await shown(app, '.notes-scroll .note-text')
    assert.deepEqual(await values('.notes-paragraph .notes-line-input'), [paragraph])
    assert.deepEqual(await text('.notes-scroll .note-text strong, .notes-scroll .note-text h3'), ['Mara', heading])

    await showSection(app, 'Outline')
    await shown(app, '.notes-scroll .note-text')
    assert.deepEqual(await text('.notes-scroll .note-text > div[data-type=details]:not(.is-open) > div > summary'), ['Act one: the setup'])
    assert.deepEqual((await text('.notes-scroll .note-text > p')).filter(Boolean), [ownTemplate.text])

    await showSection(app, 'Your World')
    await shown(app, '.notes-toggle')
    assert.deepEqual(await text('.notes-toggle-title'), [place.name])

    await showSection(app, 'Open questions')
    await shown(app, '.notes-scroll .note-text')
    assert.deepEqual(await text('.notes-scroll li[data-checked] > div'), questions)
    assert.deepEqual(await app.run('return [...document.querySelectorAll(".notes-scroll li[data-checked] input")].map((box) => box.checked)'), [true, false])

    await showSection(app, 'Thoughts')
    await shown(app, '.notes-scroll .note-text')
    assert.deepEqual(await text('.notes-scroll .note-text > div[data-type=details] > div > summary'), [await slashDate(app)])
    assert.deepEqual((await text('.notes-scroll .note-text > p')).filter(Boolean), [thought])

    await app.click('.inside-tab.is-tab-2')
    await onScreen(app, 'cast')
    await until('the cast page', () =>
      app.run('return [...document.querySelectorAll(".card-tile-name")].map((name) => name.textContent).join() === args[0]', `Ivo Brandt,${tess.name}`),
    )
  })
})
