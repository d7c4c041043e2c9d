// The writer's own outline templates. They belong to the page, not to a
// book: one JSON list in local storage, read once and then kept in memory,
// so every book offers the same templates.

import { newId } from '../../book/model'

export type OutlineTemplate = { id: string; name: string; html: string }

export type TemplateDraft = { id?: string | null; name: string; html: string }

export const templatesKey = 'velloquine.outlineTemplates'

export type TemplateStore = {
  list(): readonly OutlineTemplate[]
  save(template: TemplateDraft): OutlineTemplate
  remove(id: string): void
  subscribe(listener: () => void): () => void
}

function isTemplate(entry: unknown): entry is OutlineTemplate {
  if (typeof entry !== 'object' || entry === null) return false
  const { id, name, html } = entry as Record<string, unknown>
  return typeof id === 'string' && typeof name === 'string' && typeof html === 'string'
}

// What is stored, as well as it can be read: anything that is not a JSON
// array gives no templates, and entries that are not whole templates are
// left out.
export function readTemplates(text: string | null): OutlineTemplate[] {
  if (text === null) return []
  let stored: unknown
  try {
    stored = JSON.parse(text)
  } catch {
    return []
  }
  if (!Array.isArray(stored)) return []
  return stored.filter(isTemplate).map(({ id, name, html }) => ({ id, name, html }))
}

export function createTemplateStore(storage: () => Storage): TemplateStore {
  let templates: readonly OutlineTemplate[] | null = null
  const listeners = new Set<() => void>()

  const list = (): readonly OutlineTemplate[] => {
    if (templates === null) {
      let text: string | null
      try {
        text = storage().getItem(templatesKey)
      } catch {
        text = null
      }
      templates = readTemplates(text)
    }
    return templates
  }

  // A write that fails (storage full or unavailable) is let go: the list
  // in memory stays usable until the program ends.
  const replace = (next: readonly OutlineTemplate[]) => {
    templates = next
    try {
      storage().setItem(templatesKey, JSON.stringify(next))
    } catch {
      // kept in memory only
    }
    for (const listener of [...listeners]) listener()
  }

  return {
    list,
    save({ id, name, html }) {
      const current = list()
      const at = id ? current.findIndex((template) => template.id === id) : -1
      if (at >= 0) {
        const stored = { id: current[at].id, name, html }
        replace(current.map((template, index) => (index === at ? stored : template)))
        return stored
      }
      const stored = { id: newId(), name, html }
      replace([...current, stored])
      return stored
    },
    remove(id) {
      const current = list()
      if (!current.some((template) => template.id === id)) return
      replace(current.filter((template) => template.id !== id))
    },
    subscribe(listener) {
      listeners.add(listener)
      return () => {
        listeners.delete(listener)
      }
    },
  }
}

export const outlineTemplates: TemplateStore = createTemplateStore(() => window.localStorage)
