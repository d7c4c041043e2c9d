// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { builtInTemplates } from './parts'
import { outlineTemplates } from './store'
import { TemplateMenu } from './TemplateMenu'

beforeEach(() => {
  localStorage.clear()
  for (const template of outlineTemplates.list()) outlineTemplates.remove(template.id)
})
afterEach(cleanup)

function menu(outlineHasText = false) {
  const onPick = vi.fn()
  const onEdit = vi.fn()
  const view = render(
    <div>
      <p>outside</p>
      <TemplateMenu outlineHasText={outlineHasText} onPick={onPick} onEdit={onEdit} />
    </div>,
  )
  const button = screen.getByRole('button', { name: 'Use a template' })
  const popup = () => view.container.querySelector<HTMLElement>('.templates-popup')
  const open = () => {
    if (!popup()) fireEvent.click(button)
    return popup()!
  }
  const items = () => Array.from(open().querySelectorAll('.templates-item')).map((item) => item.textContent)
  return { onPick, onEdit, button, popup, open, items, view }
}

describe('the template menu', () => {
  it('opens and closes on its button, offering the built-in outlines with their counts', () => {
    const { button, popup, open, items } = menu()
    expect(button.getAttribute('aria-expanded')).toBe('false')
    expect(button.querySelector('[aria-hidden="true"]')!.textContent).toBe('▾')
    open()
    expect(button.getAttribute('aria-expanded')).toBe('true')
    expect(items()).toEqual(['Three acts3 acts', 'Hero’s journey12 stages', 'Seven points7 points', 'Chapter by chapterAdd as you go'])
    expect(popup()!.querySelector('.templates-yours')).toBeNull()
    fireEvent.click(button)
    expect(popup()).toBeNull()
  })

  it.each([
    { outlineHasText: true, note: 'Adds below your outline. Nothing is replaced.' },
    { outlineHasText: false, note: undefined },
  ])('says what a template does to an outline with text: $outlineHasText', ({ outlineHasText, note }) => {
    const popup = menu(outlineHasText).open()
    expect(popup.querySelector('.templates-note')?.textContent).toBe(note)
  })

  it('closes and hands on the markup of the outline chosen', () => {
    const { onPick, open, popup, button } = menu()
    fireEvent.click(within(open()).getByRole('button', { name: /^Hero’s journey/ }))
    expect(onPick).toHaveBeenCalledWith(builtInTemplates[1].html)
    expect(popup()).toBeNull()
    expect(button.getAttribute('aria-expanded')).toBe('false')
  })

  it.each([
    { how: 'a press outside it', close: () => fireEvent.mouseDown(screen.getByText('outside')) },
    { how: 'Escape', close: () => fireEvent.keyDown(document, { key: 'Escape' }) },
  ])('closes on $how, dropping a question asked', ({ close }) => {
    outlineTemplates.save({ name: 'Mine', html: '<p>m</p>' })
    const { open, popup } = menu()
    fireEvent.mouseDown(open())
    expect(popup()).not.toBeNull()
    fireEvent.click(screen.getByRole('button', { name: 'Delete Mine' }))
    close()
    expect(popup()).toBeNull()
    expect(within(open()).queryByRole('alertdialog')).toBeNull()
    expect(outlineTemplates.list()).toHaveLength(1)
  })
})

describe('the writer’s templates in the menu', () => {
  it('lists them in stored order after the built-in ones, each to choose or edit', () => {
    const first = outlineTemplates.save({ name: 'Quest', html: '<p>q</p>' })
    const second = outlineTemplates.save({ name: 'Heist', html: '<h3>h</h3>' })
    const { open, onPick, onEdit, popup } = menu()
    const yours = open().querySelector('.templates-yours')!
    expect(yours.textContent).toBe('Your templates')
    const rows = Array.from(open().querySelectorAll('.templates-row'))
    expect(rows.map((row) => row.querySelector('.templates-item')!.textContent)).toEqual(['Quest', 'Heist'])
    expect(rows.map((row) => Array.from(row.querySelectorAll('.templates-small'), (b) => b.textContent))).toEqual([
      ['Edit', 'Delete'],
      ['Edit', 'Delete'],
    ])

    fireEvent.click(within(rows[1] as HTMLElement).getByRole('button', { name: 'Heist' }))
    expect(onPick).toHaveBeenCalledWith('<h3>h</h3>')
    expect(popup()).toBeNull()

    fireEvent.click(within(open()).getByRole('button', { name: 'Edit Quest' }))
    expect(onEdit).toHaveBeenCalledWith(first)
    expect(popup()).toBeNull()
    expect(second.id).not.toBe(first.id)
  })

  it('asks before deleting one: No keeps it, Yes removes it, and only one row asks at a time', () => {
    outlineTemplates.save({ name: 'Quest', html: '' })
    outlineTemplates.save({ name: 'Heist', html: '' })
    const { open } = menu()
    fireEvent.click(within(open()).getByRole('button', { name: 'Delete Quest' }))
    const question = within(open()).getByRole('alertdialog', { name: 'Delete “Quest”?' })
    expect(question.textContent).toContain('Delete “Quest”?')
    expect(document.activeElement).toBe(within(question).getByRole('button', { name: 'No' }))

    fireEvent.click(within(question).getByRole('button', { name: 'No' }))
    expect(within(open()).queryByRole('alertdialog')).toBeNull()
    expect(document.activeElement).toBe(within(open()).getByRole('button', { name: 'Delete Quest' }))
    expect(outlineTemplates.list().map((t) => t.name)).toEqual(['Quest', 'Heist'])

    fireEvent.click(within(open()).getByRole('button', { name: 'Delete Quest' }))
    fireEvent.click(within(open()).getByRole('button', { name: 'Delete Heist' }))
    expect(within(open()).getAllByRole('alertdialog').map((q) => q.getAttribute('aria-label'))).toEqual(['Delete “Heist”?'])
    expect(within(open()).getByRole('button', { name: 'Quest' })).toBeTruthy()

    fireEvent.click(within(open()).getByRole('button', { name: 'Yes' }))
    expect(outlineTemplates.list().map((t) => t.name)).toEqual(['Quest'])
    expect(Array.from(open().querySelectorAll('.templates-row .templates-item'), (i) => i.textContent)).toEqual(['Quest'])
    expect(within(open()).queryByRole('alertdialog')).toBeNull()

    fireEvent.click(within(open()).getByRole('button', { name: 'Delete Quest' }))
    fireEvent.click(within(open()).getByRole('button', { name: 'Yes' }))
    expect(open().querySelector('.templates-yours')).toBeNull()
  })

  it('gives the focus back to its button when closed from inside, and to the nearest row when one is deleted', async () => {
    outlineTemplates.save({ name: 'Quest', html: '' })
    outlineTemplates.save({ name: 'Heist', html: '' })
    const { open, button } = menu()
    const inside = (name: string) => {
      const control = within(open()).getByRole('button', { name })
      control.focus()
      return control
    }
    fireEvent.click(inside('Quest'))
    expect(document.activeElement).toBe(button)
    fireEvent.click(inside('Edit Heist'))
    expect(document.activeElement).toBe(button)
    fireEvent.keyDown(inside('Three acts 3 acts'), { key: 'Escape' })
    expect(document.activeElement).toBe(button)

    vi.useFakeTimers()
    try {
      fireEvent.click(inside('Delete Quest'))
      fireEvent.click(inside('Yes'))
      await act(() => vi.runAllTimersAsync())
      expect(document.activeElement).toBe(within(open()).getByRole('button', { name: 'Heist' }))
    } finally {
      vi.useRealTimers()
    }
  })

  it('shows names with quotes and angle brackets as typed', () => {
    const name = 'The "<b>big</b>" & small'
    outlineTemplates.save({ name, html: '' })
    const { open } = menu()
    expect(open().querySelector('b')).toBeNull()
    expect(within(open()).getByRole('button', { name })).toBeTruthy()
    fireEvent.click(within(open()).getByRole('button', { name: `Delete ${name}` }))
    expect(within(open()).getByRole('alertdialog').textContent).toContain(`Delete “${name}”?`)
  })

  it('redraws when the templates change while it is open', () => {
    const { open } = menu()
    act(() => void outlineTemplates.save({ name: 'Late', html: '' }))
    expect(within(open()).getByRole('button', { name: 'Late' })).toBeTruthy()
  })
})
