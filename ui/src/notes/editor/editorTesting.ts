// Helpers for the editor's tests under jsdom, which draws nothing: the few
// layout answers the editor asks for are stubbed here, keys go through the
// editor's own key handling, and HTML is compared as parsed trees.
import { Editor } from '@tiptap/core'
import { TextSelection } from '@tiptap/pm/state'

import { noteExtensions, noteParseOptions } from './extensions'

let stubbed = false

// Hidden elements (a folded toggle's content) have no offset parent; others
// have their parent. Ranges measure as empty boxes, and no point of the
// screen hits an element.
export function stubLayout(): void {
  if (stubbed) return
  stubbed = true
  Object.defineProperty(HTMLElement.prototype, 'offsetParent', {
    configurable: true,
    get(this: HTMLElement) {
      return this.closest('[hidden]') ? null : this.parentElement
    },
  })
  Range.prototype.getClientRects = function getClientRects() {
    return [] as unknown as DOMRectList
  }
  Range.prototype.getBoundingClientRect = function getBoundingClientRect() {
    return new DOMRect()
  }
  document.elementFromPoint ??= () => null
}

export function makeEditor(html: string, placeholder = ''): Editor {
  stubLayout()
  const element = document.createElement('div')
  document.body.append(element)
  return new Editor({ element, extensions: noteExtensions(placeholder), content: html, parseOptions: noteParseOptions })
}

type Modifiers = { alt?: boolean; shift?: boolean; ctrl?: boolean }

// Hands a key to the editor as its view would on a keydown; true when some
// handler took it.
export function press(editor: Editor, key: string, modifiers: Modifiers = {}): boolean {
  const event = new KeyboardEvent('keydown', {
    key,
    altKey: !!modifiers.alt,
    shiftKey: !!modifiers.shift,
    ctrlKey: !!modifiers.ctrl,
    bubbles: true,
    cancelable: true,
  })
  const { view } = editor
  return !!view.someProp('handleKeyDown', (handle) => handle(view, event))
}

// Types text as the view does: each character is offered to the text input
// handlers (input rules) and otherwise inserted at the selection.
export function type(editor: Editor, text: string): void {
  const { view } = editor
  for (const char of text) {
    const { from, to } = view.state.selection
    const insert = () => view.state.tr.insertText(char, from, to)
    const handled = view.someProp('handleTextInput', (handle) => handle(view, from, to, char, insert))
    if (!handled) view.dispatch(insert())
  }
}

// Puts a caret at the offset into the text block whose text is the given one
// (the first such block; "" finds the first empty one).
export function caretIn(editor: Editor, text: string, offset = text.length): void {
  let at: number | null = null
  editor.state.doc.descendants((node, pos) => {
    if (at !== null) return false
    if (node.isTextblock && node.textContent === text) {
      at = pos + 1 + offset
      return false
    }
    return true
  })
  if (at === null) throw new Error(`no text block reads "${text}"`)
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, at)))
}

// The text block holding the caret, and the caret's offset in it.
export function caret(editor: Editor): { text: string; offset: number; type: string } {
  const { $from } = editor.state.selection
  return { text: $from.parent.textContent, offset: $from.parentOffset, type: $from.parent.type.name }
}

type Tree = string | { tag: string; attrs: Record<string, string>; children: Tree[] }

function tree(node: globalThis.Node): Tree[] {
  return Array.from(node.childNodes).flatMap((child): Tree[] => {
    if (child.nodeType === 3) return [child.textContent ?? '']
    if (!(child instanceof Element)) return []
    const attrs = Object.fromEntries(
      Array.from(child.attributes)
        .map((attr) => [attr.name, attr.value] as const)
        .sort(([a], [b]) => a.localeCompare(b)),
    )
    return [{ tag: child.tagName.toLowerCase(), attrs, children: tree(child) }]
  })
}

// A body's HTML as a tree of elements (attributes in name order) and texts.
export function parsed(html: string): Tree[] {
  const template = document.createElement('template')
  template.innerHTML = html
  return tree(template.content)
}
