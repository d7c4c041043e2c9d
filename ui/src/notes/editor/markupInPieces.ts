import { createDocument } from '@tiptap/core'
import type { Node as ProseMirrorNode, ParseOptions, Schema } from '@tiptap/pm/model'

// A long note's stored markup read into the editor's document a piece at a
// time. Read whole, the browser's parser holds the elements of all of it at
// once beside the document made from them and the note's own elements: for
// a note of many megabytes, hundreds of megabytes held only while the note
// opens. Read in pieces, each piece's elements can go once its blocks are
// made.
//
// The markup is cut only between two top-level blocks that always stand at
// the top of a note (a line, a heading, a list, a toggle), so that each
// piece reads to the same blocks as it does in the whole. Markup the
// editor wrote itself always cuts; anything this scan cannot follow as
// surely as the parser does (a comment, a script or style, an element closed
// out of order or left open) is read whole, as before.
export const markupPieceLength = 256_000

const topBlocks = new Set(['p', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'ul', 'ol', 'details'])
const voidElements = new Set([
  'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'keygen', 'link', 'meta', 'param', 'source', 'track', 'wbr',
])
// Elements whose content the parser reads by other rules than a note's
// blocks: raw text, foreign content, the document's own frame.
const readWhole = new Set([
  'script', 'style', 'textarea', 'title', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext', 'template',
  'svg', 'math', 'html', 'head', 'body', 'frameset', 'frame',
])

const isLetter = (code: number) => (code >= 65 && code <= 90) || (code >= 97 && code <= 122)
const isSpace = (code: number) => code === 32 || code === 9 || code === 10 || code === 12 || code === 13

// The end of a start tag whose name ends at `from`, past its attributes and
// their values as the parser reads them: the index of its '>' and whether
// it closes itself ("/>"); null if the markup ends first.
function tagEnd(html: string, from: number): { end: number; selfClosing: boolean } | null {
  type State = 'beforeName' | 'name' | 'afterName' | 'beforeValue' | 'unquoted'
  let state: State = 'beforeName'
  for (let at = from; at < html.length; at += 1) {
    const code = html.charCodeAt(at)
    if (code === 62 /* > */) return { end: at, selfClosing: false }
    const space = isSpace(code)
    if (state === 'unquoted') {
      if (space) state = 'beforeName'
      continue
    }
    if (state === 'beforeValue') {
      if (space) continue
      if (code === 34 || code === 39) {
        const closing = html.indexOf(String.fromCharCode(code), at + 1)
        if (closing < 0) return null
        at = closing
        state = 'beforeName'
      } else {
        state = 'unquoted'
      }
      continue
    }
    if (code === 47 /* / */) {
      if (html.charCodeAt(at + 1) === 62) return { end: at + 1, selfClosing: true }
      state = 'beforeName'
    } else if (space) {
      if (state === 'name') state = 'afterName'
    } else if (code === 61 /* = */ && state !== 'beforeName') {
      state = 'beforeValue'
    } else {
      state = 'name'
    }
  }
  return null
}

// The index where the tag name that starts at `from` ends.
function nameEnd(html: string, from: number): number {
  let at = from
  while (at < html.length) {
    const code = html.charCodeAt(at)
    if (isSpace(code) || code === 47 || code === 62) break
    at += 1
  }
  return at
}

// The markup cut into pieces of at least `pieceLength` characters, each
// starting at a top-level block, joined they are the markup; null where the
// markup is to be read whole.
export function markupPieces(html: string, pieceLength = markupPieceLength): string[] | null {
  const open: string[] = []
  const pieces: string[] = []
  let pieceStart = 0
  // Just past the closing tag of a top-level block, where a cut may come if
  // the next block starts right there.
  let blockEnded = -1
  let at = 0
  for (;;) {
    const lt = html.indexOf('<', at)
    if (lt < 0) break
    const next = html.charCodeAt(lt + 1)
    if (next === 47 /* / */) {
      if (!isLetter(html.charCodeAt(lt + 2))) return null
      const ends = nameEnd(html, lt + 2)
      const tag = tagEnd(html, ends)
      const name = html.slice(lt + 2, ends).toLowerCase()
      if (!tag || open.pop() !== name) return null
      at = tag.end + 1
      if (open.length === 0 && topBlocks.has(name)) blockEnded = at
      continue
    }
    if (isLetter(next)) {
      const ends = nameEnd(html, lt + 1)
      const name = html.slice(lt + 1, ends).toLowerCase()
      if (readWhole.has(name)) return null
      const tag = tagEnd(html, ends)
      if (!tag) return null
      if (open.length === 0 && blockEnded === lt && topBlocks.has(name) && lt - pieceStart >= pieceLength) {
        pieces.push(html.slice(pieceStart, lt))
        pieceStart = lt
      }
      if (!voidElements.has(name)) {
        // "/>" closes nothing but a void element: the parser leaves it open.
        if (tag.selfClosing) return null
        open.push(name)
      }
      at = tag.end + 1
      continue
    }
    // A comment, a doctype or a processing instruction.
    if (next === 33 /* ! */ || next === 63 /* ? */) return null
    // A '<' that is text.
    at = lt + 1
  }
  if (open.length > 0) return null
  pieces.push(html.slice(pieceStart))
  return pieces
}

// The editor's document for a note's stored markup, the same as the editor
// reads from the whole markup.
export function documentFromMarkup(
  html: string,
  schema: Schema,
  parseOptions: ParseOptions,
  pieceLength = markupPieceLength,
): ProseMirrorNode {
  const pieces = html.length > pieceLength ? markupPieces(html, pieceLength) : null
  if (!pieces || pieces.length < 2) return createDocument(html, schema, parseOptions)
  const blocks: ProseMirrorNode[] = []
  for (const piece of pieces) createDocument(piece, schema, parseOptions).forEach((block) => void blocks.push(block))
  try {
    return schema.topNodeType.createChecked(null, blocks)
  } catch {
    return createDocument(html, schema, parseOptions)
  }
}
