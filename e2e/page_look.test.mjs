import assert from 'node:assert/strict'
import { describe, it } from 'node:test'

import { programForSuite, until } from './harness.mjs'

const dialogShown = (app) => app.run('return document.querySelector(".feedback[role=dialog]") !== null')

// Layout in the program's own web engine, with its compiled style sheet and
// fonts: things that only a real layout shows.
describe('the page look in the real window', () => {
  const suite = programForSuite()

  it('keeps both buttons of the Send Feedback dialog, opened from the menu, on one line each inside the 420 px card', async () => {
    const { app } = suite
    await app.invoke('plugin:test|choose_menu', { id: 'send-feedback' })
    await until('the Send Feedback dialog', () => dialogShown(app))
    const measured = await app.run(`
      await Promise.all(['bold 16px "Courier Prime"', 'bold 15px "Courier Prime"', '18px Literata', '17px "Special Elite"']
        .map((font) => document.fonts.load(font)))
      await document.fonts.ready
      const card = document.querySelector('.feedback[role=dialog]')
      const box = card.getBoundingClientRect()
      const style = getComputedStyle(card)
      const inner = { left: box.left + parseFloat(style.paddingLeft), right: box.right - parseFloat(style.paddingRight) }
      return {
        title: card.querySelector('h2').textContent,
        width: box.width,
        buttons: [...card.querySelectorAll('.feedback-actions button')].map((button) => {
          const range = document.createRange()
          range.selectNodeContents(button)
          const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size
          const text = range.getBoundingClientRect()
          const rect = button.getBoundingClientRect()
          return {
            label: button.textContent,
            lines,
            textInside: text.left >= rect.left - 0.5 && text.right <= rect.right + 0.5,
            inCard: rect.left >= inner.left - 0.5 && rect.right <= inner.right + 0.5,
          }
        }),
      }`)
    await app.click('.feedback-close')
    await until('the dialog to close', async () => !(await dialogShown(app)))
    assert.equal(measured.title, 'SEND FEEDBACK')
    assert.equal(measured.width, 420)
    assert.deepEqual(measured.buttons, [
      { label: 'Copy address', lines: 1, textInside: true, inCard: true },
      { label: 'Open in email app', lines: 1, textInside: true, inCard: true },
    ])
  })
})
