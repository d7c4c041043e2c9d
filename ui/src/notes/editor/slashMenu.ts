import { type ChainedCommands, type Editor, Extension, type Range } from '@tiptap/core'
import { PluginKey } from '@tiptap/pm/state'
import {
  exitSuggestion,
  Suggestion,
  type SuggestionKeyDownProps,
  type SuggestionMatch,
  type SuggestionProps,
  type Trigger,
} from '@tiptap/suggestion'

import { uiStrings } from '../../strings'
import { wrapInToggle } from './commands'

export type SlashItem = { label: string; command: (chain: ChainedCommands) => ChainedCommands }

const texts = uiStrings.ui.notes.slash

export const slashItems: readonly SlashItem[] = [
  { label: texts.text, command: (chain) => chain.setParagraph() },
  { label: texts.heading, command: (chain) => chain.setHeading({ level: 3 }) },
  { label: texts.bullets, command: (chain) => chain.toggleBulletList() },
  { label: texts.checklist, command: (chain) => chain.toggleTaskList() },
  { label: texts.toggle, command: (chain) => wrapInToggle(chain, true) },
]

// An entry matches when a word of its label begins with the query, case
// aside: "he" finds Heading but not Checklist, "list" finds Bulleted list.
export function slashMatches(query: string): SlashItem[] {
  const wanted = query.toLowerCase()
  return slashItems.filter((item) =>
    item.label
      .toLowerCase()
      .split(' ')
      .some((word) => word.startsWith(wanted)),
  )
}

// The "/" and its query, when the caret ends one: the "/" stands at the
// start of the line's text or right after a space, and the query runs to the
// caret without a space or another "/". The text before the caret is read
// whatever its marks (a bold word and the "/" after it are one word), back
// to the start of the line or a line break.
const slashQuery = /(?:^| )(\/[^\s/]*)$/

function findSlash({ $position }: Pick<Trigger, '$position'>): SuggestionMatch {
  const { parent, parentOffset, pos } = $position
  if (!parent.isTextblock) return null
  const before = parent.textBetween(0, parentOffset, undefined, '\n')
  const match = slashQuery.exec(before.slice(before.lastIndexOf('\n') + 1))
  if (!match) return null
  const text = match[1]
  return { range: { from: pos - text.length, to: pos }, query: text.slice(1), text }
}

export const slashMenuKey = new PluginKey('slashMenu')

// The gap between the caret's box and the menu.
const menuGap = 6

// Each open menu's own id, for the editor to point at.
let menusMade = 0

// While the menu is open the editing surface tells assistive technology so:
// it names the list it controls and the entry that Enter would choose. A
// text box may not carry an expanded state, so the list being pointed at is
// what says it is open.
function tellSurface(surface: HTMLElement, menu: HTMLElement | null, active: HTMLElement | null): void {
  const set = (name: string, value: string | null) => (value === null ? surface.removeAttribute(name) : surface.setAttribute(name, value))
  set('aria-autocomplete', menu ? 'list' : null)
  set('aria-controls', menu?.id ?? null)
  set('aria-activedescendant', active?.id ?? null)
}

// The menu drawn for one "/" query. The framework may report the same query
// more than once for one key (it reports again when its item list arrives),
// so the menu keeps its own query and only a new query or list moves the
// active entry back to the first.
function slashRenderer(editor: Editor) {
  let menu: HTMLElement | null = null
  let query: string | null = null
  let items: SlashItem[] = []
  let active = 0
  let range: Range = { from: 0, to: 0 }

  const choose = (item: SlashItem) => {
    if (editor.isDestroyed) return
    item.command(editor.chain().focus().deleteRange(range)).run()
  }

  const place = () => {
    if (!menu) return
    let left = 0
    let top = 0
    try {
      const caret = editor.view.coordsAtPos(editor.state.selection.head)
      left = caret.left
      top = caret.bottom + menuGap
    } catch {
      // A caret without a box (no layout yet) leaves the menu at the corner.
    }
    menu.style.left = `${left}px`
    menu.style.top = `${top}px`
  }

  const draw = () => {
    if (!menu) return
    menu.replaceChildren()
    if (items.length === 0) {
      const none = document.createElement('div')
      none.className = 'slash-none'
      none.textContent = texts.noMatch
      menu.append(none)
      tellSurface(editor.view.dom, menu, null)
      return
    }
    items.forEach((item, index) => {
      const button = document.createElement('button')
      button.id = `${menu!.id}-${index}`
      button.type = 'button'
      button.className = index === active ? 'slash-item is-active' : 'slash-item'
      button.setAttribute('role', 'option')
      button.setAttribute('aria-selected', String(index === active))
      button.tabIndex = -1
      button.textContent = item.label
      button.addEventListener('mousedown', (event) => {
        event.preventDefault()
        choose(item)
      })
      menu!.append(button)
    })
    tellSurface(editor.view.dom, menu, menu.children[active] as HTMLElement)
  }

  const onOutsidePress = (event: PointerEvent) => {
    const target = event.target
    if (!(target instanceof Node) || menu?.contains(target) || editor.view.dom.contains(target)) return
    exitSuggestion(editor.view, slashMenuKey)
  }

  const show = (props: SuggestionProps<SlashItem>) => {
    range = props.range
    if (!menu) {
      menu = document.createElement('div')
      menu.className = 'slash-menu'
      menu.setAttribute('role', 'listbox')
      menu.setAttribute('aria-label', texts.listLabel)
      menu.id = `slash-menu-${++menusMade}`
      menu.style.position = 'fixed'
      document.body.append(menu)
      document.addEventListener('pointerdown', onOutsidePress, true)
    }
    if (props.query !== query) {
      query = props.query
      items = slashMatches(query)
      active = 0
      draw()
    }
    place()
  }

  const hide = () => {
    document.removeEventListener('pointerdown', onOutsidePress, true)
    if (!editor.isDestroyed) tellSurface(editor.view.dom, null, null)
    menu?.remove()
    menu = null
    query = null
    items = []
    active = 0
  }

  return {
    onStart: show,
    onUpdate: show,
    onExit: hide,
    onKeyDown: ({ event }: SuggestionKeyDownProps) => {
      if (!menu || items.length === 0) return false
      // Alt+Shift and the arrows still move the line's block.
      if (event.altKey || event.ctrlKey || event.metaKey) return false
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        const step = event.key === 'ArrowDown' ? 1 : -1
        active = (active + step + items.length) % items.length
        draw()
        return true
      }
      if (event.key === 'Enter') {
        choose(items[active])
        return true
      }
      return false
    },
  }
}

// While the menu is open its keys come first, also before the toggle and
// list keys: Enter in a toggle's title chooses the entry rather than starting
// the next toggle. With the menu closed the suggestion hands every key on.
export const slashMenu = Extension.create({
  name: 'slashMenu',
  priority: 1200,

  addProseMirrorPlugins() {
    return [
      Suggestion<SlashItem>({
        editor: this.editor,
        pluginKey: slashMenuKey,
        char: '/',
        findSuggestionMatch: findSlash,
        items: ({ query }) => slashMatches(query),
        render: () => slashRenderer(this.editor),
      }),
    ]
  },
})
