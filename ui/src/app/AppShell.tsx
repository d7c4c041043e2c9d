// The page's root: the one open book and its book file, the screen that
// shows, the flows that make, open and close notebooks, the native menu and
// the Ctrl shortcuts, and the theme. What each screen is given is in
// screenProps; what the end-to-end tests read is in testHooks.
import { useEffect, useLayoutEffect, useState, useSyncExternalStore } from 'react'

import { createBookStore } from '../book/bookStore'
import { bookCommands } from '../book/commands'
import { newBook } from '../book/model'
import { onImportFailure, useImageUrls } from '../book/pictures'
import { prefs } from '../book/prefs'
import { useBookFile } from '../book/useBookFile'
import { loadShowYourWork, makeRecordOfWork } from '../record/makeRecordOfWork'
import { ShowWorkDialog } from '../record/ShowWorkDialog'
import { Board } from '../screens/board/Board'
import { CastPage } from '../screens/cast/CastPage'
import { Cover } from '../screens/cover/Cover'
import { FocusWindow } from '../screens/focus/FocusWindow'
import { enterFocusWindow, leaveFocusWindow } from '../screens/focus/focusWindow'
import { MoodBoard } from '../screens/mood/MoodBoard'
import { NotesScreen, preloadNoteEditing } from '../screens/notes/NotesScreen'
import { OstrelScreen } from '../screens/ostrel/OstrelScreen'
import { OpeningNote } from '../screens/start/OpeningNote'
import { StartDesk } from '../screens/start/StartDesk'
import { StoryPages } from '../screens/story/StoryPages'
import { WorldPage } from '../screens/world/WorldPage'
import { inNativeShell, listen, listening, shellCall } from '../bridge'
import { isWindows, uiStrings } from '../strings'
import { FeedbackDialog } from '../widgets/FeedbackDialog'
import { OpenBookIcon } from '../widgets/icons'
import { Notice } from '../widgets/Notice'
import { ScreenBoundary, ScreenTrouble } from '../widgets/ScreenBoundary'
import { PlacesContext, TopBarButton } from '../widgets/TopBar'
import { enterFocus, goTo, insideScreens, isInsideScreen, type ScreenId, startPage } from './flows'
import { handleMenu, type MenuHost, shortcutListener } from './menu'
import { placesState, type Returns, screenProps, tabsFor } from './screenProps'
import { keepSelectAllToText } from './selection'
import { createShellStore } from './shellStore'
import { pageDialogs, useTestHooks } from './testHooks'
import { applyTheme, syncNotebookMenu } from './theme'

export function AppShell() {
  // The open book, held once (see createBookStore).
  const [store] = useState(() => createBookStore(newBook(1)))
  const book = useSyncExternalStore(store.subscribe, store.get, store.get)
  // Raised whenever a created or opened book becomes the document: a screen
  // that failed is tried again for another book, even on the same screen.
  const openings = useSyncExternalStore(store.subscribe, store.openings, store.openings)
  useEffect(() => () => store.stop(), [store])
  const file = useBookFile(store)
  const { link } = file
  const images = useImageUrls(book.images)

  // The screen and the start desk's data, held once like the book, so that
  // flows that resume after an await and the menu and shortcut listeners
  // installed once read them as they are now.
  const [shell] = useState(createShellStore)
  const { screen, recent, wipNumber } = useSyncExternalStore(shell.subscribe, shell.get, shell.get)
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
  const [returns] = useState<Returns>(() => ({
    ostrel: { current: 'story' },
    lastInside: { current: 'story' },
    focus: { current: 'board' },
  }))

  // The flows' host, made once: everything it reads is current when read.
  const [host] = useState<MenuHost>(() => {
    // Leaving "focus" for any other screen restores the main window.
    const show = (next: ScreenId) => {
      if (shell.screen() === 'focus' && next !== 'focus') void leaveFocusWindow().catch(() => {})
      if (isInsideScreen(next)) returns.lastInside.current = next
      shell.setScreen(next)
    }
    return {
      get inShell() {
        return inNativeShell()
      },
      file: {
        create: (path, next) => link.create(path, next),
        openPath: (path) => link.openPath(path),
        close: () => link.close(),
      },
      commands: bookCommands,
      dialogs: () => pageDialogs()(),
      prefs,
      wipNumber: shell.wipNumber,
      show,
      setStartData: shell.setStartData,
      setOpening,
      freshStartForm: () => {
        setStartFormKey((key) => key + 1)
        setStartStyle('notebook')
      },
      screen: shell.screen,
      book: store.get,
      replaceBook: store.set,
      bookPath: () => link.path(),
      saveNow: () => link.saveNow(),
      say: (text, kind) => link.say(text, kind),
      openFeedback: () => setFeedbackOpen(true),
      openShowYourWork: () => setShowWorkOpen(true),
      reveal: (path) => shellCall('opener|reveal_item_in_dir', { path }),
    }
  })

  const places = placesState(screen, book.ostrelScreenSeen, {
    toNotebook: () => goTo(host, shell.screen() === 'board' ? 'notes' : returns.lastInside.current),
    toBoard: () => goTo(host, 'board'),
    toFocus: () =>
      void enterFocus({
        show: host.show,
        screen: shell.screen,
        setFocusReturn: (screen) => (returns.focus.current = screen),
        enterFocusWindow,
        holdPointer: setPointerHeld,
      }),
  })

  useEffect(() => {
    void startPage(host)
  }, [host])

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
    return listening(
      listen<string>('menu', (id) => {
        if (typeof id === 'string') void handleMenu(host, id)
      }),
    )
  }, [host])

  useEffect(() => {
    if (!inNativeShell() || !isWindows) return
    const onKey = shortcutListener((id) => void handleMenu(host, id))
    window.addEventListener('keydown', onKey, true)
    return () => window.removeEventListener('keydown', onKey, true)
  }, [host])

  // Ctrl+A selects within a text field or a note, never the whole page.
  useEffect(() => {
    window.addEventListener('keydown', keepSelectAllToText, true)
    return () => window.removeEventListener('keydown', keepSelectAllToText, true)
  }, [])

  useEffect(() => onImportFailure(() => link.say(uiStrings.ui.files.pictureTrouble, 'error')), [link])

  useTestHooks(store, file, screen)

  const props = screenProps(store, host, returns, {
    start: { wipNumber, recent, opening, pickStyle: setStartStyle },
    focusLink,
    setFocusLink,
    images,
  })

  // The screen table, each screen given props.<screen>.
  const renderScreen = () => {
    switch (screen) {
      case 'start':
        return <StartDesk key={startFormKey} {...props.start} />
      case 'fresh':
        return <Cover {...props.cover} />
      case 'ostrel':
        return <OstrelScreen {...props.ostrel} />
      case 'story':
        return <StoryPages {...props.story} />
      case 'cast':
        return <CastPage {...props.cast} />
      case 'world':
        return <WorldPage {...props.world} />
      case 'mood':
        return <MoodBoard {...props.mood} />
      case 'notes':
        return <NotesScreen {...props.notes} />
      case 'board':
        return <Board {...props.board} />
      case 'focus':
        return <FocusWindow {...props.focus} />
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
            <TopBarButton label={uiStrings.ui.focusWindow.expand} onClick={() => goTo(host, returns.focus.current)}>
              <OpenBookIcon />
            </TopBarButton>
          }
        />
      )
    }
    const page = isInsideScreen(screen) ? insideScreens.indexOf(screen) + 1 : 0
    return <ScreenTrouble binder={{ page, ...tabsFor(host, setFocusLink) }} />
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
                book: store.get,
                flush: () => link.flush(),
                say: (text, kind) => link.say(text, kind),
                loadShowYourWork,
                recordTools: { saveDialog: async () => (await host.dialogs()).save },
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
