// Spell checking in the real window: the web engine's checker is on with the
// writer's languages from the locale (those with a dictionary, else American
// English), and a misspelt word typed into the story, a card or a note is
// underlined under that word alone.
import assert from 'node:assert/strict'
import { mkdirSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'

import { keepScreen, makeHome, startProgram, until } from './harness.mjs'
import { newNotebook, onScreen as onScreenOf, wordRangeInPage } from './helpers.mjs'

// The locale as the program's environment names it; every variable the
// language list is read from is set, so the machine's own locale plays no part.
const locale = (fields) => ({ LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '', LANG: 'C.UTF-8', ...fields })

// A dictionary of the writer's own, where the spell checker looks for one
// beside the system's: a few French words are enough to be found.
function addDictionary(home, name) {
  const folder = join(home.env.XDG_CONFIG_HOME, 'enchant', 'hunspell')
  mkdirSync(folder, { recursive: true })
  writeFileSync(join(folder, `${name}.aff`), 'SET UTF-8\n')
  writeFileSync(join(folder, `${name}.dic`), '3\ncarnet\nmonde\nphare\n')
}

describe('the spell checker', () => {
  // Only the American English dictionary is installed on the machines that
  // run this (the set-up installs it); French comes from the home folder.
  const cases = [
    ['no language in the locale', locale({}), null, ['en_US']],
    ['languages without a dictionary', locale({ LANGUAGE: 'de_AT.UTF-8@euro:pt:en_GB' }), null, ['en_US']],
    ['each language that has a dictionary, in order', locale({ LANGUAGE: 'fr_FR.UTF-8@euro:de_DE:en_US:en:fr' }), 'fr_FR', ['fr_FR', 'en_US']],
    ['the language of LC_ALL before LANG, without American English', locale({ LC_ALL: 'fr_FR.UTF-8', LANG: 'en_US.UTF-8' }), 'fr_FR', ['fr_FR']],
  ]
  for (const [name, env, dictionary, languages] of cases) {
    it(`is on with ${name}: ${languages.join(', ')}`, async () => {
      const home = makeHome()
      Object.assign(home.env, env)
      if (dictionary) addDictionary(home, dictionary)
      const app = await startProgram(home)
      try {
        assert.deepEqual(await app.invoke('plugin:test|spell_checking'), { enabled: true, languages })
      } finally {
        await app.close()
        home.remove()
      }
    })
  }
})

// Where the word stands in the field, in page pixels: measured with a range
// in editable text, and from the field's font for the value of a text field.
const wordBox = (app, selector, word) =>
  app.run(
    `const [selector, word] = args
     const field = document.querySelector(selector)
     const box = field.getBoundingClientRect()
     if (field.isContentEditable) {
       const range = (${wordRangeInPage})(field, word)
       if (!range) return null
       const rect = range.getBoundingClientRect()
       return { left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom, field: [box.left, box.right] }
     }
     const style = getComputedStyle(field)
     const context = document.createElement('canvas').getContext('2d')
     context.font = style.font
     const at = field.value.indexOf(word)
     const start = box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft) - field.scrollLeft
     const left = start + context.measureText(field.value.slice(0, at)).width
     const right = left + context.measureText(word).width
     const top = box.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop)
     const line = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.3
     return { left, right, top, bottom: Math.min(top + line, box.bottom), field: [box.left, box.right] }`,
    selector,
    word,
  )

// The columns of the field's first line, the word's height and a little
// below it, where the screen shows the spelling mark's red.
async function markedColumns(app, box) {
  const points = []
  for (let y = Math.floor(box.top); y <= Math.ceil(box.bottom) + 6; y++) {
    for (let x = Math.ceil(box.field[0]) + 1; x < Math.floor(box.field[1]) - 1; x++) points.push([x, y])
  }
  const colours = await app.invoke('plugin:test|screen_pixels', { points })
  const columns = new Set()
  colours.forEach((colour, index) => {
    if (colour && colour[0] - colour[1] > 60 && colour[0] - colour[2] > 60) columns.add(points[index][0])
  })
  return [...columns].sort((a, b) => a - b)
}

// Types the text into the field and waits for the red mark under the word,
// then checks that it stands under that word alone.
async function expectMarked(app, selector, text, word) {
  await app.type(selector, text)
  const box = await until(`"${word}" in ${selector}`, () => wordBox(app, selector, word))
  const columns = await until(`the spelling mark under "${word}"`, async () => {
    const found = await markedColumns(app, box)
    return found.length > 0 ? found : null
  })
  const [first, last] = [columns[0], columns.at(-1)]
  assert.ok(first >= box.left - 2 && last <= box.right + 2, `marked from ${first} to ${last}, "${word}" from ${box.left} to ${box.right}`)
  assert.ok(last - first >= (box.right - box.left) / 2, `marked from ${first} to ${last} only, "${word}" from ${box.left} to ${box.right}`)
}

describe('misspelt words in the window', () => {
  let home
  let app
  before(async () => {
    home = makeHome()
    Object.assign(home.env, locale({}))
    app = await startProgram(home)
    await app.setWindowRect({ width: 1280, height: 820 })
  })
  after(async () => {
    await app?.close()
    home?.remove()
  })
  const onScreen = (id) => onScreenOf(app, id)

  it('are underlined in the story and in a card', async () => {
    await newNotebook(app, join(home.home, 'Documents', 'Spelling.velloquine'))

    await expectMarked(app, '#story-step', 'Mara finds the wrold map. ', 'wrold')
    await keepScreen(app, 'spelling-story')

    await app.click('.inside-tab.is-tab-2')
    await onScreen('cast')
    await app.click('.card-add')
    await until('the new name field', () => app.run('return document.activeElement?.matches(".cast-name")'))
    await expectMarked(app, '.cast-role', 'the keepr of the light ', 'keepr')
    await expectMarked(app, '.cast-question:nth-of-type(1) textarea', 'to be forgivven by her sister ', 'forgivven')
    await keepScreen(app, 'spelling-cast')
  })

  it('are underlined in a note', async () => {
    await app.click('.inside-tab.is-tab-5')
    await onScreen('notes')
    await until('the synopsis note', () => app.run('return !!document.querySelector(".notes-scroll .note-text")'))
    await expectMarked(app, '.notes-scroll .note-text', 'The ferry leaves at dwan. ', 'dwan')
    await keepScreen(app, 'spelling-notes')
  })
})
