import { Extension } from '@tiptap/core'
import type { Node as PmNode } from '@tiptap/pm/model'
import { Plugin, PluginKey, TextSelection } from '@tiptap/pm/state'

// Both run before the standard keys of the toggle and its content, and hand
// Enter on when their rule does not apply.
const keyPriority = 1100

function isBlankParagraph(node: PmNode): boolean {
  return node.type.name === 'paragraph' && node.content.size === 0
}

// Enter twice at the end of a toggle's content leaves the toggle: an empty
// line that is not the content's first, with only empty lines after it,
// goes (with those lines) and the caret lands on a new line below the toggle.
export const toggleExit = Extension.create({
  name: 'toggleExit',
  priority: keyPriority,

  addKeyboardShortcuts() {
    return {
      Enter: ({ editor }) => {
        const { state, view } = editor
        const { selection } = state
        if (!selection.empty) return false
        const { $from } = selection
        if ($from.depth < 3 || !isBlankParagraph($from.parent)) return false
        const content = $from.node(-1)
        if (content.type.name !== 'detailsContent') return false
        const index = $from.index(-1)
        if (index === 0) return false
        for (let i = index + 1; i < content.childCount; i += 1) {
          if (!isBlankParagraph(content.child(i))) return false
        }
        const toggleEnd = $from.after(-2)
        const tr = state.tr.delete($from.before(), $from.end(-1))
        const after = tr.mapping.map(toggleEnd)
        tr.insert(after, state.schema.nodes.paragraph.create())
        tr.setSelection(TextSelection.create(tr.doc, after + 1)).scrollIntoView()
        view.dispatch(tr)
        return true
      },
    }
  },
})

// Folded toggles behave like lines of a list: Enter in the title starts the
// next toggle with the rest of the title, and Enter in an empty one with no
// content turns it back into a plain line. A press on an empty title puts the
// caret there, which the drawn placeholder would otherwise keep from happening.
export const toggleNext = Extension.create({
  name: 'toggleNext',
  priority: keyPriority,

  addKeyboardShortcuts() {
    return {
      Enter: ({ editor }) => {
        const { state, view } = editor
        const { $from, $to } = state.selection
        if ($from.parent.type.name !== 'detailsSummary' || !$from.sameParent($to)) return false
        const toggle = $from.node(-1)
        if (toggle.type.name !== 'details' || toggle.attrs.open) return false
        const title = $from.parent
        const toggleStart = $from.before(-1)
        const toggleEnd = $from.after(-1)
        const { schema } = state
        if (title.content.size === 0 && toggle.child(1).textContent.trim() === '') {
          const tr = state.tr.replaceWith(toggleStart, toggleEnd, schema.nodes.paragraph.create())
          tr.setSelection(TextSelection.create(tr.doc, toggleStart + 1)).scrollIntoView()
          view.dispatch(tr)
          return true
        }
        const rest = title.content.cut($to.parentOffset)
        const next = schema.nodes.details.create({ ...toggle.attrs, open: false }, [
          schema.nodes.detailsSummary.create(title.attrs, rest),
          schema.nodes.detailsContent.create(null, schema.nodes.paragraph.create()),
        ])
        const tr = state.tr.insert(toggleEnd, next)
        tr.delete($from.pos, $from.end())
        const nextStart = tr.mapping.slice(1).map(toggleEnd)
        tr.setSelection(TextSelection.create(tr.doc, nextStart + 2)).scrollIntoView()
        view.dispatch(tr)
        return true
      },
    }
  },

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('toggleNext'),
        props: {
          handleDOMEvents: {
            mousedown: (view, event) => {
              if (event.button !== 0 || !(event.target instanceof Element)) return false
              const title = event.target.closest('summary')
              if (!title || !view.dom.contains(title)) return false
              let pos: number
              try {
                pos = view.posAtDOM(title, 0)
              } catch {
                return false
              }
              const node = view.state.doc.resolve(pos).parent
              if (node.type.name !== 'detailsSummary' || node.content.size !== 0) return false
              event.preventDefault()
              view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)))
              view.focus()
              return true
            },
          },
        },
      }),
    ]
  },
})
