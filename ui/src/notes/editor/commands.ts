import type { ChainedCommands, Editor } from '@tiptap/core'
import { findParentNode } from '@tiptap/core'

export function inListItem(editor: Editor): boolean {
  return editor.isActive('listItem') || editor.isActive('taskItem')
}

// Wraps the selected blocks in a new, unfolded toggle with the caret in its
// empty title. With clearFirst the blocks are made plain lines beforehand
// (list items cannot go into a toggle as they are).
export function wrapInToggle(chain: ChainedCommands, clearFirst: boolean): ChainedCommands {
  return (clearFirst ? chain.clearNodes() : chain).setDetails().command(({ tr }) => {
    const toggle = findParentNode((node) => node.type.name === 'details')(tr.selection)
    if (!toggle) return false
    tr.setNodeMarkup(toggle.pos, undefined, { ...toggle.node.attrs, open: true })
    return true
  })
}

export function isUsable(editor: Editor | null | undefined): editor is Editor {
  return !!editor && !editor.isDestroyed
}
