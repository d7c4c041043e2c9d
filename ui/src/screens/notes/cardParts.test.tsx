// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'

import { newPlace } from '../../book/model'
import { endReorderDrag, reorderMime, startReorderDrag } from '../../book/pictures'
import { transfer } from '../../fakeDrag'
import { NotePhoto } from './NotePhoto'
import { FieldLines, PlaceFields } from './fields'

afterEach(cleanup)

const png = new File([new Uint8Array([1])], 'harbour.png', { type: 'image/png' })
const text = new File(['salt'], 'notes.txt', { type: 'text/plain' })

describe('the card photo', () => {
  it.each([
    { wide: false, image: undefined, label: 'Add a photo: Mara', title: 'Add a photo', shows: '+ Add a photo' },
    { wide: false, image: 'blob:m', label: 'Change photo: Mara', title: 'Change photo', shows: '' },
    { wide: true, image: undefined, label: 'Add a picture: Mara', title: 'Add a picture', shows: '+ Add a picture' },
    { wide: true, image: 'blob:m', label: 'Change picture: Mara', title: 'Change picture', shows: '' },
  ])('reads "$label"', ({ wide, image, label, title, shows }) => {
    render(<NotePhoto image={image} wide={wide} name="Mara" onPick={() => {}} />)
    const button = screen.getByRole('button', { name: label })
    expect(button.title).toBe(title)
    expect(button.textContent).toBe(shows)
    expect(button.className).toBe(['notes-photo', wide && 'is-wide', !image && 'is-empty'].filter(Boolean).join(' '))
    if (image) expect(button.querySelector('img')!.draggable).toBe(false)
  })

  it.each([
    { what: 'a picture file', drag: () => transfer(['Files'], [text, png]), accepted: true, picked: png },
    { what: 'a file that is no picture', drag: () => transfer(['Files'], [text]), accepted: true, picked: null },
    { what: 'a reorder drag of the page', drag: () => transfer([reorderMime]), accepted: false, picked: null },
    { what: 'text', drag: () => transfer(['text/plain']), accepted: false, picked: null },
  ])('dropped on, $what', ({ drag, accepted, picked }) => {
    const onPick = vi.fn()
    render(<NotePhoto name="Mara" onPick={onPick} />)
    const button = screen.getByRole('button', { name: 'Add a photo: Mara' })
    const dataTransfer = drag()
    expect(!fireEvent.dragOver(button, { dataTransfer })).toBe(accepted)
    expect(button.classList.contains('is-over')).toBe(accepted)
    fireEvent.drop(button, { dataTransfer })
    expect(button.classList.contains('is-over')).toBe(false)
    if (picked) expect(onPick).toHaveBeenCalledExactlyOnceWith(picked)
    else expect(onPick).not.toHaveBeenCalled()
  })

  it('takes no files while a tile or toggle of the page is being dragged', () => {
    const onPick = vi.fn()
    render(<NotePhoto name="Mara" onPick={onPick} />)
    startReorderDrag({ dataTransfer: null })
    const button = screen.getByRole('button', { name: 'Add a photo: Mara' })
    expect(fireEvent.dragOver(button, { dataTransfer: transfer(['Files'], [png]) })).toBe(true)
    fireEvent.drop(button, { dataTransfer: transfer(['Files'], [png]) })
    endReorderDrag()
    expect(onPick).not.toHaveBeenCalled()
  })

  it('hands the first picture chosen to onPick and clears the chooser', () => {
    const onPick = vi.fn()
    const { container } = render(<NotePhoto name="Mara" onPick={onPick} />)
    const input = container.querySelector<HTMLInputElement>('input[type=file]')!
    expect(input.accept).toBe('image/*')
    const click = vi.spyOn(input, 'click')
    fireEvent.click(screen.getByRole('button', { name: 'Add a photo: Mara' }))
    expect(click).toHaveBeenCalledOnce()
    fireEvent.change(input, { target: { files: [text, png] } })
    expect(onPick).toHaveBeenCalledExactlyOnceWith(png)
    expect(input.value).toBe('')
  })
})

describe('the field lines', () => {
  const lines = [
    { key: 'name', label: 'Name', example: 'Name…' },
    { key: 'role', label: 'Who they are', example: 'Who they are in the story' },
    { key: 'wants', label: 'Wants', example: 'What they want most', wrap: true },
    { key: 'about', label: 'About', example: 'Anything', long: true },
  ]

  it('makes plain lines inputs, the first of them the name, wrapped ones one-line and long ones growing areas', () => {
    const onChange = vi.fn()
    render(<FieldLines lines={lines} values={{ name: 'Mara', role: 7, wants: 'light' }} focusName={false} onChange={onChange} />)
    const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement | HTMLTextAreaElement
    expect(['Name', 'Who they are', 'Wants', 'About'].map((label) => [field(label).tagName, field(label).className, field(label).value])).toEqual([
      ['INPUT', 'notes-line-input is-name', 'Mara'],
      // A number stored in a field shows as its digits.
      ['INPUT', 'notes-line-input', '7'],
      ['TEXTAREA', 'notes-line-input is-growing', 'light'],
      ['TEXTAREA', 'notes-line-input is-long is-growing', ''],
    ])
    expect(field('About').placeholder).toBe('Anything')
    fireEvent.change(field('Wants'), { target: { value: 'the\nlight' } })
    fireEvent.change(field('About'), { target: { value: 'Salt.\nGulls.' } })
    expect(onChange.mock.calls).toEqual([[{ wants: 'the light' }], [{ about: 'Salt.\nGulls.' }]])
    expect(document.activeElement).toBe(document.body)
  })

  it('puts the focus in the first line when focusName turns true', () => {
    const place = { ...newPlace(), name: 'The Harbour' }
    const { rerender } = render(<PlaceFields place={place} focusName={false} onChange={() => {}} />)
    expect(document.activeElement).toBe(document.body)
    rerender(<PlaceFields place={place} focusName onChange={() => {}} />)
    expect(document.activeElement).toBe(screen.getByLabelText('Name'))
    expect((screen.getByLabelText('Role in story') as HTMLInputElement).placeholder).toBe('What happens here in the story')
    expect(screen.getByLabelText('Description').className).toBe('notes-line-input is-long is-growing')
  })
})
