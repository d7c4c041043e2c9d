import { useEffect, useRef } from 'react'
import { createPortal } from 'react-dom'

import { LineIcon } from '../../widgets/icons'

export type PictureViewerProps = { src: string | undefined; label: string; onClose: () => void }

// One picture whole, over everything; Escape or a click anywhere closes it,
// and the focus goes back to where it was.
export function PictureViewer({ src, label, onClose }: PictureViewerProps) {
  const close = useRef<HTMLButtonElement>(null)
  const latestClose = useRef(onClose)
  latestClose.current = onClose

  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null
    close.current?.focus()
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return
      event.preventDefault()
      latestClose.current()
    }
    document.addEventListener('keydown', onKey)
    return () => {
      document.removeEventListener('keydown', onKey)
      if (before?.isConnected) before.focus()
    }
  }, [])

  return createPortal(
    <div className="mood-viewer" role="dialog" aria-modal="true" aria-label={label} onClick={() => onClose()}>
      <img className="mood-viewer-frame" src={src} alt="" draggable={false} />
      <button ref={close} type="button" className="mood-viewer-close" aria-label={label} title={label}>
        <LineIcon size={18} width={2}>
          <path d="M6 6l12 12" />
          <path d="M18 6L6 18" />
        </LineIcon>
      </button>
    </div>,
    document.body,
  )
}
