// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import { CardMenu } from './CardMenu'
import { EditableText } from './EditableText'
import { FeedbackDialog } from './FeedbackDialog'
import { GrowingTextarea, onlyInserted } from './GrowingTextarea'
import { InsidePages } from './InsidePages'
import { Notice } from './Notice'
import widgetsCss from '../styles/widgets.css?raw'

afterEach(cleanup)

describe('EditableText', () => {
  const setup = (props: Partial<Parameters<typeof EditableText>[0]> = {}) => {
    const onSave = vi.fn()
    const label = props.label ?? 'Author'
    render(<EditableText value="Ann Lee" label={label} onSave={onSave} {...props} />)
    const start = () => fireEvent.doubleClick(screen.getByRole('button', { name: new RegExp(`^${label}: `) }))
    return { onSave, start, input: () => screen.getByRole('textbox', { name: label }) as HTMLInputElement }
  }

  it('commits a trimmed change on Enter or leaving, and nothing for the same value', () => {
    const { onSave, start, input } = setup()
    start()
    fireEvent.change(input(), { target: { value: '  Ann Lee  ' } })
    fireEvent.keyDown(input(), { key: 'Enter' })
    expect(onSave).not.toHaveBeenCalled()
    start()
    fireEvent.change(input(), { target: { value: '  Ann Leigh ' } })
    fireEvent.blur(input())
    expect(onSave).toHaveBeenCalledWith('Ann Leigh')
  })

  it('leaves the focus on the edited text after Enter or Escape, and where it went after leaving', () => {
    const { start, input } = setup()
    const shown = () => screen.getByRole('button', { name: 'Author: Ann Lee' })
    for (const key of ['Enter', 'Escape']) {
      start()
      fireEvent.keyDown(input(), { key })
      expect(document.activeElement).toBe(shown())
    }
    const elsewhere = document.body.appendChild(document.createElement('button'))
    start()
    elsewhere.focus()
    expect(document.activeElement).toBe(elsewhere)
    elsewhere.remove()
  })

  it('cancels on Escape and refuses an empty text unless allowed', () => {
    const { onSave, start, input } = setup()
    start()
    fireEvent.change(input(), { target: { value: 'Someone' } })
    fireEvent.keyDown(input(), { key: 'Escape' })
    expect(onSave).not.toHaveBeenCalled()
    expect(screen.getByRole('button', { name: 'Author: Ann Lee' }).textContent).toBe('Ann Lee')
    start()
    fireEvent.change(input(), { target: { value: '   ' } })
    fireEvent.keyDown(input(), { key: 'Enter' })
    expect(onSave).not.toHaveBeenCalled()
  })

  // A heading or a paragraph that edits stays one for assistive technology;
  // an element kind without a role of its own is a button. Each is reached
  // with the keyboard, named by its label and value, described by the hint,
  // and edits on Enter and on a double click.
  it.each([
    { as: 'h1', role: 'heading', level: 1 },
    { as: 'h2', role: 'heading', level: 2 },
    { as: 'p', role: 'paragraph' },
    { as: 'span', role: 'button' },
    { as: undefined, role: 'button' },
  ] as const)('shown as $as: $role, focusable, named and described, editing on Enter and double click', ({ as, role, ...level }) => {
    const { onSave, input } = setup({ as, label: 'Rename Notebook', value: 'Salt Road' })
    const shown = () =>
      screen.getByRole(role, { name: 'Rename Notebook: Salt Road', description: 'Double-click to edit', ...level })
    expect(shown().tabIndex).toBe(0)
    expect(shown().hasAttribute('role')).toBe(role === 'button')
    expect(screen.queryAllByRole('button')).toHaveLength(role === 'button' ? 1 : 0)

    const enter = fireEvent.keyDown(shown(), { key: 'Enter' })
    expect(enter).toBe(false)
    expect([input().value, input().selectionStart, input().selectionEnd]).toEqual(['Salt Road', 0, 9])
    fireEvent.keyDown(input(), { key: 'Escape' })
    fireEvent.doubleClick(shown())
    fireEvent.change(input(), { target: { value: 'Salt Roads' } })
    fireEvent.keyDown(input(), { key: 'Enter' })
    expect(onSave).toHaveBeenCalledExactlyOnceWith('Salt Roads')
  })

  it('keeps digits only when numeric', () => {
    const { onSave, start, input } = setup({ value: '7', numeric: true, label: 'WIP number' })
    start()
    for (const typed of ['1', '12', '12a', '12a3']) fireEvent.change(input(), { target: { value: typed } })
    expect(input().value).toBe('123')
    fireEvent.keyDown(input(), { key: 'Enter' })
    expect(onSave).toHaveBeenCalledWith('123')
  })
})

it('turns a pasted three-line text into one line in a one-line text area', () => {
  const onChange = vi.fn()
  render(<GrowingTextarea value="" oneLine onChange={onChange} aria-label="Sentence" />)
  const area = screen.getByRole('textbox', { name: 'Sentence' })
  fireEvent.change(area, { target: { value: 'One line\n  two lines \r\nthree' } })
  expect(onChange).toHaveBeenCalledWith('One line two lines three')
  const enter = fireEvent.keyDown(area, { key: 'Enter' })
  expect(enter).toBe(false)
})

it.each([
  ['typed at the end', 'A keeper', 'A keeper c', true],
  ['typed in the middle', 'A keeper', 'A kind keeper', true],
  ['typed at the start', 'keeper', 'A keeper', true],
  ['a repeated letter typed', 'aa', 'aaa', true],
  ['unchanged', 'A keeper', 'A keeper', true],
  ['into an empty text', '', 'A', true],
  ['a letter taken out', 'A keeper', 'A keepr', false],
  ['a line break typed over by a longer word', 'A\n\nB', 'A longword B', false],
  ['replaced by the same length', 'abc', 'abd', false],
  ['emptied', 'abc', '', false],
])('onlyInserted: %s', (_case, previous, next, expected) => {
  expect(onlyInserted(previous, next)).toBe(expected)
})

it('leaves tabs that are not built alone', () => {
  const onTab = vi.fn()
  render(<InsidePages page={1} onTab={onTab} builtPages={[1, 2]} left={<p>L</p>} right={<p>R</p>} />)
  const tabs = screen.getAllByRole('button').filter((b) => b.className.includes('inside-tab'))
  expect(tabs.map((tab) => tab.textContent)).toEqual(['STORY', 'CAST', 'WORLD', 'MOOD', 'NOTES'])
  fireEvent.click(tabs[2])
  expect(onTab).not.toHaveBeenCalled()
  expect(tabs[2].getAttribute('title')).toBe('Not built yet')
  fireEvent.click(tabs[0])
  expect(onTab).not.toHaveBeenCalled()
  fireEvent.click(tabs[1])
  expect(onTab).toHaveBeenCalledWith(2)
})

it('turns each tab label on an element inside the button, the current one underlined', () => {
  // The web engine ignores a writing mode on a button itself.
  const sheet = document.createElement('style')
  sheet.textContent = widgetsCss
  document.head.append(sheet)
  try {
    render(<InsidePages page={2} onTab={() => {}} builtPages={[1, 2]} left={<p>L</p>} right={<p>R</p>} />)
    const tabs = screen.getAllByRole('button').filter((b) => b.className.includes('inside-tab'))
    const turned = tabs.map((tab) =>
      [...tab.querySelectorAll('*')].filter((element) => getComputedStyle(element).writingMode === 'vertical-rl'),
    )
    expect(turned.map((elements) => elements.map((element) => element.textContent))).toEqual([
      ['STORY'],
      ['CAST'],
      ['WORLD'],
      ['MOOD'],
      ['NOTES'],
    ])
    const underlined = turned.map(([label]) => getComputedStyle(label).textDecorationLine || getComputedStyle(label).textDecoration)
    expect(underlined.map((line) => line.includes('underline'))).toEqual([false, true, false, false, false])
  } finally {
    sheet.remove()
  }
})

describe('CardMenu', () => {
  it('opens right-aligned 6 px above its button and forgets the confirming step on Escape', () => {
    Object.defineProperty(window, 'innerWidth', { value: 1280, configurable: true })
    Object.defineProperty(window, 'innerHeight', { value: 800, configurable: true })
    const onDelete = vi.fn()
    render(<CardMenu label="More" deleteLabel="Delete" confirmDeleteLabel="Really delete?" onDelete={onDelete} />)
    const button = screen.getByRole('button', { name: 'More' })
    button.getBoundingClientRect = () => ({ top: 300, bottom: 332, left: 1240, right: 1272, width: 32, height: 32, x: 1240, y: 300, toJSON: () => ({}) })
    fireEvent.click(button)
    const popup = document.body.querySelector('.card-menu-popup') as HTMLElement
    expect(popup.parentElement).toBe(document.body)
    expect([popup.style.right, popup.style.bottom]).toEqual(['8px', '506px'])
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    expect(screen.getByRole('menuitem').textContent).toBe('Really delete?')
    fireEvent.keyDown(document, { key: 'Escape' })
    expect(document.body.querySelector('.card-menu-popup')).toBeNull()
    fireEvent.click(button)
    expect(screen.getByRole('menuitem').textContent).toBe('Delete')
    fireEvent.click(screen.getByRole('menuitem'))
    fireEvent.click(screen.getByRole('menuitem'))
    expect(onDelete).toHaveBeenCalledTimes(1)
  })

  it('asks its question with No focused first', () => {
    const onDelete = vi.fn()
    render(
      <CardMenu label="More" deleteLabel="Delete" confirmDeleteLabel="Delete?" confirmQuestion={{ text: 'Delete Ann?', yes: 'Yes', no: 'No' }} onDelete={onDelete} />,
    )
    fireEvent.click(screen.getByRole('button', { name: 'More' }))
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    expect(document.activeElement?.textContent).toBe('No')
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
    expect(onDelete).toHaveBeenCalledTimes(1)
  })
})

describe('CardMenu from the keyboard', () => {
  // Cards as the grids draw them: a tile, then its menu; Yes deletes it.
  function Cards({ names }: { names: string[] }) {
    const [left, setLeft] = useState(names)
    return (
      <>
        {left.map((name) => (
          <div key={name}>
            <button type="button">{`Open ${name}`}</button>
            <CardMenu
              label={`More for ${name}`}
              deleteLabel="Delete"
              confirmDeleteLabel="Delete?"
              confirmQuestion={{ text: `Delete ${name}?`, yes: 'Yes', no: 'No' }}
              onDelete={() => setLeft((list) => list.filter((other) => other !== name))}
            />
          </div>
        ))}
      </>
    )
  }
  const focused = () => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent
  const key = (name: string) => fireEvent.keyDown(document.activeElement!, { key: name })
  const open = (name: string) => {
    const button = screen.getByRole('button', { name: `More for ${name}` })
    button.focus()
    fireEvent.click(button, { detail: 0 })
  }

  it('opens on its first item, moves with Up and Down, and gives the focus back to its button on Escape, No or Tab', () => {
    render(<Cards names={['Ann', 'Bo']} />)
    open('Ann')
    expect(focused()).toBe('Delete')
    fireEvent.click(document.activeElement!)
    expect(focused()).toBe('No')
    key('ArrowDown')
    expect(focused()).toBe('Yes')
    key('ArrowDown')
    expect(focused()).toBe('No')
    key('ArrowUp')
    expect(focused()).toBe('Yes')
    key('Escape')
    expect(document.querySelector('.card-menu-popup')).toBeNull()
    expect(focused()).toBe('More for Ann')

    open('Ann')
    fireEvent.click(document.activeElement!)
    fireEvent.click(screen.getByRole('button', { name: 'No' }))
    expect(focused()).toBe('More for Ann')

    open('Ann')
    key('Tab')
    expect(document.querySelector('.card-menu-popup')).toBeNull()
    expect(focused()).toBe('More for Ann')
  })

  it.each([
    ['the next card', ['Ann', 'Bo'], 'Ann', 'Open Bo'],
    ['the card before, for the last one', ['Ann', 'Bo'], 'Bo', 'More for Ann'],
  ])('once its card is deleted, gives the focus to %s', async (_case, names, deleted, next) => {
    vi.useFakeTimers()
    try {
      render(<Cards names={names} />)
      open(deleted)
      fireEvent.click(document.activeElement!)
      fireEvent.click(screen.getByRole('button', { name: 'Yes' }))
      await act(() => vi.runAllTimersAsync())
      expect(screen.queryByRole('button', { name: `Open ${deleted}` })).toBeNull()
      expect(focused()).toBe(next)
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('notices and feedback', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it('gives errors a dismiss button and information none', () => {
    const onDismiss = vi.fn()
    const { rerender } = render(<Notice message="Couldn't save: disk full" onDismiss={onDismiss} />)
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }))
    expect(onDismiss).toHaveBeenCalled()
    expect(screen.getByRole('alert').className).toBe('notice is-error')
    rerender(<Notice message="Saved" kind="info" onDismiss={onDismiss} />)
    expect(screen.getByRole('status').querySelector('button')).toBeNull()
  })

  it('shows "Copied" until 2,000 ms after the first of two copies', async () => {
    const writeText = vi.fn(() => Promise.resolve())
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true })
    render(<FeedbackDialog onClose={() => {}} />)
    const copy = screen.getByRole('button', { name: 'Copy address' })
    await act(async () => fireEvent.click(copy))
    await act(() => vi.advanceTimersByTimeAsync(1000))
    await act(async () => fireEvent.click(copy))
    expect(copy.textContent).toBe('Copied')
    await act(() => vi.advanceTimersByTimeAsync(999))
    expect(copy.textContent).toBe('Copied')
    await act(() => vi.advanceTimersByTimeAsync(1))
    expect(copy.textContent).toBe('Copy address')
    expect(writeText).toHaveBeenCalledWith('feedback@quorvane.example')
  })
})
