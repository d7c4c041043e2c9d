import { useEffect, useRef } from 'react'
import { createPortal } from 'react-dom'

import { LineIcon } from '../../widgets/icons'
import { useModalFocus } from '../../widgets/modalFocus'

export type PictureViewerProps = { src: string | undefined; label: string; onClose: () => void }

// One picture whole, over everything; Escape or a click anywhere closes it,
// and the focus goes back to where it was.
export function PictureViewer({ src, label, onClose }: PictureViewerProps) {
  const dialog = useRef<HTMLDivElement>(null)
  const close = useRef<HTMLButtonElement>(null)
  const latestClose = useRef(onClose)
  latestClose.current = onClose

  // The focus goes to the close button, stays in the viewer and goes back
  // where it was when the viewer closes.
  useModalFocus(dialog, { initialFocus: close })

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return
      event.preventDefault()
      latestClose.current()
    }
    document.addEventListener('keydown', onKey)
    return () => document.removeEventListener('keydown', onKey)
  }, [])

  return createPortal(
    <div ref={dialog} className="mood-viewer" role="dialog" aria-modal="true" aria-label={label} onClick={() => onClose()}>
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
