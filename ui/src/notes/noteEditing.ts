// Everything of the notes that needs the rich-text editor framework, which
// is most of the page's script: loaded in a chunk of its own, through
// loadNoteEditing, only where notes are edited.
export { NotesEditor, type NotesEditorProps } from './editor/NotesEditor'
export { NotesToolbar } from './editor/NotesToolbar'
export { applyTemplate } from './templates/applyTemplate'
export { TemplateEditor } from './templates/TemplateEditor'
