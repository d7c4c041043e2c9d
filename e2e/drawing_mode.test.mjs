// The end-to-end build draws the way the suite asks, on any machine: the
// two runs of the suite (with and without accelerated compositing) each
// see the mode they are named for.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'

import { programForSuite } from './harness.mjs'

for (const compositing of [true, false]) {
  describe(`the web view told to draw ${compositing ? 'with accelerated compositing' : 'on the CPU'}`, () => {
    const suite = programForSuite({ compositing })
    it('draws that way', async () => {
      assert.equal(await suite.app.invoke('plugin:test|drawing_mode'), compositing ? 'compositing' : 'cpu')
    })
  })
}
