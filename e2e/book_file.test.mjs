import assert from 'node:assert/strict'
import { statSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'

import { invokeHeadless, programForSuite } from './harness.mjs'

describe('the page core in the real window', () => {
  const suite = programForSuite()

  it('saves a change to the book file 800 ms later, with one edit record', async () => {
    const target = join(suite.home.home, 'Documents', 'Salt')
    const path = await suite.app.run(
      `const t = window.__velloquineTest
       const ok = await t.file.create(args[0], t.book)
       if (!ok) throw new Error('create failed')
       // The shell learns the path with its next render.
       while (window.__velloquineTest.file.path === null) await new Promise((done) => setTimeout(done, 20))
       return window.__velloquineTest.file.path`,
      target,
    )
    assert.equal(path, `${target}.velloquine`)
    // The file's modification time tells when the save landed, however
    // slowly this machine answers the test.
    const changed = Date.now()
    await suite.app.run(`const t = window.__velloquineTest; t.setBook({ ...t.book, author: 'Ann Lee' })`)
    let opened
    for (let tries = 0; tries < 100; tries++) {
      await sleep(100)
      ;[opened] = await invokeHeadless(suite.home, [{ cmd: 'book_open', args: { path, at: '2026-03-01T09:00:00.000Z' } }])
      if (JSON.parse(opened.ok.state).author === 'Ann Lee') break
    }
    assert.equal(JSON.parse(opened.ok.state).author, 'Ann Lee')
    assert.ok(statSync(path).mtimeMs - changed >= 790, 'saved before the autosave delay')
    assert.ok(!('images' in JSON.parse(opened.ok.state)))
    const [record] = await invokeHeadless(suite.home, [{ cmd: 'book_work_record', args: { path } }])
    const edits = record.ok.entries.filter((entry) => entry.kind === 'edit')
    assert.deepEqual(
      edits.map((entry) => [entry.path, entry.added, entry.removed]),
      [['author', 7, 0]],
    )
    assert.equal(record.ok.check.intact, true)
  })

  it('imports pictures as WebP of at most 1,600 px, dropping a damaged one with one report', async () => {
    const result = await suite.app.run(`
      const { pictures } = window.__velloquineTest
      const png = async (width, height) => {
        const canvas = new OffscreenCanvas(width, height)
        const context = canvas.getContext('2d')
        context.fillStyle = '#8a2b2b'
        context.fillRect(0, 0, width, height)
        context.fillStyle = '#e8d9b0'
        context.fillRect(0, 0, width / 2, height / 3)
        return canvas.convertToBlob({ type: 'image/png' })
      }
      const size = async (url) => {
        const bitmap = await createImageBitmap(pictures.dataUrlToBlob(url))
        return [bitmap.width, bitmap.height]
      }
      let reports = 0
      const stop = pictures.onImportFailure(() => reports++)
      const damaged = new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3])], { type: 'image/png' })
      const urls = await pictures.importImages([await png(4000, 3000), damaged, await png(1000, 3000)])
      const small = await pictures.importImages([await png(1000, 800)])
      stop()
      return {
        count: urls.length,
        webp: urls.every((url) => url.startsWith('data:image/webp;base64,')),
        sizes: [await size(urls[0]), await size(urls[1]), await size(small[0])],
        reports,
      }`)
    assert.deepEqual(result, { count: 2, webp: true, sizes: [[1600, 1200], [533, 1600], [1000, 800]], reports: 1 })
  })
})
