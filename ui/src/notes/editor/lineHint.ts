import { Extension } from '@tiptap/core'

// A paragraph may carry a question shown in it while it is empty (outline
// templates put one into each part). The hint belongs to that one line: the
// line split off by Enter starts without it.
export const lineHint = Extension.create({
  name: 'lineHint',

  addGlobalAttributes() {
    return [
      {
        types: ['paragraph'],
        attributes: {
          hint: {
            default: null,
            keepOnSplit: false,
            parseHTML: (element) => element.getAttribute('data-hint'),
            renderHTML: (attributes) => (attributes.hint == null ? {} : { 'data-hint': attributes.hint }),
          },
        },
      },
    ]
  },
})
