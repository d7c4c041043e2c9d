// The notebook as the page holds it: plain records that serialise to one
// JSON object, and the small pure functions every screen shares.
import { uiStrings } from '../strings'
import { isRecord, ownValue, shownText, type StoredRecord } from './values'

export type Story = {
  sentence: string
  twoSentences: string
  paragraph: string
  firstLine: string
}

// What a person of the cast and a place of the world both are: a card.
export type Card = {
  id: string
  createdAt: string
  updatedAt: string
  name: string
  role: string
  image: string | null
  position: number
}

export type CastMember = Card & {
  playedBy: string
  wantsMost: string
  internalConflict: string
  externalConflict: string
}

export type Place = Card & {
  description: string
}

export type MoodPicture = {
  id: string
  createdAt: string
  updatedAt: string
  image: string
  caption: string
  position: number
}

export type Note = {
  id: string
  createdAt: string
  updatedAt: string
  kind: string
  title: string
  body: string
  position: number
  open: boolean
  linkedCardId: string | null
}

export type Playlist = { url: string; label: string }

// Picture id → data URL, for the open book; never saved with the state.
export type BookImages = Record<string, string>

export type BookDocument = {
  wipNumber: number
  workingTitle: string
  author: string
  binderStyle: string
  ostrel: string | null
  ostrelScreenSeen: boolean
  story: Story
  storyStep: number
  cast: CastMember[]
  selectedCastId: string | null
  world: Place[]
  selectedPlaceId: string | null
  mood: MoodPicture[]
  playlist: Playlist
  notes: Note[]
  images: BookImages
  [key: string]: unknown
}

export type BoardPick<T> = { item: T; index: number }

export function newId(): string {
  return crypto.randomUUID()
}

export function nowIso(): string {
  return new Date().toISOString()
}

export const emptyStory: Story = Object.freeze({ sentence: '', twoSentences: '', paragraph: '', firstLine: '' })

export function newCastMember(): CastMember {
  const now = nowIso()
  return {
    id: newId(),
    createdAt: now,
    updatedAt: now,
    name: '',
    role: '',
    image: null,
    position: 0,
    playedBy: '',
    wantsMost: '',
    internalConflict: '',
    externalConflict: '',
  }
}

export function newPlace(): Place {
  const now = nowIso()
  return { id: newId(), createdAt: now, updatedAt: now, name: '', role: '', image: null, position: 0, description: '' }
}

export function newMoodPicture(image: string): MoodPicture {
  const now = nowIso()
  return { id: newId(), createdAt: now, updatedAt: now, image, caption: '', position: 0 }
}

// What a stored list holds besides records moves along as it is.
export function moveItem<T extends { position: number }>(list: readonly T[], from: number, to: number): T[] {
  const copy = [...list]
  const [moved] = copy.splice(from, 1)
  copy.splice(to, 0, moved)
  return copy.map((item, index) => (isRecord(item) ? { ...item, position: index } : item))
}

// Fills {key} placeholders in one pass; a key without a value stays as written.
export function fillTemplate(template: string, values: Record<string, string | number | null | undefined>): string {
  return template.replace(/\{(\w+)\}/g, (whole, key: string) => {
    const value = Object.prototype.hasOwnProperty.call(values, key) ? values[key] : undefined
    return value === undefined || value === null ? whole : String(value)
  })
}

export function padTwo(n: number): string {
  return String(n).padStart(2, '0')
}

export function countWords(text: string): number {
  const trimmed = text.trim()
  return trimmed === '' ? 0 : trimmed.split(/\s+/u).length
}

type Stored = StoredRecord

const own = (record: Stored, key: string): unknown => ownValue(record, key)

// The picture an item of a card or picture list shows. A stored list may
// hold anything; only a record whose `image` is a text names a picture.
export function pictureOf(item: unknown): string | null {
  if (!isRecord(item)) return null
  const image = own(item, 'image')
  return typeof image === 'string' ? image : null
}

// A card shows on the Board when it has a name (as the cards show it) or a
// picture; an item that is no card shows nothing.
export function showsOnBoard(card: unknown): boolean {
  if (!isRecord(card)) return false
  return shownText(own(card, 'name')).trim() !== '' || pictureOf(card) !== null
}

export function boardPicks<T>(list: readonly T[], test: (item: T) => boolean = () => true, n = 4): BoardPick<T>[] {
  const picks: BoardPick<T>[] = []
  for (let index = 0; index < list.length && picks.length < n; index++) {
    if (test(list[index])) picks.push({ item: list[index], index })
  }
  return picks
}

export function boardMarkerIndex<T>(list: readonly T[], test: (item: T) => boolean = () => true, n = 4): number {
  const picks = boardPicks(list, test, n)
  if (picks.length < n) return -1
  const last = picks[n - 1].index
  return last === list.length - 1 ? -1 : last
}

export function defaultMixName(title: string, template: string): string {
  const trimmed = title.trim()
  const filled = fillTemplate(template, { title: trimmed })
  if (filled.length <= 20) return filled
  if (trimmed.length <= 20) return trimmed
  return fillTemplate(template, { title: '' }).trim()
}

export function newBook(wip = 1): BookDocument {
  return {
    wipNumber: wip,
    workingTitle: fillTemplate(uiStrings.ui.newNotebook.defaultTitle, { number: padTwo(wip) }),
    author: '',
    binderStyle: 'notebook',
    ostrel: null,
    ostrelScreenSeen: false,
    story: emptyStory,
    storyStep: 0,
    cast: [],
    selectedCastId: null,
    world: [],
    selectedPlaceId: null,
    mood: [],
    playlist: { url: '', label: '' },
    notes: [],
    images: {},
  }
}

function withoutLegacyPin(list: unknown): unknown[] {
  if (!Array.isArray(list)) return []
  return list.map((item) => {
    if (!isRecord(item) || !Object.hasOwn(item, 'pinnedToCompanion')) return item
    const { pinnedToCompanion: _dropped, ...rest } = item
    return rest
  })
}

// A stored state, as read from a book file, made into the document the page
// works on. Unknown keys are kept (and saved again); legacy keys are dropped.
export function normalizeBook(stored: Stored, images: BookImages): BookDocument {
  const storedWip = own(stored, 'wipNumber')
  // A record or list in its place is kept as stored, but numbers no default
  // title (spelling out a deeply nested one would overflow the stack).
  const wip = storedWip === undefined || typeof storedWip === 'object' ? 1 : (storedWip as number)
  const book: Stored = { ...newBook(wip) }
  // Stored keys are defined rather than assigned, so that any key, even one
  // named like a member of every object ("__proto__"), stays a key of the
  // book and is saved again.
  const keep = (key: string, value: unknown) =>
    Object.defineProperty(book, key, { value, writable: true, enumerable: true, configurable: true })
  for (const [key, value] of Object.entries(stored)) {
    if (key === 'senses') continue
    keep(key, value)
  }
  for (const key of ['cast', 'world', 'mood']) book[key] = withoutLegacyPin(own(stored, key))
  const story = own(stored, 'story')
  book.story = isRecord(story) ? { ...emptyStory, ...story } : emptyStory
  const storedPlaylist = own(stored, 'playlist')
  const playlist = isRecord(storedPlaylist) ? storedPlaylist : {}
  book.playlist = {
    url: Object.hasOwn(playlist, 'url') ? playlist.url : '',
    label: Object.hasOwn(playlist, 'label') ? playlist.label : '',
  }
  const notes = own(stored, 'notes')
  book.notes = Array.isArray(notes) ? notes : []
  book.images = images
  return book as BookDocument
}
