// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import type { RecentBook } from '../../book/commands'
import { StartDesk, type StartDeskProps } from './StartDesk'

afterEach(cleanup)

function setup(props: Partial<StartDeskProps> = {}) {
  const handlers = { onCreate: vi.fn(), onPickStyle: vi.fn(), onOpenRecent: vi.fn(), onOpenFile: vi.fn() }
  render(<StartDesk wipNumber={3} initialAuthor="" recent={[]} {...handlers} {...props} />)
  const title = screen.getByPlaceholderText('WIP No. 03') as HTMLInputElement
  const author = screen.getByPlaceholderText('Your name') as HTMLInputElement
  const create = () => fireEvent.click(screen.getByRole('button', { name: 'Create Notebook…' }))
  return { ...handlers, title, author, create }
}

describe('the new notebook form', () => {
  it.each([
    ['empty fields', '', '', ['WIP No. 03', '', 'notebook']],
    ['spaces only', '   ', '   ', ['WIP No. 03', '', 'notebook']],
    ['text with spaces around', '  Salt  ', ' Ann Lee ', ['Salt', 'Ann Lee', 'notebook']],
  ])('creates from %s', (_, titleText, authorText, args) => {
    const { title, author, create, onCreate } = setup()
    fireEvent.change(title, { target: { value: titleText } })
    fireEvent.change(author, { target: { value: authorText } })
    create()
    expect(onCreate.mock.calls).toEqual([args])
    // The form keeps what was typed while the shell asks for a file.
    expect([title.value, author.value]).toEqual([titleText, authorText])
  })

  it('starts with the remembered author, the title focused and limited fields', () => {
    const { title, author } = setup({ initialAuthor: 'Ann Lee' })
    expect(author.value).toBe('Ann Lee')
    expect(document.activeElement).toBe(title)
    expect([title.maxLength, author.maxLength]).toEqual([40, 60])
  })

  it('submits on Enter in a field', () => {
    const { author, onCreate } = setup()
    fireEvent.submit(author.form!)
    expect(onCreate).toHaveBeenCalledWith('WIP No. 03', '', 'notebook')
  })

  it('picks a style at once and creates in it; each small binder shows its own style', () => {
    const { create, onCreate, onPickStyle } = setup()
    const group = screen.getByRole('radiogroup', { name: 'NOTEBOOK' })
    const radios = within(group).getAllByRole('radio')
    expect(radios.map((radio) => [radio.textContent, radio.getAttribute('data-notebook'), radio.getAttribute('aria-checked')])).toEqual([
      ['Black', 'notebook', 'true'],
      ['Oxblood', 'oxblood', 'false'],
      ['Claret', 'claret', 'false'],
      ['Forest', 'forest', 'false'],
    ])
    fireEvent.click(radios[3])
    expect(onPickStyle).toHaveBeenCalledWith('forest')
    expect(radios.map((radio) => radio.classList.contains('is-picked'))).toEqual([false, false, false, true])
    expect(radios[3].querySelector('.closed-notebook')).toHaveProperty('style.width', '60px')
    create()
    expect(onCreate).toHaveBeenCalledWith('WIP No. 03', '', 'forest')
    // The fifth frame is only a promise, hidden from assistive technology.
    expect(group.querySelector('.start-style.is-soon')?.getAttribute('aria-hidden')).toBe('true')
  })
})

describe('the recent notebooks', () => {
  const now = Date.now()
  const recent: RecentBook[] = [
    { path: '/b/Salt.velloquine', title: 'Salt', author: 'Ann Lee', openedAt: new Date(now - 60_000).toISOString() },
    { path: '/b/untitled.velloquine', title: '', author: '', openedAt: new Date(now - 3 * 86_400_000).toISOString() },
    { path: '/b/Brine.velloquine', title: 'Brine', author: 'Bo', openedAt: 'not a time' },
    { path: '/b/Kelp.velloquine', title: 'Kelp', author: '', openedAt: '' },
  ]

  it('lists title and meta line of each, opening one with a click', () => {
    const { onOpenRecent } = setup({ recent })
    const region = screen.getByRole('region', { name: 'Pick up where you left off.' })
    const items = within(region).getAllByRole('listitem').map((item) => within(item).getByRole('button'))
    expect(items.map((item) => [item.title, item.querySelector('.start-recent-title')?.textContent, item.querySelector('.start-recent-meta')?.textContent ?? null])).toEqual([
      ['/b/Salt.velloquine', 'Salt', 'by Ann Lee · opened today'],
      ['/b/untitled.velloquine', '—', 'opened 3 days ago'],
      ['/b/Brine.velloquine', 'Brine', 'by Bo'],
      ['/b/Kelp.velloquine', 'Kelp', null],
    ])
    fireEvent.click(items[2])
    expect(onOpenRecent).toHaveBeenCalledWith('/b/Brine.velloquine')
  })

  it('says where notebooks will show when there are none, and opens a file on request', () => {
    const { onOpenFile } = setup()
    expect(screen.getByText("Your Notebooks will show up here once you've made one.")).toBeTruthy()
    fireEvent.click(screen.getByRole('button', { name: 'Open a Notebook file…' }))
    expect(onOpenFile).toHaveBeenCalledTimes(1)
    expect(screen.getByText('VELLOQUINE by QUORVANE').className).toBe('start-byline')
  })

  it('is busy while a notebook opens, says so, and takes no other choice meanwhile', () => {
    const { onOpenRecent, onOpenFile } = setup({ recent, opening: true })
    const region = screen.getByRole('region', { name: 'Pick up where you left off.' })
    expect(region.getAttribute('aria-busy')).toBe('true')
    expect(within(region).getByRole('status').textContent).toBe('Opening the notebook…')
    const choices = [...within(region).getAllByRole('listitem').map((item) => within(item).getByRole('button')), screen.getByRole('button', { name: 'Open a Notebook file…' })]
    for (const choice of choices) {
      expect(choice.getAttribute('aria-disabled')).toBe('true')
      fireEvent.click(choice)
    }
    expect([onOpenRecent.mock.calls, onOpenFile.mock.calls]).toEqual([[], []])
  })
})
