import { useEffect, useRef, useState, useSyncExternalStore } from 'react'

import { fillTemplate } from '../../book/model'
import { giveFocusBack, giveFocusBackLater, rememberFocus } from '../../widgets/focusReturn'
import { usePopupDismiss } from '../../widgets/usePopupDismiss'
import { uiStrings } from '../../strings'
import { builtInTemplates } from './parts'
import { type OutlineTemplate, outlineTemplates } from './store'
import './templates.css'

const texts = uiStrings.ui.notes.outline

export type TemplateMenuProps = {
  outlineHasText: boolean
  onPick: (html: string) => void
  onEdit: (template: OutlineTemplate) => void
}

// "Use a template": the built-in outlines and the writer's own, each added
// to the outline when chosen; the writer's own can be edited or deleted
// from here, a deletion asked first.
export function TemplateMenu({ outlineHasText, onPick, onEdit }: TemplateMenuProps) {
  const [open, setOpen] = useState(false)
  const [asking, setAsking] = useState<string | null>(null)
  const own = useSyncExternalStore(outlineTemplates.subscribe, outlineTemplates.list)
  const wrapper = useRef<HTMLDivElement>(null)
  const noButton = useRef<HTMLButtonElement>(null)
  const button = useRef<HTMLButtonElement>(null)
  const returnTo = useRef<string | null>(null)

  const close = () => {
    setOpen(false)
    setAsking(null)
  }
  // Closing from inside the menu (an item, Escape) puts the focus back on
  // "Use a template"; a dialog opened from an item then gives it back there.
  const closeToButton = () => {
    if (button.current) giveFocusBack(rememberFocus(button.current))
    close()
  }

  usePopupDismiss(open, { parts: [wrapper], focusIn: wrapper, close, closeToButton })

  useEffect(() => {
    if (asking) {
      noButton.current?.focus()
    } else if (returnTo.current) {
      // Back from the question: the focus goes to the row's Delete again.
      const id = returnTo.current
      const buttons = wrapper.current?.querySelectorAll<HTMLElement>('[data-delete]') ?? []
      Array.from(buttons)
        .find((button) => button.dataset.delete === id)
        ?.focus()
      returnTo.current = null
    }
  }, [asking])

  const pick = (html: string) => {
    closeToButton()
    onPick(html)
  }

  const row = (template: OutlineTemplate) => {
    if (asking === template.id) {
      const question = fillTemplate(texts.confirmDelete, { name: template.name })
      return (
        <div key={template.id} className="templates-ask" role="alertdialog" aria-label={question}>
          <span className="templates-ask-text">{question}</span>
          <button
            ref={noButton}
            type="button"
            className="templates-small"
            onClick={() => {
              returnTo.current = template.id
              setAsking(null)
            }}
          >
            {texts.no}
          </button>
          <button
            type="button"
            className="templates-small is-danger"
            onClick={() => {
              // The row goes; the focus goes on to the nearest one left.
              const back = rememberFocus(undefined, wrapper.current ?? undefined)
              returnTo.current = null
              setAsking(null)
              outlineTemplates.remove(template.id)
              giveFocusBackLater(back)
            }}
          >
            {texts.yes}
          </button>
        </div>
      )
    }
    return (
      <div key={template.id} className="templates-row">
        <button type="button" className="templates-item" onClick={() => pick(template.html)}>
          <span className="templates-name">{template.name}</span>
        </button>
        <button
          type="button"
          className="templates-small"
          aria-label={fillTemplate(texts.editLabel, { name: template.name })}
          onClick={() => {
            closeToButton()
            onEdit(template)
          }}
        >
          {texts.edit}
        </button>
        <button
          type="button"
          className="templates-small is-danger"
          data-delete={template.id}
          aria-label={fillTemplate(texts.deleteLabel, { name: template.name })}
          onClick={() => setAsking(template.id)}
        >
          {texts.delete}
        </button>
      </div>
    )
  }

  return (
    <div ref={wrapper} className="templates-menu">
      <button
        ref={button}
        type="button"
        className="notes-head-button button-quiet"
        aria-expanded={open}
        onClick={() => (open ? close() : setOpen(true))}
      >
        {texts.useTemplate} <span aria-hidden="true">▾</span>
      </button>
      {open && (
        <div className="templates-popup">
          {outlineHasText && <p className="templates-note">{texts.addsBelow}</p>}
          {builtInTemplates.map((template) => (
            <button key={template.name} type="button" className="templates-item" onClick={() => pick(template.html)}>
              <span className="templates-name">{template.name}</span>
              <span className="templates-count">{template.count}</span>
            </button>
          ))}
          {own.length > 0 && (
            <>
              <p className="templates-yours eyebrow">{texts.yours}</p>
              {own.map(row)}
            </>
          )}
        </div>
      )}
    </div>
  )
}
