import { uiStrings } from '../strings'

export type NoticeProps = { message: string; kind?: 'error' | 'info'; onDismiss: () => void }

// The page's one notice: errors stay until dismissed, information goes by itself.
// The message is a paragraph for assistive technology: as a plain item of
// the notice's flex row, the web engine leaves its text out of what a
// screen reader can read.
export function Notice({ message, kind = 'error', onDismiss }: NoticeProps) {
  const isError = kind === 'error'
  return (
    <div className={`notice is-${kind}`} role={isError ? 'alert' : 'status'}>
      <span role="paragraph">{message}</span>
      {isError && (
        <button type="button" aria-label={uiStrings.ui.files.dismiss} onClick={onDismiss}>
          ×
        </button>
      )}
    </div>
  )
}
