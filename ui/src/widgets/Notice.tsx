import { uiStrings } from '../strings'

export type NoticeProps = { message: string; kind?: 'error' | 'info'; onDismiss: () => void }

// The page's one notice: errors stay until dismissed, information goes by itself.
export function Notice({ message, kind = 'error', onDismiss }: NoticeProps) {
  const isError = kind === 'error'
  return (
    <div className={`notice is-${kind}`} role={isError ? 'alert' : 'status'}>
      <span>{message}</span>
      {isError && (
        <button type="button" aria-label={uiStrings.ui.files.dismiss} onClick={onDismiss}>
          ×
        </button>
      )}
    </div>
  )
}
