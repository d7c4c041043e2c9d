export { applyTemplate } from './applyTemplate'
export { builtInTemplates, isBlankHtml, partsHtml, type BuiltInTemplate } from './parts'
export { outlineTemplates, type OutlineTemplate, type TemplateDraft } from './store'
export { TemplateMenu, type TemplateMenuProps } from './TemplateMenu'
