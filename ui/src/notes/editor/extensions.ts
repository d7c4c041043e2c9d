import { type AnyExtension, mergeAttributes } from '@tiptap/core'
import type { Node as PmNode, ParseOptions } from '@tiptap/pm/model'
import { Details, DetailsContent, DetailsSummary } from '@tiptap/extension-details'
import { Highlight } from '@tiptap/extension-highlight'
import { Bold } from '@tiptap/extension-bold'
import { Document } from '@tiptap/extension-document'
import { HardBreak } from '@tiptap/extension-hard-break'
import { Heading } from '@tiptap/extension-heading'
import { Italic } from '@tiptap/extension-italic'
import { BulletList, ListItem, ListKeymap, OrderedList, TaskItem, TaskList } from '@tiptap/extension-list'
import { Paragraph } from '@tiptap/extension-paragraph'
import { Strike } from '@tiptap/extension-strike'
import { Text } from '@tiptap/extension-text'
import { Underline } from '@tiptap/extension-underline'
import { Dropcursor, Gapcursor, TrailingNode, UndoRedo } from '@tiptap/extensions'

import { moveBlockKeys } from './blocks'
import { lineHint } from './lineHint'
import { listBackspace } from './listBackspace'
import { nearCaret } from './nearCaret'
import { pastedText } from './pastedText'
import { notePlaceholder } from './placeholder'
import { slashMenu } from './slashMenu'
import { toggleExit, toggleNext } from './toggleKeys'

// A checklist item's blocks are read from its own div when it has one, else
// from the item itself; a div further down belongs to a nested item.
const checklistItem = TaskItem.extend({
  parseHTML() {
    return [
      {
        tag: `li[data-type="${this.name}"]`,
        priority: 51,
        contentElement: (element: HTMLElement) => element.querySelector(':scope > div') ?? element,
      },
    ]
  },
}).configure({ nested: true })

// A toggle's title is plain text: marks are neither read into it nor made
// in it.
const toggleTitle = DetailsSummary.extend({ marks: '' })

// The start of each top-level block of a document, made once a document.
const blockStarts = new WeakMap<PmNode, number[]>()

// The node that holds the position pos of doc, as doc.resolve(pos).parent
// gives it, without resolve's walk over every top-level block before pos.
export function parentAt(doc: PmNode, pos: number): PmNode {
  let starts = blockStarts.get(doc)
  if (!starts) {
    const made: number[] = []
    let at = 0
    doc.forEach((block) => {
      made.push(at)
      at += block.nodeSize
    })
    blockStarts.set(doc, made)
    starts = made
  }
  let low = 0
  let high = starts.length - 1
  let index = -1
  while (low <= high) {
    const middle = (low + high) >> 1
    if (starts[middle] < pos) {
      index = middle
      low = middle + 1
    } else high = middle - 1
  }
  if (index < 0) return doc
  const block = doc.child(index)
  const inside = pos - starts[index] - 1
  return inside < block.content.size + 1 ? block.resolve(inside).parent : doc
}

// Enter on the empty last line of a toggle's content is toggleExit's; the
// content's own rule would also leave from an empty first line.
//
// The content is drawn hidden unless its toggle is open. Its own view finds
// the toggle by resolving its position, which walks every block before it:
// for a long note of toggles that grew with the square of the note. The
// view here is the same, the toggle found through parentAt.
const toggleContent = DetailsContent.extend({
  addKeyboardShortcuts() {
    return {}
  },
  addNodeView() {
    return ({ HTMLAttributes, getPos, editor }) => {
      const dom = document.createElement('div')
      const attributes = mergeAttributes(this.options.HTMLAttributes, HTMLAttributes, {
        'data-type': this.name,
        hidden: 'hidden',
      })
      Object.entries(attributes).forEach(([key, value]) => dom.setAttribute(key, value))
      const pos = typeof getPos === 'function' ? getPos() : undefined
      const { doc } = editor.state
      const parent = typeof pos === 'number' && pos <= doc.content.size ? parentAt(doc, pos) : undefined
      const toggle = parent && editor.extensionManager.extensions.find((extension) => extension.name === parent.type.name)
      if (toggle?.options.openWithoutDelay && parent?.attrs.open) dom.removeAttribute('hidden')
      dom.addEventListener('toggleDetailsContent', () => {
        dom.toggleAttribute('hidden')
      })
      return {
        dom,
        contentDOM: dom,
        ignoreMutation(mutation) {
          if (mutation.type === 'selection') return false
          return !dom.contains(mutation.target) || dom === mutation.target
        },
        update: (updatedNode) => updatedNode.type === this.type,
      }
    }
  },
})

// The note vocabulary, in the order the editor registers it. The stored body
// of a note is this vocabulary's HTML.
export function noteExtensions(placeholder: string): AnyExtension[] {
  return [
    // First, so that it counts every paste before a list's own reading of a
    // pasted text takes it in.
    pastedText,
    // The editor's base, in the order its kit registers it, without links,
    // code, block quotes and rules, which notes do not hold.
    Bold,
    BulletList,
    Document,
    Dropcursor,
    Gapcursor,
    HardBreak,
    Heading.configure({ levels: [3] }),
    UndoRedo,
    Italic,
    ListItem,
    ListKeymap,
    OrderedList,
    Paragraph,
    Strike,
    Text,
    Underline,
    TrailingNode,
    Highlight,
    TaskList,
    checklistItem,
    Details.configure({ persist: true, openWithoutDelay: true }),
    toggleTitle,
    toggleContent,
    toggleExit,
    toggleNext,
    moveBlockKeys,
    listBackspace,
    lineHint,
    notePlaceholder.configure({ placeholder }),
    slashMenu,
    nearCaret,
  ]
}

// How a note's HTML is read, wherever the editor reads it (the body of a new
// editor, content put in by a template): white space inside text is the
// writer's and reads back as written, two spaces after a full stop, spaces
// at either end of a line and tabs alike. White space that only lays out
// the HTML between blocks holds no text and is still dropped.
export const noteParseOptions: ParseOptions = { preserveWhitespace: true }

// What a note stores for the editor's HTML: an editor holding one empty line
// stores nothing.
export function storedBody(html: string): string {
  return html === '<p></p>' ? '' : html
}
