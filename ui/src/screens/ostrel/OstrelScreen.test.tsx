// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { OstrelScreen } from './OstrelScreen'

afterEach(cleanup)

function setup(current: string | null) {
  const onSet = vi.fn()
  const onSkip = vi.fn()
  render(<OstrelScreen current={current} onSet={onSet} onSkip={onSkip} />)
  const own = screen.getByRole('textbox', { name: 'OR WRITE YOUR OWN. 8 WORDS OR FEWER' }) as HTMLInputElement
  const preset = (name: string) => screen.getByRole('radio', { name })
  const picked = () => screen.queryAllByRole('radio', { checked: true }).map((radio) => radio.textContent)
  const setButton = () => screen.getByRole('button', { name: 'Set my ostrel' }) as HTMLButtonElement
  const type = (text: string) => fireEvent.change(own, { target: { value: text } })
  return { onSet, onSkip, own, preset, picked, setButton, type }
}

describe('OstrelScreen', () => {
  it.each([
    ['a preset', 'We love hills.', ['We love hills.'], ''],
    ['its own words', 'Keep the lights on.', [], 'Keep the lights on.'],
    ['nothing', null, [], ''],
  ])('starts from %s', (_, current, picked, own) => {
    const view = setup(current)
    expect(view.picked()).toEqual(picked)
    expect(view.own.value).toBe(own)
    expect(view.setButton().disabled).toBe(current === null)
  })

  it('shows the six presets in order in a group named by the heading', () => {
    setup(null)
    const group = screen.getByRole('radiogroup', { name: 'Choose a ostrel for this novel.' })
    expect([...group.querySelectorAll('[role=radio]')].map((radio) => radio.textContent)).toEqual([
      'Can’t fix a blank page.',
      'Simplify.',
      'Don’t think, just write.',
      'Perfect is the enemy of good.',
      'We love hills.',
      'Process over pages.',
    ])
  })

  it('refuses nine words with the count, and a picked preset empties them again', () => {
    const view = setup(null)
    view.type('one two three four five six seven eight')
    expect(view.setButton().disabled).toBe(false)
    expect(screen.queryByRole('status')).toBeNull()

    view.type('one two three four five six seven eight nine')
    expect(screen.getByRole('status').textContent).toBe('9 words. Keep it to 8 or fewer.')
    expect(view.own.className).toContain('is-too-long')
    expect(view.own.getAttribute('aria-describedby')).toBe('ostrel-too-long')
    expect(view.setButton().disabled).toBe(true)
    fireEvent.keyDown(view.own, { key: 'Enter' })
    expect(view.onSet).not.toHaveBeenCalled()

    fireEvent.click(view.preset('Simplify.'))
    expect(view.own.value).toBe('')
    expect(screen.queryByRole('status')).toBeNull()
    expect(view.picked()).toEqual(['Simplify.'])
    expect(view.preset('Simplify.').className).toContain('is-picked')
    expect(view.setButton().disabled).toBe(false)
    fireEvent.click(view.setButton())
    expect(view.onSet).toHaveBeenCalledWith('Simplify.')
  })

  it('drops the pick for typed words but not for blank ones, and sets the trimmed words', () => {
    const view = setup('Simplify.')
    view.type('   ')
    expect(view.picked()).toEqual(['Simplify.'])
    view.type('  Onward ')
    expect(view.picked()).toEqual([])
    fireEvent.click(view.setButton())
    expect(view.onSet).toHaveBeenCalledWith('Onward')
  })

  it('sets with Enter only when setting is allowed', () => {
    const view = setup(null)
    fireEvent.keyDown(view.own, { key: 'Enter' })
    view.type('   ')
    fireEvent.keyDown(view.own, { key: 'Enter' })
    expect(view.onSet).not.toHaveBeenCalled()
    view.type(' Write it badly ')
    fireEvent.keyDown(view.own, { key: 'Enter' })
    expect(view.onSet).toHaveBeenCalledExactlyOnceWith('Write it badly')
  })

  it('skips without setting', () => {
    const view = setup('Keep the lights on.')
    fireEvent.click(screen.getByRole('button', { name: 'Skip for now' }))
    expect(view.onSkip).toHaveBeenCalledTimes(1)
    expect(view.onSet).not.toHaveBeenCalled()
  })
})
