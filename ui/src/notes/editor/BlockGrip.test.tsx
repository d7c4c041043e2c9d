// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { undoDepth } from '@tiptap/pm/history'
import { act, cleanup, render, waitFor } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { uiStrings } from '../../strings'
import { isContainer } from './blocks'
import { parsed, stubLayout } from './editorTesting'
import { NotesEditor } from './NotesEditor'

afterEach(cleanup)

const checkItem = (text: string) =>
  `<li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>${text}</p></div></li>`
const body =
  '<p>one</p><ul><li><p>a</p></li><li><p>b</p></li></ul>' +
  `<ul data-type="taskList">${checkItem('task')}</ul>` +
  '<details open=""><summary>T</summary><div data-type="detailsContent"><p>in</p></div></details><p>end</p>'

// The drawn boxes of the blocks, in document order, relative to the wrapper
// (which stands at the page's corner, its text 44 px in): a list and a
// toggle hold the boxes of their blocks.
const boxes: [left: number, top: number, height: number][] = [
  [44, 0, 30], // one
  [44, 30, 60], // the bullet list
  [68, 30, 30], // a
  [68, 60, 30], // b
  [44, 90, 30], // the checklist
  [44, 90, 30], // task
  [44, 120, 70], // the toggle, its title 30 px high
  [66, 150, 30], // in
  [44, 190, 30], // end
]
// Which text a point of each height hits.
const lines: [top: number, text: string][] = [
  [0, 'one'],
  [30, 'a'],
  [60, 'b'],
  [90, 'task'],
  [120, 'T'],
  [150, 'in'],
  [190, 'end'],
]

function textStart(editor: Editor, text: string): number {
  let at = -1
  editor.state.doc.descendants((node, pos) => {
    if (at < 0 && node.isTextblock && node.textContent === text) at = pos + 1
    return at < 0
  })
  return at
}

function layOut(editor: Editor) {
  const starts: number[] = []
  editor.state.doc.descendants((_node, pos, parent) => {
    if (parent && isContainer(parent)) starts.push(pos)
    return true
  })
  starts.forEach((pos, index) => {
    const [left, top, height] = boxes[index]
    const element = editor.view.nodeDOM(pos) as HTMLElement
    element.getBoundingClientRect = () => new DOMRect(left, top, 500 - left, height)
  })
  vi.spyOn(editor.view, 'posAtCoords').mockImplementation(({ top }) => {
    const line = [...lines].reverse().find(([from]) => top >= from)
    return line ? { pos: textStart(editor, line[1]), inside: -1, affinity: 0 as const } : null
  })
}

async function mount(html = body) {
  stubLayout()
  const onReady = vi.fn()
  const view = render(
    <div className="scroller" style={{ overflowY: 'auto' }}>
      <NotesEditor html={html} placeholder="" label="Outline" onChange={() => {}} onReady={onReady} />
    </div>,
  )
  await waitFor(() => expect(onReady).toHaveBeenCalled())
  const editor = onReady.mock.calls[0][0] as Editor
  layOut(editor)
  const wrap = view.container.querySelector<HTMLElement>('.note-editor-wrap')!
  return { editor, wrap }
}

function pointer(target: EventTarget, type: string, x: number, y: number) {
  const event = new MouseEvent(type, { bubbles: true, cancelable: true, button: 0, clientX: x, clientY: y })
  act(() => {
    target.dispatchEvent(event)
  })
  return event
}

const grip = () => document.querySelector<HTMLElement>('.block-grip')
const dropLine = () => document.querySelector<HTMLElement>('.block-drop-line')
const place = (element: HTMLElement | null) => element && [element.style.left, element.style.top]

describe('the block grip, hovering', () => {
  it.each([
    ['a bullet item, 52 px left of it', 20, 40, ['16px', '31px']],
    ['a checklist item, 30 px left of it', 20, 100, ['14px', '91px']],
    ['a line, 30 px left of it', 20, 10, ['14px', '1px']],
    ['a toggle, its middle taken over at most 40 px', 20, 125, ['14px', '126px']],
    ['nothing once the pointer is past the block’s left edge', 60, 10, null],
    ['nothing far left of the gutter', 0, 40, null],
  ])('shows beside %s', async (_name, x, y, at) => {
    const { wrap } = await mount()
    pointer(wrap, 'pointermove', x, y)
    expect(place(grip())).toEqual(at)
  })

  it('is a labelled 24 × 28 px button out of the tab order, gone when the pointer leaves or the text changes', async () => {
    const { editor, wrap } = await mount()
    pointer(wrap, 'pointermove', 20, 10)
    const button = grip()!
    expect([button.style.width, button.style.height, button.tabIndex]).toEqual(['24px', '28px', -1])
    expect(button.getAttribute('aria-label')).toBe(uiStrings.ui.notes.dragBlock)
    expect(button.title).toBe(uiStrings.ui.notes.dragBlock)
    act(() => {
      wrap.dispatchEvent(new MouseEvent('pointerleave'))
    })
    expect(grip()).toBeNull()
    pointer(wrap, 'pointermove', 20, 10)
    act(() => {
      editor.commands.insertContentAt(1, 'x')
    })
    expect(grip()).toBeNull()
  })
})

describe('the block grip, dragging', () => {
  async function dragOne() {
    const mounted = await mount()
    pointer(mounted.wrap, 'pointermove', 20, 10)
    const press = pointer(grip()!, 'pointerdown', 20, 10)
    expect(press.defaultPrevented).toBe(true)
    return mounted
  }

  it('marks the dragged block, shows its ghost, and drops it where the line shows', async () => {
    const { editor } = await dragOne()
    expect(Array.from(editor.view.dom.querySelectorAll('.is-moving')).map((element) => element.textContent)).toEqual(['one'])
    const ghost = document.querySelector<HTMLElement>('.block-ghost')!
    expect(ghost.classList.contains('note-text')).toBe(true)
    expect(ghost.textContent).toBe('one')
    expect(grip()!.classList.contains('is-dragging')).toBe(true)
    expect(document.documentElement.classList.contains('is-dragging-block')).toBe(true)

    // The upper half of the last line: before it.
    pointer(window, 'pointermove', 20, 195)
    expect([dropLine()!.style.left, dropLine()!.style.top, dropLine()!.style.width]).toEqual(['44px', '189px', '456px'])
    expect(ghost.style.top).toBe('185px')
    pointer(window, 'pointerup', 20, 195)
    expect(parsed(editor.getHTML())).toEqual(
      parsed(
        '<ul><li><p>a</p></li><li><p>b</p></li></ul>' +
          `<ul data-type="taskList">${checkItem('task')}</ul>` +
          '<details open=""><summary>T</summary><div data-type="detailsContent"><p>in</p></div></details><p>one</p><p>end</p>',
      ),
    )
    expect([grip(), document.querySelector('.block-ghost'), editor.view.dom.querySelector('.is-moving')]).toEqual([null, null, null])
    expect(document.documentElement.classList.contains('is-dragging-block')).toBe(false)
  })

  it('puts a block dropped on the lower part of an unfolded toggle’s head at the start of its content', async () => {
    const { editor } = await dragOne()
    pointer(window, 'pointermove', 30, 145)
    expect(place(dropLine())).toEqual(['66px', '149px'])
    pointer(window, 'pointerup', 30, 145)
    expect(editor.state.doc.child(2).type.name).toBe('details')
    expect(editor.state.doc.child(2).child(1).textContent).toBe('onein')
    expect(editor.state.doc.child(2).child(1).firstChild!.textContent).toBe('one')
  })

  it('shows no line over the block itself and moves nothing there', async () => {
    const { editor } = await dragOne()
    const was = editor.state.doc
    pointer(window, 'pointermove', 20, 20)
    expect(dropLine()).toBeNull()
    pointer(window, 'pointerup', 20, 20)
    expect(editor.state.doc.eq(was)).toBe(true)
  })

  it('keeps the line it has over places the block cannot go', async () => {
    const { editor } = await dragOne()
    pointer(window, 'pointermove', 20, 195)
    expect(place(dropLine())).toEqual(['44px', '189px'])
    // Over a bullet item: a line cannot go into the list, and just above the
    // list is where it already is.
    pointer(window, 'pointermove', 40, 40)
    expect(place(dropLine())).toEqual(['44px', '189px'])
    pointer(window, 'pointerup', 40, 40)
    expect(editor.state.doc.child(editor.state.doc.childCount - 2).textContent).toBe('one')
  })

  it('keeps the line where it is when the new place gives the same result', async () => {
    const { editor, wrap } = await mount()
    pointer(wrap, 'pointermove', 20, 40)
    pointer(grip()!, 'pointerdown', 20, 40)
    // Below the list's last item, then below the list itself: the item lands
    // at the list's end either way.
    pointer(window, 'pointermove', 40, 80)
    expect(place(dropLine())).toEqual(['68px', '89px'])
    pointer(window, 'pointermove', 10, 80)
    expect(place(dropLine())).toEqual(['68px', '89px'])
    pointer(window, 'pointerup', 10, 80)
    expect(parsed(editor.getHTML()).slice(0, 2)).toEqual(parsed('<p>one</p><ul><li><p>b</p></li><li><p>a</p></li></ul>'))
  })

  it('is cancelled by Escape before any other handler, leaving the text and the undo history as they were', async () => {
    const { editor } = await dragOne()
    const was = editor.state.doc
    const elsewhere = vi.fn()
    document.body.addEventListener('keydown', elsewhere)
    pointer(window, 'pointermove', 20, 195)
    expect(dropLine()).not.toBeNull()
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })
    act(() => {
      document.body.dispatchEvent(escape)
    })
    document.body.removeEventListener('keydown', elsewhere)
    expect(escape.defaultPrevented).toBe(true)
    expect(elsewhere).not.toHaveBeenCalled()
    expect([grip(), dropLine(), editor.view.dom.querySelector('.is-moving')]).toEqual([null, null, null])
    pointer(window, 'pointerup', 20, 195)
    expect(editor.state.doc.eq(was)).toBe(true)
    expect(undoDepth(editor.state)).toBe(0)
  })

  it('scrolls its scroller by 12 px a frame while the pointer is within 48 px of its edge', async () => {
    await dragOne()
    const scroller = document.querySelector<HTMLElement>('.scroller')!
    scroller.getBoundingClientRect = () => new DOMRect(0, 0, 600, 300)
    pointer(window, 'pointermove', 20, 260)
    await waitFor(() => expect(scroller.scrollTop).toBeGreaterThanOrEqual(24))
    pointer(window, 'pointermove', 20, 150)
    const stopped = scroller.scrollTop
    expect(stopped % 12).toBe(0)
    await new Promise((done) => setTimeout(done, 100))
    expect(scroller.scrollTop).toBe(stopped)
    pointer(window, 'pointermove', 20, 40)
    await waitFor(() => expect(scroller.scrollTop).toBeLessThan(stopped))
  })

  it('is ended by a cancelled pointer without moving anything', async () => {
    const { editor } = await dragOne()
    const was = editor.state.doc
    pointer(window, 'pointermove', 20, 195)
    pointer(window, 'pointercancel', 20, 195)
    expect(dropLine()).toBeNull()
    pointer(window, 'pointerup', 20, 195)
    expect(editor.state.doc.eq(was)).toBe(true)
  })
})
