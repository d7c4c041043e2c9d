// What each screen is given: its part of the open book and the changes it
// may propose, as functions of the book's store and the page's host.
import type { BookStore } from '../book/bookStore'
import type { RecentBook } from '../book/commands'
import type { BookDocument, CastMember, Note, Place } from '../book/model'
import type { CardNoteKind } from '../notes/model'
import type { ExpandRequest } from '../screens/focus/FocusWindow'
import type { PlacesState } from '../widgets/TopBar'
import * as edits from './edits'
import { builtPages, createBook, enterNotes, goTo, type InsideScreen, openBook, openBookFile, type ScreenId } from './flows'
import type { MenuHost } from './menu'
import { prefs } from '../book/prefs'

export function placesState(
  screen: ScreenId,
  ostrelScreenSeen: boolean,
  go: Pick<PlacesState, 'toNotebook' | 'toBoard' | 'toFocus'>,
): PlacesState {
  return {
    show: screen !== 'start' && screen !== 'ostrel' && screen !== 'focus' && ostrelScreenSeen,
    current: screen === 'fresh' ? 'closed' : screen === 'board' ? 'board' : 'notebook',
    ...go,
  }
}

const tabScreens: readonly ScreenId[] = ['story', 'cast', 'world', 'mood']

// The binder's tabs, on the inside screens and in place of one that failed.
export function tabsFor(host: MenuHost, setFocusLink: (link: boolean) => void) {
  const onTab = (tab: number) => {
    setFocusLink(false)
    if (tab === 5) return enterNotes(host)
    const target = tabScreens[tab - 1]
    if (target) goTo(host, target)
  }
  return { builtPages, onTab }
}

// Where the flows lead back to, read only by them, never drawn: where the
// ostrel screen leads after Set or Skip, the last inside screen shown, and
// the screen the focus card goes back to.
export type Returns = {
  ostrel: { current: ScreenId }
  lastInside: { current: InsideScreen }
  focus: { current: ScreenId }
}

// What the page holds beside the book and gives the screens.
export type PageParts = {
  start: { wipNumber: number; recent: RecentBook[]; opening: boolean; pickStyle: (style: string) => void }
  focusLink: boolean
  setFocusLink: (link: boolean) => void
  images: Record<string, string>
}

export function screenProps(store: BookStore, host: MenuHost, returns: Returns, page: PageParts) {
  const book = store.get()
  const { images } = page
  const { edit } = store
  const patch = (fields: Partial<BookDocument>) => edit((current) => edits.patchBook(current, fields))
  // Stores a picture under a new id and gives the id, for a card's `image`.
  const addImage = (dataUrl: string) => {
    const added = edits.addImage(store.get(), dataUrl)
    store.set(added.book)
    return added.id
  }
  const tabProps = tabsFor(host, page.setFocusLink)
  return {

    start: {
      wipNumber: page.start.wipNumber,
      // Read from the stored settings only when the start desk is drawn,
      // not with every key typed elsewhere.
      get initialAuthor() {
        return prefs.author
      },
      recent: page.start.recent,
      onCreate: (title: string, author: string, style: string) => void createBook(host, title, author, style),
      onPickStyle: (style: string) => page.start.pickStyle(style),
      onOpenRecent: (path: string) => void openBook(host, path),
      onOpenFile: () => void openBookFile(host),
      opening: page.start.opening,
    },
    cover: {
      wipNumber: book.wipNumber,
      title: book.workingTitle,
      author: book.author,
      opened: book.ostrelScreenSeen,
      onRename: (workingTitle: string) => patch({ workingTitle }),
      onAuthor: (author: string) => patch({ author }),
      onWip: (wip: number) => patch({ wipNumber: wip }),
      onOpen: () => {
        returns.ostrel.current = 'story'
        if (store.get().ostrelScreenSeen) goTo(host, returns.lastInside.current)
        else goTo(host, 'ostrel')
      },
    },
    ostrel: {
      current: book.ostrel,
      onSet: (text: string) => {
        patch({ ostrel: text, ostrelScreenSeen: true })
        goTo(host, returns.ostrel.current)
      },
      onSkip: () => {
        patch({ ostrelScreenSeen: true })
        goTo(host, returns.ostrel.current)
      },
    },
    story: {
      story: book.story,
      step: book.storyStep,
      onChange: (fields: Partial<BookDocument['story']>) => edit((current) => edits.changeStory(current, fields)),
      onStep: (storyStep: number) => patch({ storyStep }),
      ...tabProps,
      onDone: () => goTo(host, 'cast'),
    },
    cast: {
      cast: book.cast,
      selectedId: book.selectedCastId,
      images,
      onSelect: (id: string | null) => patch({ selectedCastId: id }),
      onAdd: () => edit((current) => edits.addCastMember(current).book),
      onChange: (id: string, fields: Partial<CastMember>) => edit((current) => edits.updateCastMember(current, id, fields)),
      onAddImage: addImage,
      onMove: (from: number, to: number) => edit((current) => edits.moveInList(current, 'cast', from, to)),
      onDelete: (id: string) => edit((current) => edits.deleteCard(current, id)),
      ...tabProps,
      onDone: () => goTo(host, 'world'),
    },
    world: {
      world: book.world,
      selectedId: book.selectedPlaceId,
      images,
      onSelect: (id: string | null) => patch({ selectedPlaceId: id }),
      onAdd: () => edit((current) => edits.addPlace(current).book),
      onChange: (id: string, fields: Partial<Place>) => edit((current) => edits.updatePlace(current, id, fields)),
      onAddImage: addImage,
      onMove: (from: number, to: number) => edit((current) => edits.moveInList(current, 'world', from, to)),
      onDelete: (id: string) => edit((current) => edits.deleteCard(current, id)),
      ...tabProps,
      onDone: () => {
        page.setFocusLink(false)
        goTo(host, 'mood')
      },
    },
    mood: {
      focusLink: page.focusLink,
      title: book.workingTitle,
      mood: book.mood,
      playlist: book.playlist,
      images,
      onAddPictures: (dataUrls: string[]) => edit((current) => edits.addPictures(current, dataUrls)),
      onMove: (from: number, to: number) => edit((current) => edits.moveInList(current, 'mood', from, to)),
      onDelete: (id: string) => edit((current) => edits.deleteMoodPicture(current, id)),
      onPlaylist: (fields: Partial<BookDocument['playlist']>) => edit((current) => edits.setPlaylist(current, fields)),
      ...tabProps,
      onDone: () => enterNotes(host),
    },
    notes: {
      draft: book,
      focusId: null,
      images,
      onChangeNote: (id: string, fields: Partial<Note>) => edit((current) => edits.changeNote(current, id, fields)),
      onTypeInNote: (id: string, fields: Partial<Note>) => store.type(edits.changeNote(store.get(), id, fields)),
      onSettleTyping: store.settle,
      onDeleteNote: (id: string) => edit((current) => edits.deleteNote(current, id)),
      onChangeCast: (id: string, fields: Partial<CastMember>) => edit((current) => edits.updateCastMember(current, id, fields)),
      onChangePlace: (id: string, fields: Partial<Place>) => edit((current) => edits.updatePlace(current, id, fields)),
      onChangeParagraph: (paragraph: string) => edit((current) => edits.changeStory(current, { paragraph })),
      onAddImage: addImage,
      // The new card's note is made and unfolded; the screen scrolls to it.
      onAddCard: (kind: CardNoteKind) => {
        const added = edits.addCardWithNote(store.get(), kind)
        store.set(added.book)
        return added.noteId
      },
      onMoveCard: (kind: CardNoteKind, from: number, to: number) =>
        edit((current) => edits.moveInList(current, kind === 'character' ? 'cast' : 'world', from, to)),
      ...tabProps,
      onDone: () => goTo(host, 'board'),
    },
    board: {
      draft: { ...book, images },
      onEditOstrel: () => {
        returns.ostrel.current = 'board'
        goTo(host, 'ostrel')
      },
      onRename: (workingTitle: string) => patch({ workingTitle }),
      onAuthor: (author: string) => patch({ author }),
      onStory: (step?: number) => {
        if (step !== undefined) patch({ storyStep: step })
        goTo(host, 'story')
      },
      onCast: (id?: string) => {
        if (id !== undefined) patch({ selectedCastId: id })
        goTo(host, 'cast')
      },
      onWorld: (id?: string) => {
        if (id !== undefined) patch({ selectedPlaceId: id })
        goTo(host, 'world')
      },
      onMood: (link?: boolean) => {
        page.setFocusLink(link === true)
        goTo(host, 'mood')
      },
      onMoveMood: (from: number, to: number) => edit((current) => edits.moveInList(current, 'mood', from, to)),
      onMoveCast: (from: number, to: number) => edit((current) => edits.moveInList(current, 'cast', from, to)),
      onMoveWorld: (from: number, to: number) => edit((current) => edits.moveInList(current, 'world', from, to)),
      onAddPictures: (dataUrls: string[]) => edit((current) => edits.addPictures(current, dataUrls)),
    },
    focus: {
      draft: { ...book, images },
      onExpand: (request: ExpandRequest) => {
        if (request.to === 'back') return goTo(host, returns.focus.current)
        if (request.to === 'cast') {
          if (request.id !== undefined) patch({ selectedCastId: request.id })
          return goTo(host, 'cast')
        }
        page.setFocusLink(request.link === true)
        goTo(host, 'mood')
      },
    },
  }
}
