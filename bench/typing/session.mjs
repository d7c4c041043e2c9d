// What the typing benchmarks share: the book, the three fields and how each
// is opened and focused, and the text typed.
import { homeCompositing } from '../drawing.mjs'

// A program under the X server's keys, with the benchmark's book listed on
// its start desk; `drawing` is "machine", "cpu" or "compositing"
// (bench/drawing.mjs). Gives the program, its home, `x` (xdotool on the
// program's display) and the harness's `until`.
export async function programWithBook(drawing) {
  const { execFileSync } = await import('node:child_process')
  const { displayName, invokeHeadless, makeHome, startProgram, until } = await import('../../e2e/harness.mjs')
  const home = makeHome({ compositing: homeCompositing(drawing), windowManager: true })
  const path = `${home.home}/Documents/The Keeper.velloquine`
  const state = book()
  const [created, saved] = await invokeHeadless(home, [
    { cmd: 'book_create', args: { path, state: JSON.stringify({ ...state, cast: [], notes: [] }), at: '2026-03-01T09:00:00.000Z', replace: true } },
    { cmd: 'book_save', args: { path, request: { state: JSON.stringify(state), add_images: {}, changes: ['everything'], at: '2026-03-01T09:01:00.000Z' } } },
  ])
  if (created.err || saved.err) throw new Error(created.err ?? saved.err)
  const display = await displayName()
  const x = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', env: { ...process.env, DISPLAY: display } }).trim()
  const app = await startProgram(home)
  return { app, home, x, until }
}

// Opens the book from the start desk onto its story, brings the window to
// the front for the X server's keys, and returns `place(field)`, which opens
// a field ("story", "card" or "note"), puts the caret in it and lets the page
// settle for a second.
export async function enterStory(app, x, until) {
  const drawn = `(selector) => new Promise((done) => {
    const look = () => document.querySelector(selector)
      ? requestAnimationFrame(() => requestAnimationFrame(() => done()))
      : requestAnimationFrame(look)
    look()
  })`
  const click = (selector) => `document.querySelector(${JSON.stringify(selector)}).click()`
  await app.run(`await (${drawn})('.start-recent-item'); ${click('.start-recent-item')}; await (${drawn})('.fresh-notebook')`)
  await app.run(`${click('.fresh-notebook')}; await (${drawn})('#story-step')`)
  const window = await until('the window on the display', () => {
    try {
      return x('search', '--onlyvisible', '--name', '^VELLOQUINE$').split('\n')[0]
    } catch {
      return null
    }
  })
  x('windowactivate', '--sync', window)
  const places = openers(drawn, click)
  return (field) =>
    app.run(`${places[field].open}
      await (${drawn})(${JSON.stringify(places[field].field)})
      await new Promise((done) => setTimeout(done, 1000))`)
}

// The script that opens each field and puts the caret in it, given the
// page's helpers to wait for a drawn element and to click one.
export function openers(drawn, click) {
  return {
    story: {
      open: `document.querySelector('#story-step').focus()`,
      field: '#story-step',
    },
    card: {
      open: `${click('.inside-tab.is-tab-2')}; await (${drawn})('.cast-question-input'); document.querySelector('.cast-question-input').focus()`,
      field: '.cast-question-input',
    },
    // The web engine's own floor for each field: a copy of the field as it
    // is drawn, the same text, attributes and styles, in
    // its place, with no script of ours on its keys (the field itself stays,
    // hidden, for the page to take away with its screen).
    'story-plain': {
      open: `${plainCopy('#story-step')}
        copy.setSelectionRange(copy.value.length, copy.value.length)`,
      field: '.plain-copy',
    },
    'card-plain': {
      open: `${plainCopy('.cast-question-input')}`,
      field: '.plain-copy',
    },
    'note-plain': {
      open: `${plainCopy('.notes-scroll .note-text')}
        const shown = [...copy.querySelectorAll('li p')].filter((paragraph) => paragraph.offsetParent !== null)
        const target = shown[shown.length >> 1]
        target.scrollIntoView({ block: 'center' })
        getSelection().setBaseAndExtent(target.firstChild, 3, target.firstChild, 3)`,
      field: '.plain-copy',
    },
    // The web engine's own floor in the same window and drawing mode: the
    // page replaced by one plain text area, no styles and no script of ours
    // on its keys. It ends the program's page, so it is typed into last.
    plain: {
      open: `document.documentElement.innerHTML = '<body><textarea id="plain" rows="4" cols="40"></textarea></body>'
        document.getElementById('plain').focus()`,
      field: '#plain',
    },
    note: {
      open: `${click('.inside-tab.is-tab-5')}; await (${drawn})('.notes-page-link')
        ;[...document.querySelectorAll('.notes-page-link')].find((button) => button.textContent === 'Outline').click()
        await (${drawn})('.notes-scroll .note-text')
        const text = document.querySelector('.notes-scroll .note-text')
        text.focus()
        const shown = [...text.querySelectorAll('li p')].filter((paragraph) => paragraph.offsetParent !== null)
        const target = shown[shown.length >> 1]
        target.scrollIntoView({ block: 'center' })
        getSelection().setBaseAndExtent(target.firstChild, 3, target.firstChild, 3)`,
      field: '.notes-scroll .note-text',
    },
  }
}

// The script that puts a copy of the field that `selector` finds in its
// place, as \`copy\`, and puts the caret in it.
function plainCopy(selector) {
  return `const field = document.querySelector(${JSON.stringify(selector)})
    const copy = field.cloneNode(true)
    copy.classList.add('plain-copy')
    copy.removeAttribute('id')
    field.after(copy)
    field.style.display = 'none'
    copy.focus()`
}

// Lower-case words and spaces: no key needs Shift.
export function typedText(keyCount = 100) {
  const words = 'the keeper walks the long wall at dusk and counts each ship that does not come back '
  return words.repeat(2).slice(0, keyCount)
}

// A book open on its story, one person in the cast, and a 200 KB outline of
// headings, lists and toggles among the notes.
export function book() {
  const now = '2026-03-01T09:00:00.000Z'
  const id = (kind, n) => `00000000-0000-4000-8000-${(kind * 0x10000 + n).toString(16).padStart(12, '0')}`
  const words = 'the keeper walks the long wall at dusk and counts each ship that does not come back to the bay'.split(' ')
  const line = (n, from = 0) => Array.from({ length: n }, (_, i) => words[(from + i) % words.length]).join(' ')
  let outline = ''
  for (let part = 1; outline.length < 200_000; part++) {
    outline += `<h3>Part ${part}: ${line(5, part)}</h3>`
    outline += `<ul>${Array.from({ length: 4 }, (_, i) => `<li><p>${line(14, part + i)}</p></li>`).join('')}</ul>`
    const scene = Array.from({ length: 3 }, (_, i) => `<p>${line(24, part * 3 + i)}</p>`).join('')
    outline += `<details${part % 2 ? ' open' : ''}><summary>Scene ${part}</summary><div data-type="detailsContent">${scene}</div></details>`
  }
  outline += '<p></p>'
  const person = {
    id: id(1, 0), createdAt: now, updatedAt: now, name: 'Mara Quell', role: 'the lighthouse keeper',
    image: null, position: 0, playedBy: '', wantsMost: '', internalConflict: '', externalConflict: '',
  }
  let made = 0
  const note = (kind, title, body, linkedCardId = null, open = false) => ({
    id: id(4, made++), createdAt: now, updatedAt: now, kind, title, body, position: 0, open, linkedCardId,
  })
  return {
    wipNumber: 1, workingTitle: 'The Keeper', author: 'Ann Lee', binderStyle: 'notebook', ostrel: 'Simplify.',
    ostrelScreenSeen: true,
    story: { sentence: '', twoSentences: '', paragraph: '', firstLine: '' },
    storyStep: 0, cast: [person], selectedCastId: person.id, world: [], selectedPlaceId: null, mood: [],
    playlist: { url: '', label: '' },
    notes: [
      note('synopsis', 'Synopsis', '<p></p>', null, true),
      note('outline', 'Outline', outline),
      note('characters', 'Your Cast', ''),
      note('setting', 'Your World', ''),
      note('open_questions', 'Open questions', '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p></p></li></ul>'),
      note('thoughts', 'Thoughts', ''),
      note('character', person.name, '<p></p>', person.id),
    ],
  }
}
