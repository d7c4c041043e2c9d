// The page's root: the one current notebook and its book file, the screen
// that shows, every change a screen proposes, the flows that make, open and
// close notebooks, the native menu and the Ctrl shortcuts, and the theme.
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react'

import { createBookStore } from '../book/bookStore'
import { bookCommands, type RecentBook } from '../book/commands'
import { type BookDocument, type CastMember, newBook, type Note, type Place } from '../book/model'
import * as pictures from '../book/pictures'
import { onImportFailure, useImageUrls } from '../book/pictures'
import { prefs } from '../book/prefs'
import { useBookFile } from '../book/useBookFile'
import type { CardNoteKind } from '../notes/model'
import { loadShowYourWork, makeRecordOfWork } from '../record/makeRecordOfWork'
import { ShowWorkDialog } from '../record/ShowWorkDialog'
import { Cover } from '../screens/cover/Cover'
import { Board } from '../screens/board/Board'
import { type ExpandRequest, FocusWindow } from '../screens/focus/FocusWindow'
import { enterFocusWindow, leaveFocusWindow, slideshow } from '../screens/focus/focusWindow'
import { CastPage } from '../screens/cast/CastPage'
import { MoodBoard } from '../screens/mood/MoodBoard'
import { NotesScreen, preloadNoteEditing } from '../screens/notes/NotesScreen'
import { OstrelScreen } from '../screens/ostrel/OstrelScreen'
import { OpeningNote } from '../screens/start/OpeningNote'
import { StartDesk } from '../screens/start/StartDesk'
import { StoryPages } from '../screens/story/StoryPages'
import { WorldPage } from '../screens/world/WorldPage'
import { inNativeShell, listen, shellCall } from '../shell'
import { isWindows, uiStrings } from '../strings'
import { FeedbackDialog } from '../widgets/FeedbackDialog'
import { OpenBookIcon } from '../widgets/icons'
import { Notice } from '../widgets/Notice'
import { ScreenBoundary, ScreenTrouble } from '../widgets/ScreenBoundary'
import { PlacesContext, type PlacesState, TopBarButton } from '../widgets/TopBar'
import type { DialogOptions } from './dialogs'
import * as edits from './edits'
import {
  builtPages,
  createBook,
  enterFocus,
  enterNotes,
  goTo,
  type InsideScreen,
  insideScreens,
  isInsideScreen,
  openBook,
  openBookFile,
  type ScreenId,
  startPage,
} from './flows'
import { handleMenu, type MenuHost, shortcutListener } from './menu'
import { keepSelectAllToText } from './selection'
import { applyTheme, syncNotebookMenu } from './theme'

declare global {
  interface Window {
    // Set by the end-to-end build's start-up script only.
    __VELLOQUINE_E2E__?: boolean
    __velloquineTest?: unknown
  }
}

const loadDialogs = () => import('./dialogs')

// The end-to-end tests read what the page asked the file dialogs for.
const dialogRequests: [kind: 'save' | 'open', options: DialogOptions][] = []
const loadRecordedDialogs = async () => {
  const dialogs = await loadDialogs()
  return {
    save: (options: DialogOptions) => (dialogRequests.push(['save', options]), dialogs.save(options)),
    open: (options: DialogOptions) => (dialogRequests.push(['open', options]), dialogs.open(options)),
  }
}

const tabScreens: readonly ScreenId[] = ['story', 'cast', 'world', 'mood']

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

export function AppShell() {
  // The open book, held once (see createBookStore).
  const [store] = useState(() => createBookStore(newBook(1)))
  const book = useSyncExternalStore(store.subscribe, store.get, store.get)
  // Raised whenever a created or opened book becomes the document: a screen
  // that failed is tried again for another book, even on the same screen.
  const openings = useSyncExternalStore(store.subscribe, store.openings, store.openings)
  const [screen, setScreen] = useState<ScreenId>('start')
  const [recent, setRecent] = useState<RecentBook[]>([])
  const [wipNumber, setWipNumber] = useState(1)
  const [startFormKey, setStartFormKey] = useState(0)
  const [startStyle, setStartStyle] = useState<string>('notebook')
  const [focusLink, setFocusLink] = useState(false)
  const [feedbackOpen, setFeedbackOpen] = useState(false)
  const [showWorkOpen, setShowWorkOpen] = useState(false)
  // While the window is shaped into the focus card, the page takes no
  // pointer (see enterFocus).
  const [pointerHeld, setPointerHeld] = useState(false)
  // A book file being opened, from the start desk or the menu.
  const [opening, setOpening] = useState(false)
  // Read only by the flows, never drawn: where the ostrel screen leads after
  // Set or Skip, the last inside screen shown, and the screen the focus
  // card goes back to.
  const ostrelReturn = useRef<ScreenId>('story')
  const lastInside = useRef<InsideScreen>('story')
  const focusReturn = useRef<ScreenId>('board')

  // The latest values, for flows that resume after an await and for the
  // menu and shortcut listeners installed once.
  const latestScreen = useRef(screen)
  latestScreen.current = screen
  const latestWip = useRef(wipNumber)
  latestWip.current = wipNumber

  useEffect(() => () => store.stop(), [store])
  const replaceBook = store.set
  const file = useBookFile(store)
  const link = file.link
  const typeInNote = (id: string, fields: Partial<Note>) => store.type(edits.changeNote(store.get(), id, fields))
  const images = useImageUrls(book.images)

  // Leaving "focus" for any other screen restores the main window.
  const show = (next: ScreenId) => {
    if (latestScreen.current === 'focus' && next !== 'focus') void leaveFocusWindow().catch(() => {})
    latestScreen.current = next
    if (isInsideScreen(next)) lastInside.current = next
    setScreen(next)
  }

  const host: MenuHost = {
    inShell: inNativeShell(),
    file: {
      create: (path, next) => link.create(path, next),
      openPath: (path) => link.openPath(path),
      close: () => link.close(),
    },
    commands: bookCommands,
    dialogs: window.__VELLOQUINE_E2E__ ? loadRecordedDialogs : loadDialogs,
    prefs,
    wipNumber: () => latestWip.current,
    show,
    setStartData: (list, wip) => {
      setRecent(list)
      setWipNumber(wip)
      latestWip.current = wip
    },
    setOpening,
    freshStartForm: () => {
      setStartFormKey((key) => key + 1)
      setStartStyle('notebook')
    },
    screen: () => latestScreen.current,
    book: () => store.get(),
    replaceBook,
    bookPath: () => link.path(),
    saveNow: () => link.saveNow(),
    say: (text, kind) => link.say(text, kind),
    openFeedback: () => setFeedbackOpen(true),
    openShowYourWork: () => setShowWorkOpen(true),
    reveal: (path) => shellCall('opener|reveal_item_in_dir', { path }),
  }
  const latestHost = useRef(host)
  latestHost.current = host

  // One edit of the document: computed from the latest one, then made current.
  const edit = store.edit
  const patch = (fields: Partial<BookDocument>) => edit((current) => edits.patchBook(current, fields))
  // Stores a picture under a new id and gives the id, for a card's `image`.
  const addImage = (dataUrl: string) => {
    const added = edits.addImage(store.get(), dataUrl)
    replaceBook(added.book)
    return added.id
  }

  // Tab props of the inside screens.
  const onTab = (tab: number) => {
    setFocusLink(false)
    if (tab === 5) return enterNotes(host)
    const target = tabScreens[tab - 1]
    if (target) goTo(host, target)
  }
  const tabProps = { builtPages, onTab }

  const places = placesState(screen, book.ostrelScreenSeen, {
    toNotebook: () => goTo(host, latestScreen.current === 'board' ? 'notes' : lastInside.current),
    toBoard: () => goTo(host, 'board'),
    toFocus: () =>
      void enterFocus({
        show,
        screen: () => latestScreen.current,
        setFocusReturn: (screen) => (focusReturn.current = screen),
        enterFocusWindow,
        holdPointer: setPointerHeld,
      }),
  })

  useEffect(() => {
    void startPage(latestHost.current)
  }, [])

  // The notes editor's chunk is fetched ahead, once the start desk is drawn
  // and the page is idle, so the notes show with their editors at once.
  useEffect(() => preloadNoteEditing(), [])

  // Held off, the page is inert: the pointer finds nothing of it, so no
  // element under it gives a tooltip. The card that replaces the screen
  // shows in the same drawing as the page takes the pointer again.
  useLayoutEffect(() => {
    if (!pointerHeld) return
    document.body.setAttribute('inert', '')
    return () => document.body.removeAttribute('inert')
  }, [pointerHeld])

  // The page's theme: the start form's pick on the start desk, the book's elsewhere.
  const themeStyle = screen === 'start' ? startStyle : book.binderStyle
  useLayoutEffect(() => applyTheme(themeStyle), [themeStyle])

  // The native binder-style items: disabled on the start desk, else checking
  // the book's style.
  useEffect(() => {
    if (inNativeShell()) void syncNotebookMenu(screen === 'start' ? null : book.binderStyle)
  }, [screen, book.binderStyle])

  useEffect(() => {
    if (!inNativeShell()) return
    let stop: (() => void) | null = null
    let gone = false
    void listen<string>('menu', (id) => {
      if (typeof id === 'string') void handleMenu(latestHost.current, id)
    }).then((unlisten) => {
      if (gone) unlisten()
      else stop = unlisten
    })
    return () => {
      gone = true
      stop?.()
    }
  }, [])

  useEffect(() => {
    if (!inNativeShell() || !isWindows) return
    const onKey = shortcutListener((id) => void handleMenu(latestHost.current, id))
    window.addEventListener('keydown', onKey, true)
    return () => window.removeEventListener('keydown', onKey, true)
  }, [])

  // Ctrl+A selects within a text field or a note, never the whole page.
  useEffect(() => {
    window.addEventListener('keydown', keepSelectAllToText, true)
    return () => window.removeEventListener('keydown', keepSelectAllToText, true)
  }, [])

  useEffect(
    () => onImportFailure(() => link.say(uiStrings.ui.files.pictureTrouble, 'error')),
    [],
  )

  useEffect(() => {
    if (!window.__VELLOQUINE_E2E__) return
    window.__velloquineTest = {
      file,
      get book() {
        return store.get()
      },
      setBook: replaceBook,
      screen,
      dialogRequests,
      bookCommands,
      pictures,
      focusSlideshow: slideshow,
    }
  })

  // What each screen is given.
  const screenProps = {
    start: {
      wipNumber,
      // Read from the stored settings only when the start desk is drawn,
      // not with every key typed elsewhere.
      get initialAuthor() {
        return prefs.author
      },
      recent,
      onCreate: (title: string, author: string, style: string) => void createBook(host, title, author, style),
      onPickStyle: (style: string) => setStartStyle(style),
      onOpenRecent: (path: string) => void openBook(host, path),
      onOpenFile: () => void openBookFile(host),
      opening,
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
        ostrelReturn.current = 'story'
        if (store.get().ostrelScreenSeen) goTo(host, lastInside.current)
        else goTo(host, 'ostrel')
      },
    },
    ostrel: {
      current: book.ostrel,
      onSet: (text: string) => {
        patch({ ostrel: text, ostrelScreenSeen: true })
        goTo(host, ostrelReturn.current)
      },
      onSkip: () => {
        patch({ ostrelScreenSeen: true })
        goTo(host, ostrelReturn.current)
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
        setFocusLink(false)
        goTo(host, 'mood')
      },
    },
    mood: {
      focusLink,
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
      onTypeInNote: typeInNote,
      onSettleTyping: store.settle,
      onDeleteNote: (id: string) => edit((current) => edits.deleteNote(current, id)),
      onChangeCast: (id: string, fields: Partial<CastMember>) => edit((current) => edits.updateCastMember(current, id, fields)),
      onChangePlace: (id: string, fields: Partial<Place>) => edit((current) => edits.updatePlace(current, id, fields)),
      onChangeParagraph: (paragraph: string) => edit((current) => edits.changeStory(current, { paragraph })),
      onAddImage: addImage,
      // The new card's note is made and unfolded; the screen scrolls to it.
      onAddCard: (kind: CardNoteKind) => {
        const added = edits.addCardWithNote(store.get(), kind)
        replaceBook(added.book)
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
        ostrelReturn.current = 'board'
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
        setFocusLink(link === true)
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
        if (request.to === 'back') return goTo(host, focusReturn.current)
        if (request.to === 'cast') {
          if (request.id !== undefined) patch({ selectedCastId: request.id })
          return goTo(host, 'cast')
        }
        setFocusLink(request.link === true)
        goTo(host, 'mood')
      },
    },
  }

  // The screen table, each screen given screenProps.<screen>.
  const renderScreen = () => {
    switch (screen) {
      case 'start':
        return <StartDesk key={startFormKey} {...screenProps.start} />
      case 'fresh':
        return <Cover {...screenProps.cover} />
      case 'ostrel':
        return <OstrelScreen {...screenProps.ostrel} />
      case 'story':
        return <StoryPages {...screenProps.story} />
      case 'cast':
        return <CastPage {...screenProps.cast} />
      case 'world':
        return <WorldPage {...screenProps.world} />
      case 'mood':
        return <MoodBoard {...screenProps.mood} />
      case 'notes':
        return <NotesScreen {...screenProps.notes} />
      case 'board':
        return <Board {...screenProps.board} />
      case 'focus':
        return <FocusWindow {...screenProps.focus} />
      default:
        return null
    }
  }

  // In place of a screen that fails: the open binder with its tabs (the
  // current one marked on the notebook's own screens), or, where there is no
  // binder, the top bar alone; from the focus card, the way back.
  const trouble = () => {
    if (screen === 'start' || screen === 'ostrel') return <ScreenTrouble />
    if (screen === 'focus') {
      return (
        <ScreenTrouble
          actions={
            <TopBarButton label={uiStrings.ui.focusWindow.expand} onClick={() => goTo(host, focusReturn.current)}>
              <OpenBookIcon />
            </TopBarButton>
          }
        />
      )
    }
    const page = isInsideScreen(screen) ? insideScreens.indexOf(screen) + 1 : 0
    return <ScreenTrouble binder={{ page, onTab, builtPages }} />
  }

  return (
    <>
      <PlacesContext.Provider value={places}>
        <ScreenBoundary key={`${screen}:${openings}`} fallback={trouble()}>
          {renderScreen()}
        </ScreenBoundary>
      </PlacesContext.Provider>
      {showWorkOpen && (
        <ShowWorkDialog
          onMake={(full) =>
            void makeRecordOfWork(
              {
                inShell: inNativeShell(),
                closeShowWork: () => setShowWorkOpen(false),
                bookPath: () => link.path(),
                book: () => store.get(),
                flush: () => link.flush(),
                say: (text, kind) => link.say(text, kind),
                loadShowYourWork,
                recordTools: { saveDialog: async () => (await latestHost.current.dialogs()).save },
              },
              full,
            )
          }
          onClose={() => setShowWorkOpen(false)}
        />
      )}
      {opening && screen !== 'start' && <OpeningNote />}
      {file.notice && <Notice message={file.notice.text} kind={file.notice.kind} onDismiss={file.dismissNotice} />}
      {feedbackOpen && <FeedbackDialog onClose={() => setFeedbackOpen(false)} />}
    </>
  )
}
