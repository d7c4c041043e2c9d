import assert from 'node:assert/strict'
import { describe, it } from 'node:test'

import { programForSuite } from './harness.mjs'

// Layout in the program's own web engine, with its compiled style sheet and
// fonts: things that only a real layout shows.
describe('the page look in the real window', () => {
  const suite = programForSuite()

  it('keeps both feedback buttons on one line each inside the 420 px card', async () => {
    const measured = await suite.app.run(`
      await Promise.all(['bold 16px "Courier Prime"', 'bold 15px "Courier Prime"', '18px Literata', '17px "Special Elite"']
        .map((font) => document.fonts.load(font)))
      const holder = document.createElement('div')
      holder.innerHTML = \`
        <div class="feedback-scrim">
          <div class="feedback paper" role="dialog">
            <h2 class="eyebrow">SEND FEEDBACK</h2>
            <p class="feedback-body">Found a bug, or have an idea? Write to us at</p>
            <p class="feedback-address">feedback@quorvane.example</p>
            <div class="feedback-actions">
              <button type="button" class="button-quiet">Copy address</button>
              <button type="button" class="button-primary">Open in email app</button>
            </div>
          </div>
        </div>\`
      document.body.append(holder)
      try {
        const card = holder.querySelector('.feedback')
        const box = card.getBoundingClientRect()
        const style = getComputedStyle(card)
        const inner = { left: box.left + parseFloat(style.paddingLeft), right: box.right - parseFloat(style.paddingRight) }
        return {
          width: box.width,
          buttons: [...holder.querySelectorAll('.feedback-actions button')].map((button) => {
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
        }
      } finally {
        holder.remove()
      }`)
    assert.equal(measured.width, 420)
    assert.deepEqual(measured.buttons, [
      { label: 'Copy address', lines: 1, textInside: true, inCard: true },
      { label: 'Open in email app', lines: 1, textInside: true, inCard: true },
    ])
  })
})
