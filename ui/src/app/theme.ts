// The page's theme and the native binder-style menu follow the notebook.
import { invoke } from '../bridge'
import { type BinderStyleId, uiStrings } from '../strings'

export function isStyleId(style: unknown): style is BinderStyleId {
  return uiStrings.ui.start.styles.some((entry) => entry.id === style)
}

// Black ("notebook") is the style sheet's default: it needs no attribute.
export function applyTheme(style: string | null | undefined, root: HTMLElement = document.documentElement): void {
  if (isStyleId(style) && style !== 'notebook') root.setAttribute('data-notebook', style)
  else root.removeAttribute('data-notebook')
}

// null disables the style items (the start desk); unknown ids check Black.
export function syncNotebookMenu(style: string | null, call: typeof invoke = invoke): Promise<void> {
  const value = style === null ? null : isStyleId(style) && style !== 'notebook' ? style : 'notebook'
  return call<unknown>('set_notebook_menu', { style: value }).then(
    () => {},
    () => {},
  )
}
