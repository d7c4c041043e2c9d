import { describe, expect, it } from 'vitest'
import { isWindowsFor, modifierLabel, modifierLabelFor, uiStrings } from './strings'

const userAgents = {
  windows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/605.1.15 (KHTML, like Gecko)',
  linux: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)',
  mac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko)',
}

describe('the string table', () => {
  it('names the five notebook tabs and their pages in tab order', () => {
    expect(uiStrings.ui.insidePages.tabs).toEqual(['STORY', 'CAST', 'WORLD', 'MOOD', 'NOTES'])
    expect(uiStrings.ui.insidePages.pageNames).toEqual(['Story', 'Cast', 'World', 'Mood', 'Notes'])
  })

  it('offers the binder styles with Black first', () => {
    expect(uiStrings.ui.start.styles.map((style) => style.id)).toEqual(['notebook', 'oxblood', 'claret', 'forest'])
    expect(uiStrings.ui.start.styles[0].name).toBe('Black')
  })

  it('sets the second and fourth runs of the ostrel text in italics, and only those', () => {
    const italic = uiStrings.ostrel.body.map((run) => 'italic' in run && run.italic === true)
    expect(italic).toEqual([false, true, false, true, false])
    expect(uiStrings.ostrel.maxWords).toBe(8)
  })

  it.each([
    ['picture trouble', uiStrings.ui.files.pictureTrouble, 'Couldn’t open that picture. Try another, or save a copy to your computer first.'],
    ['empty recent list', uiStrings.ui.start.recentEmpty, "Your Notebooks will show up here once you've made one."],
    ['invalid link', uiStrings.ui.mood.linkInvalid, "That doesn't look like a link yet. It should start with https://"],
    ['record failure', uiStrings.ui.workRecord.failed, 'Couldn’t make the Record of Work: {error}'],
    ['template saved', uiStrings.ui.notes.outline.saved, 'Saved “{name}”. It’s under Use a template, in every book.'],
    ['create button', uiStrings.ui.start.create, 'Create Notebook…'],
  ])('keeps the %s text exactly, apostrophes and all', (_name, text, expected) => {
    expect(text).toBe(expected)
  })

  it('writes the modifier key into both drag hints', () => {
    expect(uiStrings.ui.notes.dragBlock).toBe(`Drag to move. ${modifierLabel}-Shift-Up or Down moves it from the keyboard.`)
    expect(uiStrings.ui.notes.dragToggle).toBe(
      `Drag to reorder. ${modifierLabel}-Shift-Up or Down on the name moves it from the keyboard. The Cast and World pages follow.`,
    )
  })

  it('nests the parts of a built-in outline under their act', () => {
    const [threeActs] = uiStrings.ui.notes.outline.builtIn
    const [title, hint, children] = threeActs.parts[0]
    expect([title, hint]).toEqual(['Act one: the setup', 'Who are we with, what’s normal for them, and what do they want?'])
    expect(children[0]).toEqual(['The inciting incident', 'What happens that they can’t ignore?'])
  })
})

describe('the modifier key', () => {
  it.each([
    ['Windows', userAgents.windows, true, 'Alt'],
    ['Linux', userAgents.linux, true, 'Alt'],
    ['macOS', userAgents.mac, false, 'Option'],
    ['an unknown system', '', false, 'Alt'],
  ])('on %s', (_system, ua, ctrlAndAlt, label) => {
    expect(isWindowsFor(ua)).toBe(ctrlAndAlt)
    expect(modifierLabelFor(ua)).toBe(label)
  })
})
