// Every screen of the real window checked with axe-core, the accessibility
// engine, in each state a writer can bring it to: the start desk, the cover,
// the ostrel screen, each step of the story, the cards and their menu, the
// mood board and its viewer, the notes with their menus and the template
// dialog, the Board, the focus card, the timer's picker and the dialogs of
// the menus. Each state is one run of axe over the whole document, in two
// binder styles. A state passes with no violation but those the design
// makes on purpose, each allowed by its rule and the element it stands on.
import assert from 'node:assert/strict'
import { readFileSync, writeFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import { describe, it } from 'node:test'

import { programForSuite } from './harness.mjs'
import { bandPicture, clickButton, createBook, keys, pressKey, typeKeys, waits } from './helpers.mjs'

const axeSource = readFileSync(resolve(import.meta.dirname, '..', 'ui', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8')

// What the design does on purpose, by rule and by the element it is on
// (`on: null`: anywhere). The colours are the binders' own; some names
// differ from their visible text so that each says what it does; a mood
// tile, itself the button that shows its picture whole, holds its own
// three-dot menu; the card menu, while it asks whether to delete, holds
// its question in place of its one item; and the card menu and the "/"
// menu stand in the page's body, above everything, outside the screen's
// landmarks, so that nothing clips them.
const allowed = [
  { rule: 'color-contrast', on: null },
  { rule: 'label-content-name-mismatch', on: null },
  { rule: 'nested-interactive', on: '.mood-tile' },
  { rule: 'aria-required-children', on: '.card-menu-popup' },
  { rule: 'region', on: '.card-menu-popup, .slash-menu' },
]

// A loaded machine may take seconds for a screen, a picture or a dialog.
const { until, shown, gone, onScreen } = waits(300)

// The violations axe finds in the page as it is drawn now, less the allowed
// ones: rule, impact, the targets' selectors and what axe says is missing.
async function violations(app) {
  // The engine is put into the page once: the page is never loaded again.
  if (!(await app.run('return !!window.axe'))) await app.run(axeSource)
  return app.run(
    `const allowed = args[0]
     const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))
     await document.fonts.ready
     // Whatever is still fading or folding is checked once it has come to rest.
     const moving = () => document.getAnimations().some((one) => one.playState === 'running' && one.effect?.getComputedTiming().iterations !== Infinity)
     for (let i = 0; i < 120 && moving(); i++) await frame()
     await frame()
     const { violations } = await axe.run(document, { resultTypes: ['violations'], elementRef: true })
     return violations.flatMap((violation) =>
       violation.nodes
         .filter((node) => !allowed.some(({ rule, on }) => rule === violation.id && (on === null || node.element?.matches(on))))
         .map((node) => ({
           rule: violation.id,
           impact: node.impact ?? violation.impact,
           targets: node.target.map((target) => [target].flat().join(' >>> ')),
           // One line: "Fix any of the following: this; or that".
           missing: (node.failureSummary ?? violation.help).trim().replace(/:\\s*\\n\\s*/g, ': ').replace(/\\s*\\n\\s*/g, '; '),
         })),
     )`,
    allowed,
  )
}

const listing = (state, found) =>
  [`${found.length} accessibility violation(s) on ${state}:`]
    .concat(found.map(({ rule, impact, targets, missing }) => `- ${rule} (${impact}) on ${targets.join(', ')}: ${missing}`))
    .join('\n')

// The start desk's binder styles by the names it shows.
const binderNames = { notebook: 'Black', oxblood: 'Oxblood' }

const style = (app) => app.run('return document.documentElement.getAttribute("data-notebook") ?? "notebook"')
const focused = (app, selector) => app.run('return !!document.activeElement?.matches(args[0])', selector)
const count = (app, selector) => app.run('return document.querySelectorAll(args[0]).length', selector)
const openStep = (app) => app.run('return Number(document.querySelector(".story-step.is-open")?.dataset.step)')

async function pickOnDesk(app, binder) {
  await app.click(`.start-style[data-notebook="${binder}"]`)
  await until(`the ${binder} style on the start desk`, async () => (await style(app)) === binder)
}

async function addCards(app, names) {
  for (const name of names) {
    const before = await count(app, '.card-grid .card-tile')
    await app.click('.card-add')
    await until('the caret in the new card’s name', () => focused(app, '.cast-name'))
    await app.type('.cast-name', name)
    await until(`${name}'s tile`, async () => (await count(app, '.card-grid .card-tile')) === before + 1)
  }
  await until('the last card selected', () =>
    app.run(`const tiles = [...document.querySelectorAll('.card-grid .card-tile')]
      return tiles.filter((tile) => tile.matches('.is-selected')).length === 1 && tiles.at(-1).matches('.is-selected')`),
  )
}

// A click on `button` that brings up `what`; one that takes `what` away;
// Escape that takes it away.
const clickShows = (button, what) => async (app) => {
  await app.click(button)
  await shown(app, what)
}
const clickGone = (button, what) => async (app) => {
  await app.click(button)
  await gone(app, what)
}
const escapeGone = (what) => async (app) => {
  await pressKey(app, keys.escape)
  await gone(app, what)
}

async function toTab(app, tab, screen) {
  await app.click(`.inside-tab.is-tab-${tab}`)
  await onScreen(app, screen)
}

// A card page with no card, then with two, the second selected.
const cardPage = (screen, tab, names) => [
  {
    name: `the ${screen} with no card`,
    open: async (app) => {
      await toTab(app, tab, screen)
      await shown(app, '.card-grid .card-add')
    },
  },
  { name: `the ${screen} with two cards, one selected`, open: (app) => addCards(app, names) },
]

async function showNotesSection(app, index, name) {
  await app.click(`.notes-pages > .notes-page-link:nth-of-type(${index})`)
  await until(`the ${name} page`, () => app.run('return document.querySelector(".notes-page-title")?.textContent === args[0]', name))
}

// The states of one notebook in one binder style, in the order a writer
// meets them: each is brought about by `open` and, once checked, undone by
// `close` where the next state needs it gone. `first` is the first notebook
// of the program's life: the start desk then lists no book.
function tour({ binder, other, first, title, path, pictures }) {
  const desk = first ? 'the start desk with no book' : 'the start desk with a book in its list'
  return [
    {
      name: `${desk}, ${binderNames[other]} picked`,
      open: async (app) => {
        if (!first) await app.invoke('plugin:test|choose_menu', { id: 'new-notebook' })
        await onScreen(app, 'start')
        await shown(app, '.start-title')
        assert.equal(await count(app, '.start-recent-item'), first ? 0 : 1)
        await pickOnDesk(app, other)
      },
    },
    { name: `${desk}, ${binderNames[binder]} picked`, open: (app) => pickOnDesk(app, binder) },
    {
      name: 'the cover of a new notebook',
      open: async (app) => {
        await createBook(app, path(), { title, tries: 300 })
        await onScreen(app, 'fresh')
        await shown(app, '.fresh-intro .button-primary')
        assert.equal(await style(app), binder)
      },
    },
    {
      name: 'the ostrel screen',
      open: async (app) => {
        await app.click('.fresh-intro .button-primary')
        await onScreen(app, 'ostrel')
        await shown(app, '.ostrel-preset')
      },
      close: async (app) => {
        await app.click('.ostrel-preset:nth-child(1)')
        await app.click('.ostrel-actions .button-primary')
        await onScreen(app, 'story')
      },
    },
    {
      name: 'the story with its first step open',
      open: async (app) => {
        await until('the first step open', async () => (await openStep(app)) === 0)
      },
    },
    {
      name: 'the story with its second step open',
      open: async (app) => {
        await app.type('#story-step', 'A keeper of lights finds letters that were never sent.')
        await app.click('.story-step.is-open .story-keep-going')
        await until('the second step open', async () => (await openStep(app)) === 1)
      },
    },
    {
      name: 'the story with its third step open',
      open: async (app) => {
        await app.type('#story-step', 'She sends them, one a night.')
        await app.click('.story-step.is-open .story-keep-going')
        await until('the third step open', async () => (await openStep(app)) === 2)
      },
    },
    ...cardPage('cast', 2, ['Mara Quell', 'Ivo Brandt']),
    {
      name: 'a card’s three-dot menu open',
      open: clickShows('.card-grid > .card-tile:first-child .card-menu-button', '.card-menu-popup [role=menuitem]'),
    },
    {
      name: 'the card menu asking whether to delete',
      open: clickShows('.card-menu-popup [role=menuitem]', '.card-menu-popup .card-menu-question'),
      // No: the card stays.
      close: clickGone('.card-menu-answers > button:not(.is-danger)', '.card-menu-popup'),
    },
    ...cardPage('world', 3, ['The Harbour', 'The Lamp Room']),
    {
      name: 'the mood board with two pictures',
      open: async (app) => {
        await toTab(app, 4, 'mood')
        // Chosen in the board's file input as the file chooser would.
        await app.type('.mood-board input[type=file]', pictures().join('\n'))
        await until('two pictures', async () => (await count(app, '.mood-grid .mood-tile img')) === 2, 600)
      },
    },
    {
      name: 'the picture viewer open',
      open: async (app) => {
        await app.click('.mood-grid > .mood-tile:first-child')
        await shown(app, '.mood-viewer')
        await until('the picture whole', () => app.run('return document.querySelector(".mood-viewer-frame")?.complete'))
      },
      close: escapeGone('.mood-viewer'),
    },
    {
      name: 'the notes on their Synopsis',
      open: async (app) => {
        await toTab(app, 5, 'notes')
        await shown(app, '.notes-scroll .note-text')
      },
    },
    {
      name: 'the "/" menu open in a note',
      open: async (app) => {
        await app.click('.notes-scroll .note-text')
        await until('the caret in the note', () => app.run('return !!document.activeElement?.closest(".notes-scroll .note-text")'))
        await typeKeys(app, '/')
        await until('the "/" menu', async () => (await count(app, '.slash-menu .slash-item')) === 5)
      },
      close: async (app) => {
        await pressKey(app, keys.backspace)
        await gone(app, '.slash-menu')
      },
    },
    {
      name: 'the "Use a template" menu open',
      open: async (app) => {
        await showNotesSection(app, 2, 'Outline')
        await app.click('.templates-menu .notes-head-button')
        await shown(app, '.templates-popup .templates-item')
      },
      close: escapeGone('.templates-popup'),
    },
    {
      name: 'the "Create a template" dialog',
      open: async (app) => {
        await app.click('.notes-page-actions > .notes-head-button')
        await shown(app, '.template-editor')
        await until('the name field focused', () => focused(app, '.template-editor-name'))
      },
      close: clickGone('.template-editor-foot .button-quiet', '.template-editor'),
    },
    {
      name: 'the Board',
      open: async (app) => {
        await clickButton(app, 'Board')
        await onScreen(app, 'board')
        await shown(app, 'h1.board-title')
        // The mood pictures in their frames, each a button of its own.
        await shown(app, '.board-frame img')
      },
    },
    {
      name: 'the timer’s picker open in the top bar',
      open: clickShows('.topbar-actions .focus-digits', '.topbar-actions .focus-mode-option'),
      close: clickGone('.topbar-actions .focus-done', '.topbar-actions .focus-picker'),
    },
    {
      name: 'the focus card',
      open: async (app) => {
        await app.click('.topbar-actions .topbar-button[aria-label="Focus"]')
        await onScreen(app, 'focus')
        await until('the card drawn', () => app.run('return window.innerWidth === 380 && !!document.querySelector(".focus-window-body")'))
        await shown(app, '.focus-window-frame img')
      },
    },
    {
      name: 'the timer’s picker open on the focus card',
      open: clickShows('.focus-window-body .focus-digits', '.focus-window-body .focus-mode-option'),
      close: async (app) => {
        await clickGone('.focus-window-body .focus-done', '.focus-window-body .focus-picker')(app)
        await app.click('.focus-window-tool[aria-label="Back to the full Notebook"]')
        await onScreen(app, 'board')
        await until('the full window', () => app.run('return window.innerWidth > 1000'))
      },
    },
    {
      name: 'the Show Your Work dialog',
      open: async (app) => {
        await app.invoke('plugin:test|choose_menu', { id: 'show-your-work' })
        await shown(app, '.show-work[role=dialog]')
      },
      close: escapeGone('.show-work[role=dialog]'),
    },
    {
      name: 'the Send Feedback dialog',
      open: async (app) => {
        await app.invoke('plugin:test|choose_menu', { id: 'send-feedback' })
        await shown(app, '.feedback[role=dialog]')
      },
      close: clickGone('.feedback-close', '.feedback[role=dialog]'),
    },
  ]
}

describe('the accessibility of every screen in the real window', () => {
  const suite = programForSuite()
  const home = () => suite.home.home
  const pictures = () =>
    [[154, 66, 41], [35, 74, 122]].map((colour, index) => {
      const file = join(home(), `mood-${index}.png`)
      writeFileSync(file, bandPicture(colour))
      return file
    })
  const tours = [
    { binder: 'notebook', other: 'oxblood', first: true, title: 'Harbour Lights' },
    { binder: 'oxblood', other: 'notebook', first: false, title: 'Salt Road' },
  ]

  for (const one of tours) {
    const label = binderNames[one.binder]
    describe(`in the ${label} binder`, () => {
      const path = () => join(home(), 'Documents', `${one.title}.velloquine`)
      for (const state of tour({ ...one, path, pictures })) {
        it(`has no violation on ${state.name}`, async () => {
          const { app } = suite
          await state.open(app)
          let found
          try {
            found = await violations(app)
          } finally {
            await state.close?.(app)
          }
          assert.ok(found.length === 0, listing(`${state.name} (${label})`, found))
        })
      }
    })
  }
})
