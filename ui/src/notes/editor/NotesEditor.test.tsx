// @vitest-environment jsdom
import { createDocument, type Editor } from '@tiptap/core'
import { act, cleanup, render, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { uiStrings } from '../../strings'
import { documentHtml } from './bodyHtml'
import { caretIn, parsed, press, stubLayout, type } from './editorTesting'
import { noteParseOptions } from './extensions'
import { markupPieceLength, markupPieces } from './markupInPieces'
import { NotesEditor, type NotesEditorProps } from './NotesEditor'

afterEach(cleanup)

async function mount(html: string, props: Partial<NotesEditorProps> = {}) {
  stubLayout()
  const onChange = vi.fn()
  const onFocus = vi.fn()
  const onReady = vi.fn()
  const view = render(
    <NotesEditor html={html} placeholder="Say something" label="Synopsis" onChange={onChange} onFocus={onFocus} onReady={onReady} {...props} />,
  )
  await waitFor(() => expect(onReady).toHaveBeenCalledTimes(1))
  const editor = onReady.mock.calls[0][0] as Editor
  return { editor, onChange, onFocus, onReady, view }
}

const checkedBox = '<label><input type="checkbox" checked="checked"><span></span></label>'
const openBox = '<label><input type="checkbox"><span></span></label>'
const nestedChecklist =
  `<ul data-type="taskList"><li data-type="taskItem" data-checked="true">${checkedBox}<div><p>Name the town</p>` +
  `<ul data-type="taskList"><li data-type="taskItem" data-checked="false">${openBox}<div><p>Find its river</p></div></li>` +
  `<li data-type="taskItem" data-checked="true">${checkedBox}<div><p>Its bridge</p></div></li></ul></div></li>` +
  `<li data-type="taskItem" data-checked="false">${openBox}<div><p>Who runs it?</p></div></li></ul><p></p>`

// Bodies as books store them: each one is read into the editor and written
// back as it was.
const storedBodies: [string, string][] = [
  ['a line with a hint, and text', '<p data-hint="Who are we with?"></p><p>It rained.</p>'],
  ['a heading', '<h3>Act one</h3><p>The setup.</p>'],
  ['bullets, one nested', '<ul><li><p>Ann</p><ul><li><p>her sister</p></li></ul></li><li><p>Ben</p></li></ul><p></p>'],
  ['a numbered list', '<ol><li><p>first</p></li><li><p>second</p></li></ol><p></p>'],
  ['a nested checklist, checked and unchecked', nestedChecklist],
  [
    'an unfolded toggle with a hinted line',
    '<details open=""><summary>Act one</summary><div data-type="detailsContent"><p data-hint="Who are we with?"></p></div></details><p></p>',
  ],
  [
    'a folded toggle inside an unfolded one',
    '<details open=""><summary>Outer</summary><div data-type="detailsContent"><p>seen</p>' +
      '<details><summary>Inner</summary><div data-type="detailsContent"><p>hidden</p></div></details></div></details><p></p>',
  ],
  ['every mark', '<p><strong>bold</strong> <em>italic</em> <s>struck</s> <u>under</u> <mark>marked</mark> <strong><em>both</em></strong></p>'],
  ['a line break', '<p>first line<br>second line</p>'],
  ['nothing', ''],
]

// Bodies the editor reads into its own vocabulary: written back as shown.
const normalisedBodies: [string, string, string][] = [
  [
    'a checklist in the bare-item form',
    '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>Name the town</p>' +
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>Find its river</p></li></ul></li></ul>',
    `<ul data-type="taskList"><li data-type="taskItem" data-checked="true">${checkedBox}<div><p>Name the town</p>` +
      `<ul data-type="taskList"><li data-type="taskItem" data-checked="false">${openBox}<div><p>Find its river</p></div></li></ul></div></li></ul><p></p>`,
  ],
  [
    'a bare item holding items in the div form',
    `<ul data-type="taskList"><li data-type="taskItem" data-checked="false"><p>outer</p><ul data-type="taskList">` +
      `<li data-type="taskItem" data-checked="true">${checkedBox}<div><p>inner</p></div></li></ul></li></ul>`,
    `<ul data-type="taskList"><li data-type="taskItem" data-checked="false">${openBox}<div><p>outer</p><ul data-type="taskList">` +
      `<li data-type="taskItem" data-checked="true">${checkedBox}<div><p>inner</p></div></li></ul></div></li></ul><p></p>`,
  ],
  ['other heading levels', '<h1>Title</h1><h2>Part</h2><h4>Small</h4><h3>Kept</h3>', '<p>Title</p><p>Part</p><p>Small</p><h3>Kept</h3><p></p>'],
  ['a link and inline code', '<p>See <a href="https://example.com">this</a> and <code>that</code></p>', '<p>See this and that</p>'],
  ['a block quote', '<blockquote><p>quoted</p></blockquote><p>after</p>', '<p>quoted</p><p>after</p>'],
  ['a code block and a rule', '<pre><code>one\ntwo</code></pre><hr><p>after</p>', '<p>one<br>two</p><p>after</p>'],
  ['a body ending in a list', '<ul><li><p>last</p></li></ul>', '<ul><li><p>last</p></li></ul><p></p>'],
  ['a body ending in a toggle', '<details><summary>T</summary><div data-type="detailsContent"><p>c</p></div></details>',
    '<details><summary>T</summary><div data-type="detailsContent"><p>c</p></div></details><p></p>'],
  ['one empty line', '<p></p>', ''],
  ['unclosed tags', '<p>open <b>bold', '<p>open <strong>bold</strong></p>'],
  ['unknown elements', '<section><x-card>kept text</x-card><div>loose <span>words</span></div></section>', '<p>kept text</p><p>loose words</p>'],
  ['a toggle without its title', '<details><div data-type="detailsContent"><p>no title</p></div></details>',
    '<details><summary></summary><div data-type="detailsContent"><p></p></div></details><p>no title</p>'],
  ['a stray item and text', '<li>loose item</li>text after', '<ul><li><p>loose item</p></li></ul><p>text after</p>'],
  ['text without any element', 'plain words & more', '<p>plain words &amp; more</p>'],
  ['stray brackets and closing tags', '<<<>>> & </p> <p', '<p>&lt;&lt;&lt;&gt;&gt;&gt; &amp; </p><p></p>'],
  ['closing tags that close nothing', '<p>one</p></div></li></ul>two', '<p>one</p><p>two</p>'],
  [
    'a toggle written without its content element',
    '<details open><summary>T</summary><p>body</p>loose</details>',
    '<details open=""><summary>T</summary><div data-type="detailsContent"><p>body</p><p>loose</p></div></details><p></p>',
  ],
  [
    'a toggle title with marks, as plain text',
    '<details open=""><summary><strong>Act</strong> <em>one</em>, <mark><s>two</s></mark></summary>' +
      '<div data-type="detailsContent"><p><strong>kept</strong></p></div></details><p></p>',
    '<details open=""><summary>Act one, two</summary><div data-type="detailsContent"><p><strong>kept</strong></p></div></details><p></p>',
  ],
  [
    'a toggle title outside a toggle',
    '<summary>lonely</summary><p>after</p>',
    '<details><summary>lonely</summary><div data-type="detailsContent"><p></p></div></details><p>after</p>',
  ],
]

// White space as the writer typed it, wherever text stands: the editor
// writes it as it is and must read it back to the character.
const spacedBodies: [string, string][] = [
  ['two spaces after a full stop', '<p>One.  Two.</p>'],
  ['spaces at both ends of a line', '<p>  indented, and trailing   </p>'],
  ['a line of spaces only', '<p>   </p><p>after</p>'],
  ['tabs', '<p>\tname:\t\tAnn\t</p>'],
  ['non-breaking spaces', '<p>a&nbsp;&nbsp;b&nbsp;</p><p>&nbsp;</p>'],
  ['spaces round a line break', '<p>one  <br>  two</p>'],
  ['spaces in and between marks', '<p><strong> bold  </strong>  <em>\titalic</em> </p>'],
  ['a heading', '<h3>  Act  one </h3><p>The  setup.</p>'],
  ['list items', '<ul><li><p> first  item </p><ul><li><p>\tnested </p></li></ul></li></ul><p></p>'],
  [
    'checklist items',
    `<ul data-type="taskList"><li data-type="taskItem" data-checked="false">${openBox}<div><p>\tcall  Ann </p></div></li>` +
      `<li data-type="taskItem" data-checked="true">${checkedBox}<div><p>  done.  </p></div></li></ul><p></p>`,
  ],
  [
    'toggle titles and contents',
    '<details open=""><summary>  Act  one </summary><div data-type="detailsContent"><p>It  rained.\t</p>' +
      '<details><summary>\tInner&nbsp; </summary><div data-type="detailsContent"><p> hidden  </p></div></details></div></details><p></p>',
  ],
]

// White space that lays out HTML written elsewhere, between blocks, is no
// text: it makes no lines and no spaces.
const laidOutBodies: [string, string, string][] = [
  ['lines on lines of their own', '<p>a</p>\n<p>b</p>\n', '<p>a</p><p>b</p>'],
  [
    'an indented list',
    '<ul>\n  <li>\n    <p>x</p>\n  </li>\n  <li><p>y</p></li>\n</ul>\n<p>after</p>',
    '<ul><li><p>x</p></li><li><p>y</p></li></ul><p>after</p>',
  ],
  [
    'an indented checklist',
    '<ul data-type="taskList">\n  <li data-type="taskItem" data-checked="true">\n    <label><input type="checkbox" checked><span></span></label>\n' +
      '    <div>\n      <p>task</p>\n    </div>\n  </li>\n</ul>\n<p></p>',
    `<ul data-type="taskList"><li data-type="taskItem" data-checked="true">${checkedBox}<div><p>task</p></div></li></ul><p></p>`,
  ],
  [
    'an indented toggle',
    '<details open="">\n  <summary>T</summary>\n  <div data-type="detailsContent">\n    <p>c</p>\n  </div>\n</details>\n<p></p>\n',
    '<details open=""><summary>T</summary><div data-type="detailsContent"><p>c</p></div></details><p></p>',
  ],
]

function written(editor: Editor): string {
  const html = editor.getHTML()
  return html === '<p></p>' ? '' : html
}

describe('the stored body format', () => {
  it.each(storedBodies)('keeps %s as it was', async (_name, body) => {
    const { editor, onChange } = await mount(body)
    expect(parsed(written(editor))).toEqual(parsed(body))
    expect(onChange).not.toHaveBeenCalled()
  })

  it.each(normalisedBodies)('reads %s into the vocabulary', async (_name, body, expected) => {
    const { editor } = await mount(body)
    expect(parsed(written(editor))).toEqual(parsed(expected))
  })

  // A note's change report is made block by block; it must be the editor's
  // own HTML to the character, after changes in any block too.
  it.each([...storedBodies, ...normalisedBodies.map(([name, body]) => [name, body] as [string, string])])(
    'reports %s as the editor serialises it, before and after changes',
    async (_name, body) => {
      const { editor, onChange } = await mount(body)
      expect(documentHtml(editor.state.doc)).toBe(editor.getHTML())
      act(() => {
        editor.commands.focus('start')
        type(editor, 'Ab')
        editor.commands.focus('end')
        type(editor, 'yz')
        editor.commands.toggleBold()
        type(editor, 'q')
      })
      expect(onChange.mock.lastCall![0]).toBe(editor.getHTML())
      act(() => {
        editor.view.dom.querySelector<HTMLButtonElement>('div[data-type="details"] > button')?.click()
        editor.view.dom.querySelector<HTMLInputElement>('input[type="checkbox"]')?.click()
      })
      expect(documentHtml(editor.state.doc)).toBe(editor.getHTML())
    },
  )

  it.each(spacedBodies)('keeps the white space of %s, read by a new editor and written back', async (_name, body) => {
    const { editor, onChange } = await mount(body)
    expect(parsed(written(editor))).toEqual(parsed(body))
    expect(onChange).not.toHaveBeenCalled()
    const again = await mount(written(editor))
    expect(parsed(written(again.editor))).toEqual(parsed(body))
  })

  // A note longer than a piece is read a piece at a time, to the same
  // document as read whole. Long under jsdom: it is given its time, and it
  // takes its editor down itself.
  it('reads a long note of every kind of block to the document it reads whole', async () => {
    const blocks = [...storedBodies, ...spacedBodies].map(([, body]) => body).join('')
    const body = blocks.repeat(Math.ceil((1.2 * markupPieceLength) / blocks.length))
    expect(markupPieces(body)).toHaveLength(2)
    const { editor, onChange, view } = await mount(body)
    expect(written(editor)).toBe(documentHtml(createDocument(body, editor.schema, noteParseOptions)))
    expect(onChange).not.toHaveBeenCalled()
    view.unmount()
  }, 120_000)

  it('keeps the white space of a body when the writer goes on writing', async () => {
    const { editor, onChange } = await mount('<p>One.  Two.</p><p>\tThree </p>')
    caretIn(editor, 'One.  Two.')
    act(() => type(editor, '  '))
    expect(parsed(onChange.mock.lastCall![0])).toEqual(parsed('<p>One.  Two.  </p><p>\tThree </p>'))
  })

  it.each(laidOutBodies)('reads %s without lines or spaces made of the layout', async (_name, body, expected) => {
    const { editor } = await mount(body)
    expect(parsed(written(editor))).toEqual(parsed(expected))
  })

  it('saves a checked item with data-checked "true" and a toggle unfolded with open', async () => {
    const { editor, onChange } = await mount(
      `<ul data-type="taskList"><li data-type="taskItem" data-checked="false">${openBox}<div><p>task</p></div></li></ul>` +
        '<details><summary>T</summary><div data-type="detailsContent"><p>c</p></div></details><p></p>',
    )
    act(() => {
      editor.view.dom.querySelector<HTMLInputElement>('input[type="checkbox"]')!.click()
    })
    const checkedItem = parsed(onChange.mock.lastCall![0])[0]
    expect(checkedItem).toMatchObject({ children: [{ attrs: { 'data-checked': 'true' } }] })
    act(() => {
      editor.view.dom.querySelector<HTMLButtonElement>('div[data-type="details"] > button')!.click()
    })
    expect(parsed(onChange.mock.lastCall![0])[1]).toMatchObject({ tag: 'details', attrs: { open: '' } })
  })
})

describe('a toggle title', () => {
  it('takes no marks: bold, italic and highlight write plain text there, and marked text comes in plain', async () => {
    const { editor, onChange } = await mount('<details open=""><summary>Act</summary><div data-type="detailsContent"><p>c</p></div></details><p></p>')
    caretIn(editor, 'Act')
    act(() => {
      expect([editor.commands.toggleBold(), editor.commands.toggleItalic(), editor.commands.toggleHighlight()]).toEqual([false, false, false])
      type(editor, ' one ')
      editor.commands.insertContent('<strong>two</strong> <em>three</em>')
    })
    expect(parsed(onChange.mock.lastCall![0])).toEqual(
      parsed('<details open=""><summary>Act one two three</summary><div data-type="detailsContent"><p>c</p></div></details><p></p>'),
    )
  })
})

describe('NotesEditor', () => {
  it('draws the wrapper and the labelled, spell-checked surface', async () => {
    const { view } = await mount('<p>x</p>')
    const surface = view.container.querySelector('.note-editor-wrap > .note-editor .note-text')!
    expect(surface.getAttribute('aria-label')).toBe('Synopsis')
    expect(surface.getAttribute('spellcheck')).toBe('true')
    expect(surface.getAttribute('contenteditable')).toBe('true')
  })

  it('reports every change, and an emptied note as ""', async () => {
    const { editor, onChange } = await mount('<p>ab</p>')
    caretIn(editor, 'ab')
    act(() => type(editor, 'c'))
    expect(onChange).toHaveBeenLastCalledWith('<p>abc</p>')
    act(() => {
      editor.commands.selectAll()
      editor.commands.deleteSelection()
    })
    expect(onChange).toHaveBeenLastCalledWith('')
  })

  it('reads the body once: a new value for html changes nothing', async () => {
    const { editor, view, onReady } = await mount('<p>first</p>')
    view.rerender(<NotesEditor html="<p>second</p>" placeholder="" label="Synopsis" onChange={() => {}} onReady={onReady} />)
    expect(editor.getText()).toBe('first')
    expect(onReady).toHaveBeenCalledTimes(1)
  })

  it('with autoFocus puts the caret at the end and reports the focus', async () => {
    const { editor, onFocus } = await mount('<p>one</p><p>two</p>', { autoFocus: true })
    await waitFor(() => expect(onFocus).toHaveBeenCalledWith(editor))
    expect(editor.state.selection.from).toBe(editor.state.doc.content.size - 1)
  })

  it('draws the note once: the blocks it drew before it came into the page stay in the page', async () => {
    // Every element the editor's surface loses while it comes into the page
    // and gets ready: a note drawn anew loses all of its blocks.
    const lost: Node[] = []
    const watch = new MutationObserver((records) => {
      for (const record of records) if ((record.target as Element).closest?.('.note-text')) lost.push(...record.removedNodes)
    })
    watch.observe(document.body, { childList: true, subtree: true })
    const { editor } = await mount(
      '<h3>Act one</h3><details open=""><summary>T</summary><div data-type="detailsContent"><p>c</p></div></details>' +
        `<ul><li><p>Ann</p></li></ul>${nestedChecklist}`,
    )
    watch.disconnect()
    expect(lost).toEqual([])
    expect(editor.view.dom.querySelectorAll('h3, [data-type="details"], li')).toHaveLength(7)
  })

  it('keeps a last line after a list the writer makes at the end', async () => {
    const { editor, onChange } = await mount('<p>x</p>')
    caretIn(editor, 'x')
    act(() => {
      editor.commands.toggleBulletList()
    })
    expect(parsed(onChange.mock.lastCall![0])).toEqual(parsed('<ul><li><p>x</p></li></ul><p></p>'))
  })
})

describe('the placeholders', () => {
  const shown = (editor: Editor) =>
    Array.from(editor.view.dom.querySelectorAll('.is-empty')).map((element) => [
      element.tagName.toLowerCase(),
      element.getAttribute('data-placeholder'),
    ])

  it('shows the note prompt on an empty page only on the caret line', async () => {
    const { editor } = await mount('<p></p><p></p>')
    caretIn(editor, '')
    expect(shown(editor)).toEqual([['p', 'Say something']])
  })

  it('counts blank text as no text: the prompt shows on a nested empty caret line', async () => {
    const { editor } = await mount(
      '<p>&nbsp;</p><details open=""><summary></summary><div data-type="detailsContent"><p></p></div></details><p>&nbsp;</p>',
    )
    let line = -1
    editor.state.doc.descendants((node, pos) => {
      if (line < 0 && node.type.name === 'paragraph' && node.content.size === 0) line = pos + 1
      return line < 0
    })
    act(() => {
      editor.commands.setTextSelection(line)
    })
    expect(shown(editor)).toEqual([
      ['summary', uiStrings.ui.notes.toggleTitle],
      ['p', 'Say something'],
    ])
  })

  it('shows titles, hints, and the "/" hint on the caret line while focused', async () => {
    const { editor } = await mount(
      '<details open=""><summary></summary><div data-type="detailsContent"><p data-hint="Why?"></p><p></p></div></details><p>text</p><p></p>',
    )
    act(() => {
      editor.commands.focus()
    })
    const lastLine = editor.state.doc.content.size - 1
    act(() => {
      editor.commands.setTextSelection(lastLine)
    })
    vi.spyOn(editor.view, 'hasFocus').mockReturnValue(true)
    act(() => {
      editor.commands.setTextSelection(lastLine)
    })
    expect(shown(editor)).toEqual([
      ['summary', uiStrings.ui.notes.toggleTitle],
      ['p', 'Why?'],
      ['p', uiStrings.ui.notes.slashHint],
    ])
    vi.spyOn(editor.view, 'hasFocus').mockReturnValue(false)
    act(() => {
      editor.commands.blur()
    })
    expect(shown(editor).map(([, text]) => text)).toEqual([uiStrings.ui.notes.toggleTitle, 'Why?'])
  })

  it('follows typing: a hint and a title go while their line holds text and come back once it is emptied', async () => {
    const { editor } = await mount('<details open=""><summary></summary><div data-type="detailsContent"><p data-hint="Why?"></p></div></details><p>text</p>')
    const texts = () => shown(editor).map(([, text]) => text)
    const start = (name: string) => {
      let at = -1
      editor.state.doc.descendants((node, pos) => {
        if (at < 0 && node.type.name === name) at = pos + 1
        return at < 0
      })
      return at
    }
    const { toggleTitle } = uiStrings.ui.notes
    expect(texts()).toEqual([toggleTitle, 'Why?'])
    act(() => {
      editor.chain().setTextSelection(start('paragraph')).insertContent('So').run()
    })
    expect(texts()).toEqual([toggleTitle])
    act(() => {
      editor.chain().setTextSelection(start('detailsSummary')).insertContent('Act').run()
    })
    expect(texts()).toEqual([])
    act(() => {
      editor.commands.deleteRange({ from: start('paragraph'), to: start('paragraph') + 2 })
    })
    expect(texts()).toEqual(['Why?'])
    act(() => {
      editor.commands.deleteRange({ from: start('detailsSummary'), to: start('detailsSummary') + 3 })
    })
    expect(texts()).toEqual([toggleTitle, 'Why?'])
  })

  it('shows nothing while the editor is not editable', async () => {
    const { editor } = await mount('<p data-hint="Why?"></p>')
    act(() => editor.setEditable(false))
    expect(shown(editor)).toEqual([])
  })

  it('gives a line split off a hinted line no hint', async () => {
    const { editor, onChange } = await mount('<p data-hint="Why?">Because</p>')
    caretIn(editor, 'Because')
    act(() => {
      press(editor, 'Enter')
    })
    expect(parsed(onChange.mock.lastCall![0])).toEqual(parsed('<p data-hint="Why?">Because</p><p></p>'))
  })
})
