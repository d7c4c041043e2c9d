import type { Editor } from '@tiptap/core'
import { type ReactNode, useEffect, useLayoutEffect, useRef, useState } from 'react'

import { type BookDocument, type CastMember, fillTemplate, type Note, nowIso, type Place } from '../../book/model'
import { isRecord, itemId, ownValue, shownText } from '../../book/values'
import { useNoteEditing } from '../../notes/loadNoteEditing'
import { cardNotes, type CardNoteKind, type SectionKind, sectionKinds, shortDate } from '../../notes/model'
import { isBlankHtml } from '../../notes/templates/parts'
import { type OutlineTemplate, outlineTemplates } from '../../notes/templates/store'
import { TemplateMenu } from '../../notes/templates/TemplateMenu'
import { uiStrings } from '../../strings'
import { InsidePages } from '../../widgets/InsidePages'
import { importCardPhoto } from '../../widgets/cards/cardDetail'
import { NotePhoto } from './NotePhoto'
import { CastFields, ParagraphLine, PlaceFields } from './fields'
import { NoteToggle } from './NoteToggle'
import { newThoughtsEntry } from './thoughts'
import { keepScrollPlace } from './scrollPlace'
import { noteElement, ToggleReorder } from './ToggleReorder'
import './notes.css'

// The shell fetches the editor ahead, once the start desk is drawn.
export { preloadNoteEditing } from '../../notes/loadNoteEditing'

export type NotesScreenProps = {
  draft: BookDocument
  focusId: string | null
  images: Record<string, string>
  onChangeNote: (id: string, patch: Partial<Note>) => void
  // A change typed into a note's body: it may be drawn a little later.
  onTypeInNote: (id: string, patch: Partial<Note>) => void
  // Draws what was typed and is still to be drawn, for the screen to draw
  // editors from the newest notes.
  onSettleTyping: () => void
  onDeleteNote: (id: string) => void
  onChangeCast: (id: string, patch: Partial<CastMember>) => void
  onChangePlace: (id: string, patch: Partial<Place>) => void
  onChangeParagraph: (text: string) => void
  onAddImage: (dataUrl: string) => string
  onAddCard: (kind: CardNoteKind) => string
  onMoveCard: (kind: CardNoteKind, from: number, to: number) => void
  onTab: (page: number) => void
  builtPages: readonly number[]
  onDone: () => void
}

const texts = uiStrings.ui.notes
const sectionNames = texts.sections as Record<SectionKind, string>
const placeholders = texts.placeholders as Record<string, string>

// The section shown last, for as long as the program runs.
let lastNotesSection: SectionKind = 'synopsis'

const savedFor = 5000

type TemplateRequest = { editing: OutlineTemplate | null } | null

// Where a note's editor goes while the editor's chunk is on its way.
function EditorPlace() {
  return (
    <div className="note-editor-wrap" aria-busy="true">
      <div className="note-editor" />
    </div>
  )
}

// Tab 5: the notebook's free-writing sheet, one section at a time.
export function NotesScreen(props: NotesScreenProps) {
  const { draft, focusId, images } = props
  // The editor's chunk: until it is in, the sheet shows its frame, with an
  // empty place where each editor goes.
  const editing = useNoteEditing()
  const [section, setSection] = useState<SectionKind>(lastNotesSection)
  const [active, setActive] = useState<Editor | null>(null)
  const [scrollTarget, setScrollTarget] = useState<string | null>(focusId)
  const [focusName, setFocusName] = useState(false)
  const [templateRequest, setTemplateRequest] = useState<TemplateRequest>(null)
  const [savedName, setSavedName] = useState<string | null>(null)
  const scroller = useRef<HTMLDivElement>(null)
  const editors = useRef(new Map<string, Editor>())
  // The editors' callbacks live as long as their editors; they reach the
  // screen's latest props through here.
  const latest = useRef(props)
  latest.current = props

  const show = (kind: SectionKind) => {
    if (kind === section) return
    // The section's editors are made from the notes as they are drawn.
    props.onSettleTyping()
    lastNotesSection = kind
    setSection(kind)
    setScrollTarget(null)
    // The section's editors go with it; the next one to be ready takes over.
    setActive(null)
  }

  // The note whose element carries the target comes to the top of the page.
  useLayoutEffect(() => {
    const page = scroller.current
    if (!scrollTarget || !page) return
    const element = noteElement(page, scrollTarget)
    if (element) page.scrollTop += element.getBoundingClientRect().top - page.getBoundingClientRect().top
  }, [scrollTarget])

  // Each section's page keeps the writer's place as a long note is laid out.
  useEffect(() => {
    const page = scroller.current
    if (page) return keepScrollPlace(page)
  }, [section])

  const savedTimer = useRef<ReturnType<typeof setTimeout> | null>(null)
  useEffect(() => () => clearTimeout(savedTimer.current ?? undefined), [])
  const showSaved = (name: string) => {
    clearTimeout(savedTimer.current ?? undefined)
    setSavedName(name)
    savedTimer.current = setTimeout(() => setSavedName(null), savedFor)
  }

  // A book from elsewhere may hold anything in its notes: what is not a
  // record is no note, and a title or body that is not text shows as its text.
  const sectionNote = (kind: SectionKind) => draft.notes.find((note) => isRecord(note) && note.kind === kind)

  const editorFor = (note: Note, autoFocus = false) => {
    if (!editing) return <EditorPlace key={String(note.id)} />
    const { NotesEditor } = editing
    return (
      <NotesEditor
        key={String(note.id)}
        html={shownText(note.body)}
        placeholder={ownValue(placeholders, note.kind) ?? ''}
        label={shownText(note.title)}
        autoFocus={autoFocus}
        onChange={(html) => latest.current.onTypeInNote(note.id, { body: html, updatedAt: nowIso() })}
        onFocus={(editor) => setActive(editor)}
        onReady={(editor) => {
          editors.current.set(note.id, editor)
          setActive((current) => (current && !current.isDestroyed ? current : editor))
        }}
      />
    )
  }
  const liveEditor = (note: Note | undefined) => {
    const editor = note && editors.current.get(note.id)
    return editor && !editor.isDestroyed ? editor : null
  }

  const addCard = (kind: CardNoteKind) => {
    setFocusName(true)
    setScrollTarget(latest.current.onAddCard(kind))
  }

  const pickPhoto = async (kind: CardNoteKind, cardId: string, file: File) => {
    const { onAddImage, onChangeCast, onChangePlace } = latest.current
    const image = await importCardPhoto(file, onAddImage)
    if (image === null) return
    if (kind === 'character') onChangeCast(cardId, { image })
    else onChangePlace(cardId, { image })
  }

  const cardList = (kind: CardNoteKind) => {
    const cards: readonly (CastMember | Place)[] = kind === 'character' ? draft.cast : draft.world
    const notes = cardNotes(draft, kind)
    // A card with a text id only: what else a list holds is no card.
    const links = (note: Note) => (card: unknown) => itemId(card) !== null && itemId(card) === note.linkedCardId
    const cardOf = (note: Note) => cards.find(links(note))
    const linked = notes.filter((note) => cardOf(note) !== undefined)
    const ids = linked.map((note) => note.id)
    const onMove = (from: number, to: number) => {
      const index = (note: Note) => cards.findIndex(links(note))
      props.onMoveCard(kind, index(linked[from]), index(linked[to]))
    }
    const question = kind === 'character' ? texts.menu.confirmDeletePerson : texts.menu.confirmDeletePlace
    return (
      <>
        <p className="notes-intro">{kind === 'character' ? texts.intro.characters : texts.intro.setting}</p>
        <ToggleReorder ids={ids} onMove={onMove}>
          <div className="notes-children">
            {notes.map((note) => {
              const card = cardOf(note)
              const title = shownText(card ? card.name : note.title).trim()
              const target = note.id === scrollTarget
              return (
                <NoteToggle
                  key={String(note.id)}
                  note={note}
                  title={title || texts.unnamed}
                  faded={title === ''}
                  onToggle={() => props.onChangeNote(note.id, { open: !note.open })}
                  onDelete={() => props.onDeleteNote(note.id)}
                  confirmQuestion={question}
                >
                  {card && (
                    <div className="notes-card-top">
                      <NotePhoto
                        image={ownValue(images, card.image)}
                        wide={kind === 'place'}
                        name={title || texts.unnamed}
                        onPick={(file) => pickPhoto(kind, card.id, file)}
                      />
                      {kind === 'character' ? (
                        <CastFields
                          member={card as CastMember}
                          focusName={target && focusName}
                          onChange={(patch) => props.onChangeCast(card.id, patch)}
                        />
                      ) : (
                        <PlaceFields
                          place={card as Place}
                          focusName={target && focusName}
                          onChange={(patch) => props.onChangePlace(card.id, patch)}
                        />
                      )}
                    </div>
                  )}
                  {editorFor(note, target && !focusName)}
                </NoteToggle>
              )
            })}
          </div>
        </ToggleReorder>
      </>
    )
  }

  const headButton = (label: string, onClick: () => void) => (
    <button type="button" className="button-quiet notes-head-button" onClick={onClick}>
      {`+ ${label}`}
    </button>
  )

  const outline = sectionNote('outline')
  const thoughts = sectionNote('thoughts')

  let actions: ReactNode = null
  let body: ReactNode = null
  switch (section) {
    case 'synopsis': {
      const note = sectionNote('synopsis')
      body = (
        <>
          <ParagraphLine paragraph={shownText(draft.story.paragraph)} onChange={props.onChangeParagraph} />
          {note && editorFor(note)}
        </>
      )
      break
    }
    case 'outline':
      actions = (
        <>
          <TemplateMenu
            outlineHasText={!isBlankHtml(shownText(outline?.body))}
            onPick={(html) => editing?.applyTemplate(liveEditor(outline), html)}
            onEdit={(template) => setTemplateRequest({ editing: template })}
          />
          {headButton(texts.outline.createTemplate, () => setTemplateRequest({ editing: null }))}
        </>
      )
      body = (
        <>
          {savedName !== null && (
            <p className="notes-saved" role="status">
              {fillTemplate(texts.outline.saved, { name: savedName })}
            </p>
          )}
          {outline && editorFor(outline)}
        </>
      )
      break
    case 'characters':
      actions = headButton(texts.addPerson, () => addCard('character'))
      body = cardList('character')
      break
    case 'setting':
      actions = headButton(texts.addPlace, () => addCard('place'))
      body = cardList('place')
      break
    case 'open_questions': {
      const note = sectionNote('open_questions')
      body = note && editorFor(note)
      break
    }
    case 'thoughts':
      actions = headButton(fillTemplate(texts.newEntry, { date: shortDate() }), () => {
        if (newThoughtsEntry(liveEditor(thoughts)) && scroller.current) scroller.current.scrollTop = 0
      })
      body = thoughts && editorFor(thoughts)
      break
  }

  const sheet = (
    <div className="notes-sheet">
      {editing ? (
        <editing.NotesToolbar editor={active} />
      ) : (
        <div className="notes-toolbar" role="toolbar" aria-label={texts.toolbarLabel} />
      )}
      <div className="notes-spread">
        <nav className="notes-pages" aria-label={texts.pagesLabel}>
          <p className="eyebrow notes-pages-eyebrow">{texts.pagesEyebrow}</p>
          {sectionKinds.map((kind) => (
            <button
              key={kind}
              type="button"
              className={`notes-page-link${kind === section ? ' is-current' : ''}`}
              aria-current={kind === section ? 'page' : undefined}
              onClick={() => show(kind)}
            >
              {sectionNames[kind]}
            </button>
          ))}
        </nav>
        <div className="notes-fold" aria-hidden="true" />
        <div key={section} ref={scroller} className="notes-scroll">
          <div className="notes-page-head">
            <h2 className="notes-page-title">{sectionNames[section]}</h2>
            {actions && <div className="notes-page-actions">{actions}</div>}
          </div>
          {body}
        </div>
      </div>
      {templateRequest && editing && (
        <editing.TemplateEditor
          key={templateRequest.editing?.id ?? 'new'}
          editing={templateRequest.editing}
          outlineHtml={shownText(outline?.body)}
          onSave={(template) => {
            const stored = outlineTemplates.save(template)
            setTemplateRequest(null)
            showSaved(stored.name)
          }}
          onClose={() => setTemplateRequest(null)}
        />
      )}
    </div>
  )

  return (
    <InsidePages
      page={5}
      onTab={props.onTab}
      builtPages={props.builtPages}
      sheet={sheet}
      back={{ label: uiStrings.ui.insidePages.pageNames[3], onClick: () => props.onTab(4) }}
      next={{ label: uiStrings.ui.mood.toBoard, onClick: props.onDone }}
    />
  )
}
