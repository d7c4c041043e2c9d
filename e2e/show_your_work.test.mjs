// Show Your Work in the real window: File › Show Your Work… without a book
// and with one, the dialog and its ways to close, Make PDF through the save
// dialog to a PDF on disk handed to the system's viewer, a cancelled save,
// and the failures of the two native commands with their own texts.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { catchOpened, invokeHeadless, keepScreen, programForSuite, until } from './harness.mjs'
import { clickAt, createBook, gone, keys, pressKey, shown } from './helpers.mjs'

const dialogShown = (app) => app.run('return !!document.querySelector(".show-work[role=dialog]")')
const notice = (app) =>
  app.run(`const notice = document.querySelector('.notice')
    return notice && { role: notice.getAttribute('role'), text: notice.querySelector('span').textContent }`)
const saveRequests = (app) =>
  app.run('return window.__velloquineTest.dialogRequests.filter(([kind, options]) => kind === "save" && options.filters[0].name === "PDF")')
// The record chunks announced for loading so far, by base name: the page
// links each file a chunk needs once, before importing it.
const recordChunks = (app) =>
  app.run(`return [...document.querySelectorAll('link[rel=modulepreload]')].map((link) => link.getAttribute('href'))
    .map((href) => /\\/(workRecord|workRecordPdf)-[\\w-]{8}\\.js$/.exec(href)?.[1]).filter(Boolean).sort()`)

const showYourWork = (app) => app.invoke('plugin:test|choose_menu', { id: 'show-your-work' })

const escape = keys.escape

const shortMonths = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']
const today = () => {
  const now = new Date()
  return `${shortMonths[now.getMonth()]} ${now.getDate()}, ${now.getFullYear()}`
}

function pdfInfo(path) {
  const fields = {}
  for (const line of execFileSync('pdfinfo', [path], { encoding: 'utf8' }).split('\n')) {
    const match = /^([^:]+):\s*(.*)$/.exec(line)
    if (match) fields[match[1]] = match[2]
  }
  return fields
}

describe('Show Your Work in the real window', () => {
  let home
  let opened
  let bookPath

  // The system's PDF viewer is a script of the test's own that writes down
  // each file it is given.
  const suite = programForSuite(undefined, (made) => {
    home = made.home
    opened = catchOpened(home, 'pdf', ['application/pdf'], '%f')
    mkdirSync(join(home, 'Records'))
  })

  it('shows the no-book notice and no dialog without an open book', async () => {
    const { app } = suite
    await shown(app, '.start-title')
    await showYourWork(app)
    await until('the notice', () => notice(app))
    assert.deepEqual(await notice(app), { role: 'status', text: 'Open a notebook first, then choose Show Your Work again.' })
    assert.equal(await dialogShown(app), false)
    assert.deepEqual(await recordChunks(app), [])
  })

  it('opens the dialog on the summary, closes it by Escape and beside it, and saves and opens the record made', async () => {
    const { app } = suite
    bookPath = join(home, 'Documents', 'Salt Road.velloquine')
    await createBook(app, bookPath, { title: 'Salt Road: Dawn' })
    await shown(app, '.fresh-intro .button-primary')
    await until('the book file', () => app.run('return window.__velloquineTest.file.path === args[0]', bookPath))
    await gone(app, '.notice')

    await showYourWork(app)
    await until('the dialog', () => dialogShown(app))
    const opening = await app.run(`const dialog = document.querySelector('.show-work[role=dialog]')
      return {
        title: dialog.querySelector('#show-work-title').textContent,
        labelledBy: dialog.getAttribute('aria-labelledby'),
        width: dialog.getBoundingClientRect().width,
        choices: [...dialog.querySelectorAll('.show-work-choice')].map((choice) =>
          [choice.querySelector('strong').textContent, choice.classList.contains('is-on'), choice.querySelector('input').checked]),
        focused: document.activeElement === dialog.querySelector('.show-work-choice input'),
      }`)
    assert.deepEqual(opening, {
      title: 'SHOW YOUR WORK',
      labelledBy: 'show-work-title',
      width: 480,
      choices: [
        ['Summary', true, true],
        ['Full record', false, false],
      ],
      focused: true,
    })
    await keepScreen(app, 'show-your-work-dialog')
    await pressKey(app, escape)
    await until('Escape to close the dialog', async () => !(await dialogShown(app)))

    await showYourWork(app)
    await until('the dialog again', () => dialogShown(app))
    await clickAt(app, 12, 200)
    await until('a click beside it to close the dialog', async () => !(await dialogShown(app)))
    assert.deepEqual(await saveRequests(app), [])
    assert.deepEqual(await recordChunks(app), [])

    // The full record, saved under a name without its extension.
    await showYourWork(app)
    await until('the dialog a third time', () => dialogShown(app))
    const boxes = () =>
      app.run(`return [...document.querySelectorAll('.show-work-choice')].map((choice) => {
        const { x, y, width, height } = choice.getBoundingClientRect()
        return [x, y, width, height]
      })`)
    const unchosen = await boxes()
    await app.click('.show-work-choice:nth-of-type(2) input')
    assert.equal(await app.run('return document.querySelector(".show-work-choice.is-on strong").textContent'), 'Full record')
    // The chosen one's thicker border changes no choice's size or place.
    assert.deepEqual(await boxes(), unchosen)
    await app.invoke('plugin:test|answer_next_dialog', { path: join(home, 'Records', 'salt') })
    await app.click('.show-work .feedback-open')
    assert.equal(await dialogShown(app), false)
    await until('the saved notice', async () => (await notice(app))?.text === 'Saved and opened your Record of Work', 300)
    assert.equal((await notice(app)).role, 'status')

    const [[, request]] = await saveRequests(app)
    assert.deepEqual(request, {
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
      defaultPath: `${join(home, 'Documents')}/Salt Road- Dawn · Record of Work · ${today()}.pdf`,
    })
    const saved = join(home, 'Records', 'salt.pdf')
    assert.deepEqual(readdirSync(join(home, 'Records')), ['salt.pdf'])
    assert.equal(readFileSync(saved).subarray(0, 5).toString('latin1'), '%PDF-')
    const info = pdfInfo(saved)
    assert.equal(info.Title, 'Salt Road: Dawn · Record of Work · Full')
    assert.ok(Number(info.Pages) >= 1)
    await until('the viewer to be handed the file', () => existsSync(opened) && readFileSync(opened, 'utf8') !== '', 100)
    assert.equal(readFileSync(opened, 'utf8'), `${saved}\n`)
    assert.deepEqual(await recordChunks(app), ['workRecord', 'workRecordPdf'])
  })

  it('writes nothing and shows nothing when the save dialog is cancelled', async () => {
    const { app } = suite
    await gone(app, '.notice')
    await showYourWork(app)
    await until('the dialog', () => dialogShown(app))
    await app.invoke('plugin:test|answer_next_dialog', {})
    await app.click('.show-work .feedback-open')
    await until('the save dialog', async () => (await saveRequests(app)).length === 2, 300)
    // Time for a notice or a file that should not come: a fixed wait on
    // purpose.
    await sleep(1000)
    assert.equal(await notice(app), null)
    assert.deepEqual(readdirSync(join(home, 'Records')), ['salt.pdf'])
    assert.equal(readFileSync(opened, 'utf8').split('\n').length, 2)
    // Each chunk is fetched once in the page's life.
    assert.deepEqual(await recordChunks(app), ['workRecord', 'workRecordPdf'])
  })

  it('shows save_pdf’s own text when the file cannot be written', async () => {
    const { app } = suite
    // A folder that is a plain file: not even root can write below it.
    const plain = join(home, 'plain')
    writeFileSync(plain, 'not a folder')
    const target = join(plain, 'record.pdf')
    const [native] = await invokeHeadless(suite.home, [{ cmd: 'save_pdf', args: { path: target, base64: 'JVBERg==' } }])
    assert.match(native.err, /os error/)

    await showYourWork(app)
    await until('the dialog', () => dialogShown(app))
    await app.invoke('plugin:test|answer_next_dialog', { path: target })
    await app.click('.show-work .feedback-open')
    await until('the failure notice', () => notice(app), 300)
    assert.deepEqual(await notice(app), { role: 'alert', text: `Couldn’t make the Record of Work: ${native.err}` })
    assert.equal(readFileSync(opened, 'utf8').split('\n').length, 2)
    await app.click('.notice button')
    await gone(app, '.notice')
  })

  it('shows book_work_record’s own text when the book file has gone', async () => {
    const { app } = suite
    rmSync(bookPath)
    const [native] = await invokeHeadless(suite.home, [{ cmd: 'book_work_record', args: { path: bookPath } }])
    assert.equal(typeof native.err, 'string')
    const requests = (await saveRequests(app)).length

    await showYourWork(app)
    await until('the dialog', () => dialogShown(app))
    await app.click('.show-work .feedback-open')
    await until('the failure notice', () => notice(app), 300)
    assert.deepEqual(await notice(app), { role: 'alert', text: `Couldn’t make the Record of Work: ${native.err}` })
    // Nothing was asked where to save, and no file came back.
    assert.equal((await saveRequests(app)).length, requests)
    assert.ok(!existsSync(bookPath))
    assert.deepEqual(readdirSync(join(home, 'Records')), ['salt.pdf'])
  })
})

describe('Show Your Work with a book named in other scripts', () => {
  let home
  const suite = programForSuite(undefined, (made) => {
    home = made.home
    catchOpened(home, 'pdf', ['application/pdf'], '%f')
  })

  it('draws the Cyrillic title and the Greek and Vietnamese author in the record, not boxes', async () => {
    const { app } = suite
    const bookPath = join(home, 'Documents', 'Voyna.velloquine')
    await shown(app, '.start-title')
    await app.type('.start-author', 'Νίκος Nguyễn')
    await createBook(app, bookPath, { title: 'Война и мир' })
    await until('the book file', () => app.run('return window.__velloquineTest.file.path === args[0]', bookPath))

    await showYourWork(app)
    await until('the dialog', () => dialogShown(app))
    const saved = join(home, 'record.pdf')
    await app.invoke('plugin:test|answer_next_dialog', { path: saved })
    await app.click('.show-work .feedback-open')
    await until('the saved notice', async () => (await notice(app))?.text === 'Saved and opened your Record of Work', 300)
    const text = execFileSync('pdftotext', [saved, '-'], { encoding: 'utf8' })
    assert.match(text, /^Война и мир$/m)
    assert.match(text, /^by Νίκος Nguyễn$/m)
    // The Cyrillic title's Literata italic and the author's Literata for
    // Greek and for Vietnamese, beside the six Latin faces.
    const fonts = execFileSync('pdffonts', [saved], { encoding: 'utf8' }).trim().split('\n').slice(2)
    assert.equal(fonts.length, 9)
  })
})
