import type { Node as ProseMirrorNode, Schema } from '@tiptap/pm/model'
import { DOMSerializer } from '@tiptap/pm/model'

// The HTML of a note's document, as the editor's own getHTML gives it, made
// without serialising the whole note on every keystroke: a document's
// top-level blocks are immutable and shared from one state to the next, so
// the markup of each is kept with it and only a block the change replaced is
// serialised again. Marks never span two blocks, so the note's HTML is its
// blocks' HTML joined.
const blockMarkup = new WeakMap<ProseMirrorNode, string>()
const serializers = new WeakMap<Schema, DOMSerializer>()
let scratch: HTMLElement | null = null

function serializerFor(schema: Schema): DOMSerializer {
  let serializer = serializers.get(schema)
  if (!serializer) {
    serializer = DOMSerializer.fromSchema(schema)
    serializers.set(schema, serializer)
  }
  return serializer
}

function blockHtml(block: ProseMirrorNode, serializer: DOMSerializer): string {
  let html = blockMarkup.get(block)
  if (html === undefined) {
    // A detached document, as the editor's own serialiser uses: nothing made
    // here touches the page.
    scratch ??= document.implementation.createHTMLDocument().createElement('div')
    scratch.replaceChildren(serializer.serializeNode(block, { document: scratch.ownerDocument }))
    html = scratch.innerHTML
    scratch.replaceChildren()
    blockMarkup.set(block, html)
  }
  return html
}

export function documentHtml(doc: ProseMirrorNode): string {
  const serializer = serializerFor(doc.type.schema)
  let html = ''
  doc.forEach((block) => {
    html += blockHtml(block, serializer)
  })
  return html
}
