// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { fakeNativeSide } from '../fakeNativeSide'
import { AppShell } from './AppShell'
import { placesState } from './screenProps'

// The Ctrl shortcuts are for platforms with Ctrl and Alt keys; jsdom names none.
vi.mock('../strings', async (original) => ({ ...(await original<typeof import('../strings')>()), isWindows: true }))

// A native side that answers the commands and services the shell uses.
function fakeBridge() {
  const { calls, send } = fakeNativeSide({
    recent_books: () => [],
    next_wip_number: () => 3,
    default_books_dir: () => '/home/ann/Documents/VELLOQUINE',
    'plugin:dialog|save': (args) => `/home/ann/Books/${String(args.defaultPath).split('/').pop()}`,
    book_create: (args) => args.path,
    book_save: () => null,
    set_notebook_menu: () => null,
  })
  const menuStyles = () => calls.filter(([command]) => command === 'set_notebook_menu').map(([, args]) => (args as { style: unknown }).style)
  const emit = (event: string, payload: unknown) => act(async () => send(event, payload))
  return { calls, menuStyles, emit }
}

beforeEach(() => {
  localStorage.clear()
  document.documentElement.removeAttribute('data-notebook')
})
afterEach(() => {
  cleanup()
  delete window.__VELLOQUINE__
  vi.useRealTimers()
})

describe('the application shell in the program', () => {
  it('themes the start desk from the form, the book elsewhere, and keeps the style items in step', async () => {
    const bridge = fakeBridge()
    render(<AppShell />)
    const title = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    expect(bridge.menuStyles()).toEqual([null])

    fireEvent.click(screen.getByRole('radio', { name: 'Forest' }))
    expect(document.documentElement.getAttribute('data-notebook')).toBe('forest')
    // The menu's style items stay disabled on the start desk.
    await bridge.emit('menu', 'look-claret')
    expect(document.documentElement.getAttribute('data-notebook')).toBe('forest')

    fireEvent.change(screen.getByPlaceholderText('Your name'), { target: { value: ' Ann Lee ' } })
    fireEvent.submit(title.form!)
    await waitFor(() => expect(screen.queryByPlaceholderText('WIP No. 03')).toBeNull())
    expect(bridge.calls.find(([command]) => command === 'plugin:dialog|save')?.[1]).toEqual({
      filters: [{ name: 'VELLOQUINE book', extensions: ['velloquine', 'ostrel'] }],
      defaultPath: '/home/ann/Documents/VELLOQUINE/WIP No. 03.velloquine',
    })
    const created = bridge.calls.find(([command]) => command === 'book_create')?.[1] as { path: string; state: string }
    expect(created.path).toBe('/home/ann/Books/WIP No. 03.velloquine')
    expect(JSON.parse(created.state)).toMatchObject({ workingTitle: 'WIP No. 03', author: 'Ann Lee', binderStyle: 'forest', wipNumber: 3 })
    expect(localStorage.getItem('velloquine.lastDir')).toBe('/home/ann/Books')
    await waitFor(() => expect(bridge.menuStyles().at(-1)).toBe('forest'))

    await bridge.emit('menu', 'look-oxblood')
    expect(document.documentElement.getAttribute('data-notebook')).toBe('oxblood')
    await waitFor(() => expect(bridge.menuStyles().at(-1)).toBe('oxblood'))
    await bridge.emit('menu', 'look-notebook')
    expect(document.documentElement.hasAttribute('data-notebook')).toBe(false)

    // New Notebook: saved, back on the start desk in Black with a fresh form.
    await bridge.emit('menu', 'look-claret')
    await bridge.emit('menu', 'new-notebook')
    const again = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    expect(again.value).toBe('')
    expect((screen.getByPlaceholderText('Your name') as HTMLInputElement).value).toBe('Ann Lee')
    expect(screen.getByRole('radio', { name: 'Black' }).getAttribute('aria-checked')).toBe('true')
    expect(document.documentElement.hasAttribute('data-notebook')).toBe(false)
    expect(bridge.menuStyles().at(-1)).toBe(null)
    const saved = bridge.calls.filter(([command]) => command === 'book_save').map(([, args]) => JSON.parse((args as { request: { state: string } }).request.state).binderStyle)
    expect(saved).toEqual(['claret'])
  })

  it('shows the no-book notice for Show Your Work and Saved for Ctrl+S with a book', async () => {
    const bridge = fakeBridge()
    render(<AppShell />)
    const title = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    await bridge.emit('menu', 'show-your-work')
    expect(screen.getByRole('status').textContent).toBe('Open a notebook first, then choose Show Your Work again.')

    fireEvent.submit(title.form!)
    await waitFor(() => expect(bridge.calls.some(([command]) => command === 'book_create')).toBe(true))
    await waitFor(() => expect(screen.queryByPlaceholderText('WIP No. 03')).toBeNull())
    const key = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true })
    await act(async () => document.body.dispatchEvent(key))
    expect(key.defaultPrevented).toBe(true)
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Saved'))
    const shifted = new KeyboardEvent('keydown', { key: 'S', ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true })
    document.body.dispatchEvent(shifted)
    expect(shifted.defaultPrevented).toBe(false)
  })

  it('reveals the book file and opens the feedback dialog from the menu', async () => {
    const bridge = fakeBridge()
    render(<AppShell />)
    const title = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    await bridge.emit('menu', 'show-in-finder')
    expect(bridge.calls.some(([command]) => command.startsWith('plugin:opener'))).toBe(false)
    fireEvent.submit(title.form!)
    await waitFor(() => expect(screen.queryByPlaceholderText('WIP No. 03')).toBeNull())
    await bridge.emit('menu', 'show-in-finder')
    expect(bridge.calls.filter(([command]) => command === 'plugin:opener|reveal_item_in_dir')).toEqual([
      ['plugin:opener|reveal_item_in_dir', { path: '/home/ann/Books/WIP No. 03.velloquine' }],
    ])
    await bridge.emit('menu', 'send-feedback')
    expect(screen.getByRole('dialog')).toBeTruthy()
  })
})

describe('Ctrl+A in the application shell', () => {
  it('selects within the start desk’s text fields only', async () => {
    fakeBridge()
    render(<AppShell />)
    const title = await screen.findByPlaceholderText('WIP No. 03')
    const press = (target: Element) => {
      const key = new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, bubbles: true, cancelable: true })
      target.dispatchEvent(key)
      return key.defaultPrevented
    }
    expect([press(title), press(document.body), press(screen.getByRole('radio', { name: 'Forest' }))]).toEqual([false, true, true])
  })
})

describe('entering the focus card', () => {
  it('holds the pointer off the page while the window is shaped, and lets the card take it', async () => {
    fakeBridge()
    // The window's operations answer when the test says so.
    let answer: () => void = () => {}
    const shaped = new Promise<void>((done) => (answer = done))
    const invoke = window.__VELLOQUINE__!.invoke
    window.__VELLOQUINE__!.invoke = async (command: string, args?: unknown) => {
      if (!command.startsWith('plugin:window|')) return invoke(command, args)
      await shaped
      throw new Error('no window here')
    }
    const { container } = render(<AppShell />)
    fireEvent.submit(((await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement).form!)
    fireEvent.click(await screen.findByRole('button', { name: 'Open the Notebook' }))
    fireEvent.click(await screen.findByRole('button', { name: 'Skip for now' }))
    fireEvent.click(await screen.findByRole('button', { name: 'Focus' }))
    expect([document.body.hasAttribute('inert'), !!container.querySelector('.inside-notebook')]).toEqual([true, true])
    await act(async () => answer())
    await waitFor(() => expect(container.querySelector('.focus-window')).not.toBeNull())
    expect(document.body.hasAttribute('inert')).toBe(false)
  })
})

describe('the Board in the application shell', () => {
  it('comes back to the Board from the ostrel screen, and leads to the mood page with its link field focused, the cast, the world and the story', async () => {
    fakeBridge()
    const { container } = render(<AppShell />)
    const title = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    fireEvent.submit(title.form!)
    fireEvent.click(await screen.findByRole('button', { name: 'Open the Notebook' }))
    fireEvent.click(await screen.findByRole('button', { name: 'Skip for now' }))
    await screen.findByRole('button', { name: 'Meet the cast' })
    const toBoard = () => fireEvent.click(screen.getByRole('button', { name: 'Board' }))
    const onBoard = () => container.querySelector('.board') !== null

    toBoard()
    expect(onBoard()).toBe(true)
    fireEvent.click(screen.getByRole('button', { name: 'Add a ostrel' }))
    fireEvent.click(screen.getByRole('button', { name: 'Skip for now' }))
    expect(onBoard()).toBe(true)

    // The mix without a link: the mood page with its link field focused.
    fireEvent.click(screen.getByRole('button', { name: 'Add a playlist link below' }))
    await waitFor(() => expect(document.activeElement?.id).toBe('playlist-link'))
    // The free slots lead to the cast and the world, the sentence to the story.
    const tab = () => container.querySelector('.inside-tab[aria-current="page"]')?.textContent
    for (const [button, page] of [
      ['Add someone', 'CAST'],
      ['Add a place', 'WORLD'],
      ['Your story in a sentence goes here.', 'STORY'],
    ]) {
      toBoard()
      fireEvent.click(screen.getAllByRole('button', { name: button })[0])
      expect([onBoard(), tab()]).toEqual([false, page])
    }
  })
})

describe('placesState', () => {
  const go = { toNotebook: () => {}, toBoard: () => {}, toFocus: () => {} }
  it.each([
    ['start', true, false, 'notebook'],
    ['ostrel', true, false, 'notebook'],
    ['focus', true, false, 'notebook'],
    ['fresh', true, true, 'closed'],
    ['fresh', false, false, 'closed'],
    ['story', true, true, 'notebook'],
    ['board', true, true, 'board'],
  ] as const)('on %s with the ostrel screen seen %s: shown %s, current %s', (screenId, seen, show, current) => {
    expect(placesState(screenId, seen, go)).toMatchObject({ show, current })
  })
})

describe('typing in a note in the application shell', () => {
  // A new notebook open on its notes, at the outline; gives the outline's editor.
  async function outlineOfNewBook(container: HTMLElement) {
    const title = (await screen.findByPlaceholderText('WIP No. 03')) as HTMLInputElement
    fireEvent.submit(title.form!)
    fireEvent.click(await screen.findByRole('button', { name: 'Open the Notebook' }))
    fireEvent.click(await screen.findByRole('button', { name: 'Skip for now' }))
    await screen.findByRole('button', { name: 'Meet the cast' })
    fireEvent.click(container.querySelector('.inside-tab.is-tab-5')!)
    return showSection(container, 'Outline')
  }
  async function showSection(container: HTMLElement, name: string) {
    fireEvent.click(await screen.findByRole('button', { name }))
    return waitFor(() => {
      const found = container.querySelector<HTMLElement & { editor?: import('@tiptap/core').Editor }>(`.notes-scroll .note-text[aria-label="${name}"]`)
      if (!found?.editor) throw new Error(`no editor for ${name} yet`)
      return found
    })
  }

  it('saves what was just typed at once and draws it once the typing rests', async () => {
    const bridge = fakeBridge()
    const { container } = render(<AppShell />)
    const text = await outlineOfNewBook(container)
    // Over an outline that holds text, the templates say they add below it.
    fireEvent.click(screen.getByRole('button', { name: 'Use a template' }))
    const addsBelow = () => screen.queryByText('Adds below your outline. Nothing is replaced.') !== null
    expect(addsBelow()).toBe(false)

    act(() => {
      text.editor!.commands.insertContent('The keeper waits')
    })
    // Ctrl+S saves it at once, well before the autosave's wait of 800 ms.
    const outlines = () =>
      bridge.calls
        .filter(([command]) => command === 'book_save')
        .map(([, args]) => JSON.parse((args as { request: { state: string } }).request.state) as { notes?: { kind: string; body: string }[] })
        .map((state) => state.notes?.find((note) => note.kind === 'outline')?.body)
    const save = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true })
    await act(async () => document.body.dispatchEvent(save))
    await waitFor(() => expect(outlines()).toContain('<p>The keeper waits</p>'), { timeout: 500 })

    await waitFor(() => expect(addsBelow()).toBe(true))
  })

  it.each([
    ['the section', (container: HTMLElement) => showSection(container, 'Synopsis')],
    ['the notes page', (container: HTMLElement) => fireEvent.click(container.querySelector('.inside-tab.is-tab-1')!)],
  ])('makes an editor from what was just typed, on leaving %s and coming back at once', async (_way, leave) => {
    fakeBridge()
    const { container } = render(<AppShell />)
    const text = await outlineOfNewBook(container)
    act(() => {
      text.editor!.commands.insertContent('The keeper waits')
    })
    await leave(container)
    fireEvent.click(container.querySelector('.inside-tab.is-tab-5')!)
    const again = await showSection(container, 'Outline')
    expect(again.textContent).toBe('The keeper waits')
  })
})
