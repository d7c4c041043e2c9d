import type { AnyExtension } from '@tiptap/core'
import type { ParseOptions } from '@tiptap/pm/model'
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

// Enter on the empty last line of a toggle's content is toggleExit's; the
// content's own rule would also leave from an empty first line.
const toggleContent = DetailsContent.extend({
  addKeyboardShortcuts() {
    return {}
  },
})

// The note vocabulary, in the order the editor registers it. The stored body
// of a note is this vocabulary's HTML.
export function noteExtensions(placeholder: string): AnyExtension[] {
  return [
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
