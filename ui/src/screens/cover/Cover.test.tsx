// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { fontsStillLoading } from '../../fakeFonts'
import { Cover } from './Cover'
import { fitTitle } from '../../widgets/coverTitle'

vi.mock('../../widgets/coverTitle', async (original) => ({
  ...(await original<typeof import('../../widgets/coverTitle')>()),
  fitTitle: vi.fn(),
}))

afterEach(() => {
  cleanup()
  document.documentElement.removeAttribute('data-notebook')
  vi.mocked(fitTitle).mockReset()
})

// The cover with the shell's part played by state, so that saved values
// show as they would in the program.
function setup({ opened = false, title = 'The Salt Letters', author = 'Ann Lee', wip = 7 } = {}) {
  const calls = { onRename: vi.fn(), onAuthor: vi.fn(), onWip: vi.fn(), onOpen: vi.fn() }
  function Shell() {
    const [book, setBook] = useState({ title, author, wip })
    return (
      <Cover
        wipNumber={book.wip}
        title={book.title}
        author={book.author}
        opened={opened}
        onRename={(text) => {
          calls.onRename(text)
          setBook({ ...book, title: text })
        }}
        onAuthor={(text) => {
          calls.onAuthor(text)
          setBook({ ...book, author: text })
        }}
        onWip={(number) => {
          calls.onWip(number)
          setBook({ ...book, wip: number })
        }}
        onOpen={calls.onOpen}
      />
    )
  }
  const view = render(<Shell />)
  // The title is the page's level-one heading, the stamp's texts are buttons.
  const field = (name: RegExp) => screen.queryByRole('heading', { level: 1, name }) ?? screen.getByRole('button', { name })
  const edit = (name: RegExp, label: string, ...typed: string[]) => {
    fireEvent.doubleClick(field(name))
    const input = screen.getByRole('textbox', { name: label }) as HTMLInputElement
    for (const text of typed) fireEvent.change(input, { target: { value: text } })
    const value = input.value
    fireEvent.keyDown(input, { key: 'Enter' })
    return value
  }
  const binder = () => view.container.querySelector('.closed-notebook') as HTMLElement
  return { ...calls, view, field, edit, binder }
}

describe('Cover', () => {
  it('keeps the old title when the title is emptied, and sizes it by its length', () => {
    const cover = setup()
    cover.edit(/^Rename Notebook: /, 'Rename Notebook', '   ')
    expect(cover.onRename).not.toHaveBeenCalled()
    const title = () => cover.view.container.querySelector('h1.fresh-title')!
    expect(title().textContent).toBe('The Salt Letters')
    expect(title().className).toContain('is-medium')
    cover.edit(/^Rename Notebook: /, 'Rename Notebook', ' Salt ')
    expect(cover.onRename).toHaveBeenCalledWith('Salt')
    expect(title().className).toContain('is-large')
  })

  it('shows the title as the level-one heading, and the title and stamp texts as editable with the keyboard', () => {
    const cover = setup({ title: 'Salt Road', author: 'Ann Lee', wip: 7 })
    const title = screen.getByRole('heading', { level: 1 })
    expect([title.textContent, title.getAttribute('aria-label'), title.title]).toEqual(['Salt Road', 'Rename Notebook: Salt Road', 'Double-click to edit'])
    expect(screen.getAllByRole('button', { name: /^(Author|WIP number):/ }).map((shown) => shown.textContent)).toEqual(['ANN LEE', 'WIP · NO. 07'])
    title.focus()
    fireEvent.keyDown(title, { key: 'Enter' })
    const input = screen.getByRole('textbox', { name: 'Rename Notebook' })
    fireEvent.change(input, { target: { value: 'Salt Roads' } })
    fireEvent.keyDown(input, { key: 'Enter' })
    expect(cover.onRename).toHaveBeenCalledExactlyOnceWith('Salt Roads')
    expect(screen.getByRole('heading', { level: 1, name: 'Rename Notebook: Salt Roads' })).toBeTruthy()
  })

  it('shows the author in capitals, and YOUR NAME once it is emptied', () => {
    const cover = setup({ author: '  Ann Lee ' })
    expect(cover.field(/^Author:/).textContent).toBe('ANN LEE')
    cover.edit(/^Author:/, 'Author', '')
    expect(cover.onAuthor).toHaveBeenCalledWith('')
    const author = cover.field(/^Author:/)
    expect(author.textContent).toBe('YOUR NAME')
    expect(author.className).toContain('is-empty')
  })

  it('keeps only digits in the WIP number and refuses 0', () => {
    const cover = setup({ wip: 7 })
    expect(cover.field(/^WIP number: /).textContent).toBe('WIP · NO. 07')
    expect(cover.edit(/^WIP number: /, 'WIP number', '0')).toBe('0')
    expect(cover.edit(/^WIP number: /, 'WIP number', '000')).toBe('000')
    expect(cover.onWip).not.toHaveBeenCalled()
    expect(cover.field(/^WIP number: /).textContent).toBe('WIP · NO. 07')
    expect(cover.edit(/^WIP number: /, 'WIP number', '1', '1a', '1a2', 'x1a2')).toBe('12')
    expect(cover.onWip).toHaveBeenCalledExactlyOnceWith(12)
    expect(cover.field(/^WIP number: /).textContent).toBe('WIP · NO. 12')
    fireEvent.doubleClick(cover.field(/^WIP number: /))
    expect(screen.getByRole('textbox', { name: 'WIP number' }).getAttribute('maxlength')).toBe('3')
  })

  it('opens from the intro only until the notebook was opened', () => {
    const cover = setup({ opened: false })
    expect(cover.binder().className).not.toContain('is-clickable')
    fireEvent.click(cover.binder())
    expect(cover.onOpen).not.toHaveBeenCalled()
    expect(screen.getByRole('heading', { name: 'Your novel starts here.' })).toBeTruthy()
    fireEvent.click(screen.getByRole('button', { name: 'Open the Notebook' }))
    fireEvent.click(screen.getByRole('button', { name: 'Open Notebook' }))
    expect(cover.onOpen).toHaveBeenCalledTimes(2)
  })

  it('opens from the binder once opened, but not from its title or stamp texts', () => {
    const cover = setup({ opened: true })
    expect(screen.queryByRole('button', { name: 'Open the Notebook' })).toBeNull()
    expect(cover.binder().className).toContain('is-clickable')
    fireEvent.click(cover.view.container.querySelector('.fresh-title-area')!)
    fireEvent.click(cover.field(/^Rename Notebook: /))
    fireEvent.click(cover.field(/^Author:/))
    fireEvent.click(cover.field(/^WIP number: /))
    expect(cover.onOpen).not.toHaveBeenCalled()
    fireEvent.click(cover.view.container.querySelector('.fresh-stamp')!)
    fireEvent.click(cover.binder())
    expect(cover.onOpen).toHaveBeenCalledTimes(2)
  })

  it('keeps a field being edited when the writer clicks inside it', () => {
    const cover = setup({ opened: true })
    for (const [field, name, text] of [
      [/^Author:/, 'Author', 'Bea Cole'],
      [/^WIP number: /, 'WIP number', '12'],
      [/^Rename Notebook: /, 'Rename Notebook', 'Salt'],
    ] as const) {
      fireEvent.doubleClick(cover.field(field))
      const input = screen.getByRole('textbox', { name })
      fireEvent.change(input, { target: { value: text } })
      fireEvent.click(input)
      expect(cover.onOpen).not.toHaveBeenCalled()
      fireEvent.keyDown(input, { key: 'Enter' })
    }
    expect(cover.onAuthor).toHaveBeenCalledWith('Bea Cole')
    expect(cover.onWip).toHaveBeenCalledWith(12)
    expect(cover.onRename).toHaveBeenCalledWith('Salt')
  })
})

describe('Cover title fitting', () => {
  const fontsLoaded = fontsStillLoading()

  // The heading's text at each fit, or null when no heading was there.
  let texts: (string | null)[] = []
  const fitted = () => texts
  beforeEach(() => {
    texts = []
    vi.mocked(fitTitle).mockImplementation((element) => void texts.push(element?.textContent ?? null))
  })
  const settle = () => act(() => Promise.resolve())

  it('refits on a new title, loaded fonts, a style change and an edit, and stops when the cover goes', async () => {
    const props = { wipNumber: 1, author: '', opened: false, onRename() {}, onAuthor() {}, onWip() {}, onOpen() {} }
    const view = render(<Cover {...props} title="Salt" />)
    expect(fitted()).toEqual(['Salt'])
    view.rerender(<Cover {...props} title="Brine" />)
    expect(fitted()).toEqual(['Salt', 'Brine'])

    // An edit that changes nothing: the heading gives way to the input and
    // comes back.
    texts = []
    fireEvent.doubleClick(screen.getByRole('heading', { level: 1, name: /^Rename Notebook:/ }))
    await settle()
    expect(fitted()).toEqual([null])
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Rename Notebook' }), { key: 'Escape' })
    await settle()
    expect(fitted()).toEqual([null, 'Brine'])

    texts = []
    await act(async () => fontsLoaded())
    expect(fitted()).toEqual(['Brine'])

    texts = []
    document.documentElement.setAttribute('data-notebook', 'oxblood')
    await settle()
    document.documentElement.setAttribute('lang', 'en')
    await settle()
    expect(fitted()).toEqual(['Brine'])

    texts = []
    view.unmount()
    document.documentElement.removeAttribute('data-notebook')
    await settle()
    expect(fitted()).toEqual([])
  })
})
