import { useEffect, useRef, useState } from 'react'

import { inNativeShell, invoke } from '../bridge'
import { uiStrings } from '../strings'
import { PaperDialog } from './PaperDialog'

export const copiedDuration = 2000

export function FeedbackDialog({ onClose }: { onClose: () => void }) {
  const texts = uiStrings.ui.feedback
  const [copied, setCopied] = useState(0)
  const timers = useRef<ReturnType<typeof setTimeout>[]>([])

  useEffect(() => () => timers.current.forEach(clearTimeout), [])

  // Written inside the click itself: the web view allows clipboard writes
  // only there.
  const copy = () => {
    navigator.clipboard.writeText(texts.address).then(
      () => {
        setCopied((n) => n + 1)
        // The first timer to end brings the label back.
        timers.current.push(setTimeout(() => setCopied(0), copiedDuration))
      },
      () => {},
    )
  }

  const openMail = async () => {
    if (!inNativeShell()) {
      window.location.href = `mailto:${texts.address}`
      onClose()
      return
    }
    try {
      await invoke('send_feedback', { address: texts.address })
      onClose()
    } catch {
      // The dialog stays open; the address is there to copy.
    }
  }

  return (
    <PaperDialog id="feedback" title={texts.title} body={texts.body} onClose={onClose}>
      <p className="feedback-address">{texts.address}</p>
      <div className="feedback-actions">
        <button type="button" className="button-quiet" onClick={copy}>
          {copied > 0 ? texts.copied : texts.copy}
        </button>
        <button type="button" className="button-primary" onClick={() => void openMail()}>
          {texts.openMail}
        </button>
      </div>
      <button type="button" className="feedback-close" aria-label={texts.close} onClick={onClose}>
        ×
      </button>
    </PaperDialog>
  )
}
