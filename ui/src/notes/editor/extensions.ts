import type { AnyExtension } from '@tiptap/core'
import { Details, DetailsContent, DetailsSummary } from '@tiptap/extension-details'
import { Highlight } from '@tiptap/extension-highlight'
import { TaskItem, TaskList } from '@tiptap/extension-list'
import { StarterKit } from '@tiptap/starter-kit'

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
    StarterKit.configure({
      heading: { levels: [3] },
      link: false,
      code: false,
      codeBlock: false,
      blockquote: false,
      horizontalRule: false,
    }),
    Highlight,
    TaskList,
    checklistItem,
    Details.configure({ persist: true, openWithoutDelay: true }),
    DetailsSummary,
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

// What a note stores for the editor's HTML: an editor holding one empty line
// stores nothing.
export function storedBody(html: string): string {
  return html === '<p></p>' ? '' : html
}
