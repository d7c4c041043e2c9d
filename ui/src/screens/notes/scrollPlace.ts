// A long note lays out only the blocks near the screen (see noteText.css).
// A block laid out for the first time as the page scrolls up to it takes
// its own height in place of the few lines it counted as, and all below it
// would move by the difference, the text on the screen with it. So the page
// keeps its place: a block near the top of the page is noted, and once the
// engine has laid out what a scroll brought in, the page scrolls by as much
// as that block moved. The same keeps the writer's place when the page is
// laid out again at another width, or every block is while one is dragged.

// A block and where it stood in the page's content, its scrolling aside.
type Noted = { block: Element; at: number }

// The top-level block of a note that holds the page's top edge, found by
// halving (a note's blocks stand one below the other), or null where the top
// edge is not in a note's text.
function blockAtTop(page: HTMLElement): Element | null {
  const edge = page.getBoundingClientRect().top
  for (const text of page.querySelectorAll('.note-text')) {
    const box = text.getBoundingClientRect()
    if (box.top > edge || box.bottom <= edge) continue
    const blocks = text.children
    let low = 0
    let high = blocks.length - 1
    while (low < high) {
      const middle = (low + high) >> 1
      if (blocks[middle].getBoundingClientRect().bottom <= edge) low = middle + 1
      else high = middle
    }
    return blocks[low] ?? null
  }
  return null
}

// Keeps the page's place as above, until the returned function is called.
// The block noted stays noted while it shows, so that the blocks a scroll
// brings in above it move the page, not it. Whatever changes the note's own
// elements (typing, a toggle folded, the caret's blocks marked) notes the
// block anew: such a change moves the page as the writer made it.
export function keepScrollPlace(page: HTMLElement): () => void {
  if (typeof ResizeObserver === 'undefined' || typeof MutationObserver === 'undefined') return () => {}
  let noted: Noted | null = null
  const at = (block: Element) => block.getBoundingClientRect().top - page.getBoundingClientRect().top + page.scrollTop
  const shows = (block: Element) => {
    const box = block.getBoundingClientRect()
    const view = page.getBoundingClientRect()
    return block.isConnected && box.bottom > view.top && box.top < view.bottom
  }
  const observed = new Set<Element>()
  // The first block from the top edge down that is laid out: one that is
  // not would take its own height once laid out and move all below it.
  const laidOut = (block: Element) => {
    const inside = block.firstElementChild
    return !inside || inside.checkVisibility({ contentVisibilityAuto: true }) || !inside.checkVisibility()
  }
  const renote = () => {
    let block = blockAtTop(page)
    while (block && !laidOut(block) && shows(block)) block = block.nextElementSibling
    if (block && !shows(block)) block = null
    noted = block ? { block, at: at(block) } : null
    const text = block?.parentElement
    if (text && !observed.has(text)) {
      observed.add(text)
      sizes.observe(text)
      edits.observe(text, { subtree: true, childList: true, characterData: true, attributes: true })
    }
  }
  // At the page's end the engine keeps the end in its place as the blocks
  // above it change, and the page is not scrolled again.
  const atEnd = () => page.scrollTop >= page.scrollHeight - page.clientHeight - 1
  const keep = () => {
    if (noted && shows(noted.block)) {
      const moved = at(noted.block) - noted.at
      if (moved !== 0 && !atEnd()) page.scrollTop += moved
      noted.at = at(noted.block)
    } else renote()
  }
  const sizes = new ResizeObserver(keep)
  // Noted anew at the next look, once the engine has laid the change out, so
  // that a key reads no sizes of its own.
  const edits = new MutationObserver(() => {
    noted = null
  })
  // The engine may lay out what a scroll brought in only as it paints, and
  // tells nothing of it then: the page looks again in the next two frames.
  let frame = 0
  const onScroll = () => {
    keep()
    cancelAnimationFrame(frame)
    frame = requestAnimationFrame(() => {
      keep()
      frame = requestAnimationFrame(keep)
    })
  }
  page.addEventListener('scroll', onScroll, { passive: true })
  return () => {
    page.removeEventListener('scroll', onScroll)
    cancelAnimationFrame(frame)
    sizes.disconnect()
    edits.disconnect()
  }
}
