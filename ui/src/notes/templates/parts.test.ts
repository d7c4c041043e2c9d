// @vitest-environment jsdom
import { describe, expect, it } from 'vitest'

import { builtInTemplates, isBlankHtml, partsHtml } from './parts'

// The toggles directly under a parent, read back from the markup.
type Toggle = { title: string; open: boolean; hint: string | null; firstText: string; children: Toggle[] }

function toggles(parent: ParentNode): Toggle[] {
  return Array.from(parent.children)
    .filter((element) => element.tagName === 'DETAILS')
    .map((details) => {
      const content = details.querySelector(':scope > div[data-type="detailsContent"]')!
      const first = content.firstElementChild!
      expect(first.tagName).toBe('P')
      return {
        title: details.querySelector(':scope > summary')!.textContent!,
        open: details.hasAttribute('open'),
        hint: first.getAttribute('data-hint'),
        firstText: first.textContent!,
        children: toggles(content),
      }
    })
}

function parse(html: string): HTMLElement {
  return new DOMParser().parseFromString(html, 'text/html').body
}

describe('partsHtml', () => {
  it('unfolds the top level, folds what is under it, and opens every toggle on an empty line showing its question', () => {
    const html = partsHtml([
      ['Act one', 'Who?', [['Inciting', 'What happens?'], ['Turn', 'What now?']]],
      ['Act two', 'Then?'],
    ])
    expect(html).not.toMatch(/>\s+</)
    expect(toggles(parse(html))).toEqual([
      {
        title: 'Act one',
        open: true,
        hint: 'Who?',
        firstText: '',
        children: [
          { title: 'Inciting', open: false, hint: 'What happens?', firstText: '', children: [] },
          { title: 'Turn', open: false, hint: 'What now?', firstText: '', children: [] },
        ],
      },
      { title: 'Act two', open: true, hint: 'Then?', firstText: '', children: [] },
    ])
  })

  it('folds the top level too when asked to', () => {
    expect(toggles(parse(partsHtml([['A', 'a?', [['B', 'b?']]]], false))).map((t) => [t.open, t.children[0].open])).toEqual([
      [false, false],
    ])
  })

  it('keeps quotes, angle brackets and ampersands of titles and questions as text', () => {
    const hint = 'Is "she" <b>sure</b> & "done"?'
    const body = parse(partsHtml([['Tom & <i>Jerry</i> "x"', hint]]))
    expect(body.querySelectorAll('b, i')).toHaveLength(0)
    expect(toggles(body)).toEqual([{ title: 'Tom & <i>Jerry</i> "x"', open: true, hint, firstText: '', children: [] }])
  })
})

describe('builtInTemplates', () => {
  const shape = (html: string) => toggles(parse(html)).map((t) => ({ title: t.title, children: t.children.length }))

  it('offers the four outlines with their counts', () => {
    expect(builtInTemplates.map(({ name, count }) => [name, count])).toEqual([
      ['Three acts', '3 acts'],
      ['Hero’s journey', '12 stages'],
      ['Seven points', '7 points'],
      ['Chapter by chapter', 'Add as you go'],
    ])
  })

  it.each([
    {
      name: 'Three acts',
      parts: [
        { title: 'Act one: the setup', children: 2 },
        { title: 'Act two: the trouble', children: 2 },
        { title: 'Act three: the ending', children: 2 },
      ],
    },
    {
      name: 'Hero’s journey',
      parts: [
        { title: 'Act one: departure', children: 5 },
        { title: 'Act two: initiation', children: 4 },
        { title: 'Act three: the return', children: 3 },
      ],
    },
    {
      name: 'Seven points',
      parts: ['The hook', 'Plot turn 1', 'Pinch 1', 'The midpoint', 'Pinch 2', 'Plot turn 2', 'The resolution'].map((title) => ({
        title,
        children: 0,
      })),
    },
    {
      name: 'Chapter by chapter',
      parts: ['Chapter 1', 'Chapter 2', 'Chapter 3'].map((title) => ({ title, children: 0 })),
    },
  ])('$name is made of its parts', ({ name, parts }) => {
    const template = builtInTemplates.find((t) => t.name === name)!
    expect(shape(template.html)).toEqual(parts)
    const all = toggles(parse(template.html))
    const nested = all.flatMap((t) => t.children)
    expect(all.every((t) => t.open && t.firstText === '' && t.hint)).toBe(true)
    expect(nested.every((t) => !t.open && t.firstText === '' && t.hint && t.children.length === 0)).toBe(true)
  })

  it('asks the questions of the Three acts in order', () => {
    const [act] = toggles(parse(builtInTemplates[0].html))
    expect([act.hint, ...act.children.map((t) => t.hint)]).toEqual([
      'Who are we with, what’s normal for them, and what do they want?',
      'What happens that they can’t ignore?',
      'What do they choose that pulls them into the story?',
    ])
    const chapters = toggles(parse(builtInTemplates[3].html))
    expect(new Set(chapters.map((t) => t.hint))).toEqual(new Set(['What happens, and what changes?']))
  })
})

describe('isBlankHtml', () => {
  it.each([
    ['', true],
    ['<p></p>', true],
    ['<p>  </p><p></p>', true],
    ['<ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p></p></div></li></ul><p></p>', true],
    [partsHtml([['', 'A question is no text']]), true],
    ['<details open=""><summary></summary><div data-type="detailsContent"><p></p></div></details>', true],
    ['<p>a</p>', false],
    ['<details><summary>Act</summary><div data-type="detailsContent"><p></p></div></details>', false],
    ['<p>&amp;</p>', false],
    [' \n\t<p>\u00a0</p>\n', true],
    ['<p>a < b</p>', false],
    ['<p></p> <', false],
    ['<p></p>x', false],
    ['<p\n class="x"></p>', true],
  ])('%s is blank: %s', (html, blank) => {
    expect(isBlankHtml(html)).toBe(blank)
  })
})
