// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react'
import type { DragEvent } from 'react'
import { describe, expect, it, vi } from 'vitest'

import { useReorderDrag } from './useReorderDrag'

function dragEvent() {
  const dataTransfer = { dropEffect: 'none', effectAllowed: 'all', setData: vi.fn() }
  return { preventDefault: vi.fn(), stopPropagation: vi.fn(), dataTransfer } as unknown as DragEvent & {
    preventDefault: ReturnType<typeof vi.fn>
    stopPropagation: ReturnType<typeof vi.fn>
  }
}

describe('useReorderDrag', () => {
  it('keeps one handler object through the drag and hands the drop to the latest outcome', () => {
    const first = vi.fn()
    const latest = vi.fn()
    const { result, rerender } = renderHook(({ onDrop }) => useReorderDrag(onDrop), { initialProps: { onDrop: first } })
    const handlers = result.current.handlers
    const over = dragEvent()
    // The engine's next event may come before the redraw the drag start asks for.
    act(() => {
      handlers.dragStart(dragEvent(), 0)
      handlers.dragOver(over, 2)
    })
    expect(over.preventDefault).toHaveBeenCalled()
    expect([0, 1, 2].map(result.current.mark)).toEqual(['dragging', null, 'target'])
    rerender({ onDrop: latest })
    expect(result.current.handlers).toBe(handlers)
    const drop = dragEvent()
    act(() => handlers.drop(drop, 2))
    expect([first.mock.calls, latest.mock.calls, drop.stopPropagation.mock.calls.length]).toEqual([[], [[0, 2]], 1])
    expect([0, 1, 2].map(result.current.mark)).toEqual([null, null, null])
    expect(result.current.handlers).toBe(handlers)
  })
})
