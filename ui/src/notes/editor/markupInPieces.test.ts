// @vitest-environment jsdom
import { createDocument, getSchema } from '@tiptap/core'
import { describe, expect, it } from 'vitest'

import { noteExtensions, noteParseOptions } from './extensions'
import { documentFromMarkup, markupPieces } from './markupInPieces'

const schema = getSchema(noteExtensions(''))
const whole = (html: string) => createDocument(html, schema, noteParseOptions)
// Pieces of one character at least: a cut wherever one may come.
const inPieces = (html: string) => documentFromMarkup(html, schema, noteParseOptions, 1)

const toggle = (title: string, open: boolean, inner: string) =>
  `<details${open ? ' open=""' : ''}><summary>${title}</summary><div data-type="detailsContent">${inner}</div></details>`

describe('a note read in pieces', () => {
  // Markup the editor writes, and markup from elsewhere that still cuts:
  // each reads to the same document in pieces as whole.
  it.each([
    ['lines', '<p>one</p><p>two</p><p></p>', 3],
    ['headings, lists, a checklist and toggles', `<h3>A <strong>b</strong></h3><ul><li><p>b</p><ul><li><p>c</p></li></ul></li></ul><ol><li><p>d</p></li></ol><ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>e</p></li></ul>${toggle('T', true, '<p>f</p>')}${toggle('U', false, '<p>g</p>')}<p></p>`, 7],
    ['marks, breaks and entities', '<p><em>a</em> &amp; <u>b</u><br>c &lt;p&gt;</p><p><mark>d</mark> <s>e</s></p>', 2],
    ['a quoted ">" and "<" in an attribute', '<p data-x="a>b<p>c">one</p><p data-y=\'<h3>\'>two</p>', 2],
    ['upper-case tags and spaces in tags', '<P>one</P ><H3 >two</h3><UL><LI><p>x</p></LI></UL>', 3],
    ['a "<" that is text', '<p>a < b and 3<4</p><p>c</p>', 2],
    ['a paragraph closed by the list in it', '<p>a<ul><li><p>b</p></li></ul></p><p>c</p>', 2],
    ['text and inline marks between the blocks', '<p>a</p>loose <strong>words</strong><p>b</p> <p>c</p><p>d</p>', 2],
    ['an unknown element holding blocks', '<section><p>a</p><p>b</p></section><p>c</p><p>d</p>', 2],
    ['void elements and a void "/>"', '<p>a<br/>b<img src="x.png"></p><hr><p>c</p><p>d</p>', 2],
  ])('%s', (_, html, pieces) => {
    expect(markupPieces(html, 1)).toHaveLength(pieces)
    expect(markupPieces(html, 1)?.join('')).toBe(html)
    expect(inPieces(html).eq(whole(html))).toBe(true)
  })

  // Markup whose reading this scan cannot follow is read whole, to the same
  // document.
  it.each([
    ['a comment', '<p>a</p><!-- <p> --><p>b</p>'],
    ['a style', '<p>a</p><style>p { }</style><p>b</p>'],
    ['a script holding tags', '<p>a</p><script>"</p><p>"</script><p>b</p>'],
    ['an element closed out of order', '<p><strong>a</p></strong><p>b</p>'],
    ['an element left open', '<p>a</p><ul><li><p>b</p><p>c</p>'],
    ['a list item closed by the next', '<ul><li>a<li>b</ul><p>c</p>'],
    ['"/>" on an element that is not void', '<p/>a<p>b</p>'],
    ['a stray closing tag', '<p>a</p></div><p>b</p>'],
    ['a tag cut off', '<p>a</p><p title="b'],
    ['a body tag', '<p>a</p><body class="x"><p>b</p>'],
  ])('%s: read whole', (_, html) => {
    expect(markupPieces(html, 1)).toBeNull()
    expect(inPieces(html).eq(whole(html))).toBe(true)
  })

  it('cuts a long outline into pieces of at least the length asked for, at top-level blocks', () => {
    let html = ''
    for (let part = 1; html.length < 30_000; part++) {
      html += `<h3>Part ${part}</h3><ul><li><p>a line of part ${part}</p></li></ul>`
      html += toggle(`Scene ${part}`, part % 2 === 1, `<p>the scene</p>${toggle('inner', true, '<p>deeper</p>')}`)
    }
    html += '<p></p>'
    const pieces = markupPieces(html, 5_000) ?? []
    expect(pieces.length).toBeGreaterThan(4)
    expect(pieces.join('')).toBe(html)
    for (const piece of pieces.slice(0, -1)) expect(piece.length).toBeGreaterThanOrEqual(5_000)
    for (const piece of pieces) expect(piece).toMatch(/^<(h3|ul|details|p)[ >]/)
    expect(documentFromMarkup(html, schema, noteParseOptions, 5_000).eq(whole(html))).toBe(true)
  })
})
