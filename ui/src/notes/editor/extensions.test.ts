// @vitest-environment jsdom
import { Node as PmNode } from '@tiptap/pm/model'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { makeEditor } from './editorTesting'
import { parentAt } from './extensions'

afterEach(() => {
  vi.restoreAllMocks()
  document.body.replaceChildren()
})

const toggle = (title: string, open: boolean, inner: string) =>
  `<details${open ? ' open=""' : ''}><summary>${title}</summary><div data-type="detailsContent">${inner}</div></details>`

describe('toggles in the editor', () => {
  it.each([
    ['one line', '<p>a</p>'],
    ['blocks, lists and toggles', `<h3>A</h3><ul><li><p>b</p><ul><li><p>c</p></li></ul></li></ul>${toggle('T', true, '<p>d</p><ul><li><p>e</p></li></ul>')}<p></p>`],
    ['a toggle in a toggle in a list', `<ul><li><p>x</p>${toggle('O', false, `<p>y</p>${toggle('I', true, '<p>z</p>')}`)}</li></ul><p></p>`],
  ])('finds the node that holds each position of %s as resolving it does', (_, html) => {
    const { doc } = makeEditor(html).state
    for (let pos = 0; pos <= doc.content.size; pos++) expect(parentAt(doc, pos)).toBe(doc.resolve(pos).parent)
  })

  it('draws a folded toggle hidden and an open one shown, at any depth, without resolving each toggle in the whole note', () => {
    const resolve = vi.spyOn(PmNode.prototype, 'resolve')
    const parts = Array.from({ length: 40 }, (_, i) => `<h3>Part ${i}</h3>${toggle(`Scene ${i}`, i % 2 === 0, `<p>s${i}</p>`)}`)
    const nested = `<ul><li><p>x</p>${toggle('Outer', true, `<p>y</p>${toggle('Inner', false, '<p>z</p>')}`)}</li></ul>`
    const editor = makeEditor(`${parts.join('')}${nested}<p></p>`)
    const fromTop = resolve.mock.contexts.filter((node) => node === editor.state.doc).length
    const shown = [...editor.view.dom.querySelectorAll('[data-type="details"]')].map((details) => [
      details.querySelector(':scope summary')?.textContent,
      details.querySelector('[data-type="detailsContent"]')!.hasAttribute('hidden'),
    ])
    expect(shown).toEqual([
      ...Array.from({ length: 40 }, (_, i) => [`Scene ${i}`, i % 2 !== 0]),
      ['Outer', false],
      ['Inner', true],
    ])
    expect(fromTop).toBeLessThan(5)
  })
})
