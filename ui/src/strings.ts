// Every text the page shows, in one table, with the few settings that travel
// with the texts. Texts are read by their key paths (uiStrings.ui.start.topStatus);
// placeholders are written {name} and filled by fillTemplate.

function userAgent(): string {
  return typeof navigator === 'undefined' ? '' : navigator.userAgent ?? ''
}

// True on a platform with Ctrl and Alt keys (Windows and Linux); it also gates
// the Ctrl shortcuts.
export function isWindowsFor(ua: string): boolean {
  return ua.includes('Windows') || ua.includes('Linux')
}

// The name of the key held with Shift to move blocks and cards in notes.
export function modifierLabelFor(ua: string): 'Alt' | 'Option' {
  return ua.includes('Mac') && !isWindowsFor(ua) ? 'Option' : 'Alt'
}

export const isWindows: boolean = isWindowsFor(userAgent())
export const modifierLabel: 'Alt' | 'Option' = modifierLabelFor(userAgent())

function withModifier(text: string): string {
  return text.replace('{modifier}', modifierLabel)
}

// A part of a built-in outline: its title, its guiding question and, for
// some, the parts under it.
export type OutlinePart =
  | readonly [title: string, hint: string]
  | readonly [title: string, hint: string, children: readonly OutlinePart[]]

export interface BuiltInOutline {
  readonly name: string
  readonly count: string
  readonly parts: readonly OutlinePart[]
}

const builtInOutlines = [
  {
    name: 'Three acts',
    count: '3 acts',
    parts: [
      [
        'Act one: the setup',
        'Who are we with, what’s normal for them, and what do they want?',
        [
          ['The inciting incident', 'What happens that they can’t ignore?'],
          ['End of act one: no going back', 'What do they choose that pulls them into the story?'],
        ],
      ],
      [
        'Act two: the trouble',
        'What do they try, and what gets in the way?',
        [
          ['The midpoint', 'What changes everything halfway through?'],
          ['End of act two: the lowest point', 'When does it all seem lost?'],
        ],
      ],
      [
        'Act three: the ending',
        'How does it all come to a head?',
        [
          ['The climax', 'What is the final confrontation?'],
          ['The resolution', 'What is the new normal, and what did it cost?'],
        ],
      ],
    ],
  },
  {
    name: 'Hero’s journey',
    count: '12 stages',
    parts: [
      [
        'Act one: departure',
        'What world do they leave, and why?',
        [
          ['The ordinary world', 'Where do they start?'],
          ['The call to adventure', 'What asks them to leave it?'],
          ['Refusing the call', 'Why do they say no?'],
          ['Meeting the mentor', 'Who helps them, or warns them?'],
          ['Crossing the threshold', 'What is the point of no return?'],
        ],
      ],
      [
        'Act two: initiation',
        'What do they face in the new world?',
        [
          ['Tests, allies, enemies', 'Who is with them, and who is against them?'],
          ['The inmost cave', 'What are they heading into, and how do they prepare?'],
          ['The ordeal', 'What is the worst they face?'],
          ['The reward', 'What do they win, or learn?'],
        ],
      ],
      [
        'Act three: the return',
        'What do they bring back?',
        [
          ['The road back', 'What follows them home?'],
          ['The resurrection', 'What is the final test, and who are they after it?'],
          ['Return with the elixir', 'What do they bring home, and how are they changed?'],
        ],
      ],
    ],
  },
  {
    name: 'Seven points',
    count: '7 points',
    parts: [
      ['The hook', 'Where do they start? Often the opposite of the end.'],
      ['Plot turn 1', 'What sets the story moving?'],
      ['Pinch 1', 'Where does the trouble press in?'],
      ['The midpoint', 'When do they stop reacting and start acting?'],
      ['Pinch 2', 'What goes wrong?'],
      ['Plot turn 2', 'What is the last piece they need?'],
      ['The resolution', 'How does it end?'],
    ],
  },
  {
    name: 'Chapter by chapter',
    count: 'Add as you go',
    parts: [
      ['Chapter 1', 'What happens, and what changes?'],
      ['Chapter 2', 'What happens, and what changes?'],
      ['Chapter 3', 'What happens, and what changes?'],
    ],
  },
] as const satisfies readonly BuiltInOutline[]

export const uiStrings = {
  ui: {
    appName: 'VELLOQUINE',
    company: {
      name: 'QUORVANE',
    },
    focusWindow: {
      keepOnTop: 'Keep on top of other windows',
      notOnTop: 'Not kept on top',
      collapse: 'Show less',
      uncollapse: 'Show everything',
      expand: 'Back to the full Notebook',
      cast: 'CAST',
      castHint: 'Tap someone to open their page',
      moodCount: '{n} of {total}',
      noPictures: 'Add pictures on the Mood Board',
      openMood: 'Open the Mood Board',
    },
    focus: {
      title: 'FOCUS TIMER',
      done: 'Done',
      focus: 'FOCUS',
      break: 'BREAK',
      start: 'Start',
      pause: 'Pause',
      startOver: 'Start over',
      change: 'Change the timer',
      timeLeft: '{time} left. Change the timer',
      rounds: '{n} of 4 rounds before the long break',
      ownFocus: 'FOCUS',
      ownBreak: 'BREAK',
      minutes: 'MIN',
      noBreak: '{focus} on · no break',
      standard: {
        short: '20 MIN',
      },
      modes: {
        pomodoro: { name: 'POMODORO', lengths: '25 on · 5 off', short: 'POMODORO' },
        ninety: { name: '90 / 20', lengths: '90 on · 20 off', short: '90/20' },
        own: { name: 'MY OWN', lengths: '{focus} on · {break} off', short: '' },
      },
    },
    feedback: {
      // Where feedback goes: shown in the dialog and handed to the mail program.
      address: 'feedback@quorvane.example',
      title: 'Send Feedback',
      body: 'Found a bug, or have an idea? Write to us at',
      copy: 'Copy address',
      copied: 'Copied',
      openMail: 'Open in email app',
      close: 'Close',
    },
    places: {
      label: 'Places in this book',
      notebook: 'Notebook',
      board: 'Board',
      focus: 'Focus',
      openNotebook: 'Open Notebook',
    },
    topBar: {
      choosingOstrel: 'New Notebook',
    },
    // Shown in place of a screen that could not be drawn.
    screenTrouble: 'This page couldn’t be shown.',
    edit: {
      hint: 'Double-click to edit',
      author: 'Author',
      authorEmpty: 'YOUR NAME',
      wip: 'WIP number',
    },
    newNotebook: {
      wipLabel: 'WIP · NO. {number}',
      defaultTitle: 'WIP No. {number}',
      rename: 'Rename Notebook',
      open: 'Open the Notebook',
    },
    ostrel: {
      skip: 'Skip for now',
      set: 'Set my ostrel',
      ownPlaceholder: 'Your words…',
      tooLong: '{count} words. Keep it to 8 or fewer.',
    },
    files: {
      bookKind: 'VELLOQUINE book',
      dismiss: 'Dismiss',
      saved: 'Saved',
      pictureTrouble: 'Couldn’t open that picture. Try another, or save a copy to your computer first.',
      // While pictures just added are read; {done} counts those read so far.
      readingPictures: 'Reading {done} of {total} pictures…',
      readingPicture: 'Reading the picture…',
      openingBook: 'Opening the notebook…',
      // After the page stopped and was started again, with and without a
      // book open at the time.
      bookReopened: 'VELLOQUINE had to reopen the notebook. What you typed in the last moments before may not have been saved.',
      pageRestarted: 'VELLOQUINE had to start the window again. What you typed in the last moments before may not have been saved.',
    },
    workRecord: {
      fileName: '{title} · Record of Work · {date}',
      kind: 'PDF',
      saved: 'Saved and opened your Record of Work',
      noBook: 'Open a notebook first, then choose Show Your Work again.',
      failed: 'Couldn’t make the Record of Work: {error}',
      dialog: {
        title: 'Show your work',
        body: 'A PDF record of when and how this book was worked on, made from the sealed record inside its file. It never includes your words.',
        summary: 'Summary',
        summaryNote: 'The dates, a calendar of the days you worked, milestones, and whether the record is intact.',
        full: 'Full record',
        fullNote: 'The summary, then a day-by-day log: when you worked, how many sittings and saves, roughly how much was typed, pasted and cut, and which sections.',
        make: 'Make PDF',
        cancel: 'Cancel',
      },
      pdf: {
        brand: 'VELLOQUINE',
        title: 'Record of Work',
        fullTitle: 'Record of Work · Full',
        byAuthor: 'by {author}',
        intro: 'A record of when and how this book was worked on in VELLOQUINE. It shows days, times and rough amounts, never the words. VELLOQUINE writes it into the book’s own file as the work happens, sealing each entry to the last, so it can’t be quietly changed later.',
        recordSince: 'This book was started before VELLOQUINE kept a record. The record begins on {date}.',
        started: 'STARTED',
        lastWorked: 'LAST WORKED ON',
        daysWorked: 'DAYS WORKED',
        sessions: 'WRITING SESSIONS',
        saves: 'SAVES',
        typed: 'WORDS TYPED',
        pasted: 'WORDS PASTED',
        cut: 'WORDS CUT',
        pastedSince: 'counted since {date}',
        notCounted: 'not counted yet',
        notCountedNote: 'counted from the next save on',
        atOnce: '{n} at once',
        rearranging: 'rearranging',
        aboutWords: 'about {n} words',
        check: 'THE RECORD',
        intact: 'Intact',
        intactNote: 'Every entry in this book’s sealed record checks out. Nothing has been changed or removed since it was written.',
        broken: 'Altered',
        brokenNote: 'Part of this book’s sealed record no longer checks out, from entry {n} on. The work recorded before that point is still sound.',
        recordId: 'RECORD ID',
        recordIdNote: 'Taken from the book’s file on {date}. The same book shows this ID until it’s worked on again.',
        calendar: 'WHEN THE WORK HAPPENED',
        calendarNote: 'Each day worked is shaded. Darker days saw more work, compared with the writer’s other days.',
        less: 'Less',
        more: 'More',
        weekdays: ['S', 'M', 'T', 'W', 'T', 'F', 'S'],
        milestones: 'MILESTONES',
        milestone: {
          began: 'Record began',
          ostrel: 'Ostrel chosen',
          sentence: 'Story in a sentence',
          paragraph: 'Story in a paragraph',
          person: 'First person in the cast',
          place: 'First place in the world',
          picture: 'First mood picture',
          outline: 'Outline started',
          thoughts: 'First journal entry',
        },
        log: 'DAY BY DAY',
        logColumns: ['Date', 'When', 'Sittings', 'Saves', 'Typed', 'Pasted', 'Cut', 'Where'],
        sections: {
          story: 'Story',
          cast: 'Cast',
          world: 'World',
          mood: 'Mood',
          pictures: 'Pictures',
          ostrel: 'Ostrel',
          title: 'Title',
          synopsis: 'Synopsis',
          outline: 'Outline',
          questions: 'Open questions',
          thoughts: 'Thoughts',
          castNotes: 'Cast notes',
          worldNotes: 'World notes',
          notes: 'Notes',
        },
        about: 'About these numbers: words are estimated from characters (about six to a word). A save is a pause in typing; VELLOQUINE saves a moment after you stop, so many small saves is what typing by hand looks like. Sittings are saves less than half an hour apart. Pasted counts how much text was pasted in, never what it was or where it came from; writers paste from their own drafts and notes all the time, and the saves that follow show the work done on it. Times are this computer’s local time.',
        aboutNotYet: 'Pastes aren’t counted in this record yet: they’re counted from the next save on. Until then, a large addition in a single save is shown as “at once” rather than as typed.',
        aboutBefore: 'Pastes have been counted since {date}. Before that, a large addition in a single save is shown as “at once” rather than as typed.',
        nothingYet: 'No work recorded yet.',
        footer: 'Made {date} with VELLOQUINE {version} by QUORVANE.',
        pageOf: 'Page {n} of {total}',
      },
    },
    start: {
      topStatus: 'Your Notebooks',
      byline: '{app} by {company}',
      newEyebrow: 'START A NEW NOTEBOOK',
      titleLabel: 'WORKING TITLE',
      authorLabel: 'AUTHOR',
      authorPlaceholder: 'Your name',
      notebookLabel: 'NOTEBOOK',
      styles: [
        { id: 'notebook', name: 'Black' },
        { id: 'oxblood', name: 'Oxblood' },
        { id: 'claret', name: 'Claret' },
        { id: 'forest', name: 'Forest' },
      ],
      moreSoon: 'more soon',
      create: 'Create Notebook…',
      recentHeading: 'Pick up where you left off.',
      recentEmpty: "Your Notebooks will show up here once you've made one.",
      byAuthor: 'by {author}',
      opened: {
        today: 'opened today',
        yesterday: 'opened yesterday',
        days: 'opened {n} days ago',
        weeks: 'opened {n} weeks ago',
        longAgo: 'opened {date}',
      },
      openFile: 'Open a Notebook file…',
    },
    insidePages: {
      tabs: ['STORY', 'CAST', 'WORLD', 'MOOD', 'NOTES'],
      pageNames: ['Story', 'Cast', 'World', 'Mood', 'Notes'],
      tabNotBuilt: 'Not built yet',
    },
    story: {
      keepGoing: 'Keep going',
      toCast: 'Meet the cast',
      reopen: 'Click to change',
      nutshellEyebrow: 'IN A NUTSHELL',
      nutshellEmpty: 'Your synopsis will show up here as you write it.',
    },
    cast: {
      placeholders: {
        name: 'Name…',
        role: 'Who they are in the story',
        wantsMost: 'What they want most',
        internalConflict: 'What they struggle with inside',
        externalConflict: 'What stands in their way',
      },
      nameLabel: 'Name',
      roleLabel: 'Who they are',
      details: [
        { key: 'wantsMost', label: 'WANTS MORE THAN ANYTHING' },
        { key: 'internalConflict', label: 'INTERNAL CONFLICT' },
        { key: 'externalConflict', label: 'EXTERNAL CONFLICT' },
      ],
      addPhoto: 'Add a photo',
      changePhoto: 'Change photo',
      listEyebrow: '',
      boardNote: 'the first four appear on your Board',
      addSomeone: 'add someone',
      unnamed: 'Unnamed',
      emptyList: 'No one here yet. Add your first character.',
      footer: 'Empty slots are fine. A question mark is a character too.',
      toWorld: 'Build the world',
      menu: {
        more: 'More options for {name}',
        delete: 'Delete',
        confirmDelete: 'Deleting {name} here also removes them from Notes. Continue?',
        unnamed: 'this person',
        yes: 'Yes',
        no: 'No',
      },
    },
    world: {
      placeholders: {
        name: 'Name…',
        role: 'What happens here in the story',
        description: 'What it looks, sounds and feels like',
      },
      nameLabel: 'Name',
      roleLabel: 'ROLE IN STORY',
      descriptionLabel: 'DESCRIPTION',
      addPhoto: 'Add a picture',
      changePhoto: 'Change picture',
      listEyebrow: '',
      boardNote: 'the first four appear on your Board',
      add: 'add a place',
      unnamed: 'Unnamed',
      emptyList: 'No places yet. Add the first one.',
      footer: 'Real, invented, or somewhere in between.',
      next: 'Set the mood',
      menu: {
        more: 'More options for {name}',
        delete: 'Delete',
        confirmDelete: 'Deleting {name} here also removes it from Notes. Continue?',
        unnamed: 'this place',
        yes: 'Yes',
        no: 'No',
      },
    },
    mood: {
      eyebrow: 'MOOD BOARD',
      hint: 'Drop, paste or drag pictures in · drag to reorder · click to see one whole',
      add: 'Add pictures',
      dropHere: 'Drop to add',
      boardNote: 'the first five appear on your Board',
      picture: 'Picture {n}',
      view: 'See picture {n} whole',
      closeView: 'Close',
      menu: {
        more: 'More options for picture {n}',
        delete: 'Delete picture',
        confirmDelete: 'Delete it for good',
      },
      linkLabel: 'PLAYLIST LINK · ANY SERVICE',
      linkPlaceholder: 'paste a Spotify, Apple Music or YouTube link',
      linkInvalid: "That doesn't look like a link yet. It should start with https://",
      open: 'Open',
      cassetteOpen: 'Open playlist: {label}',
      cassetteNoLink: 'Add a playlist link below',
      mixNameLabel: 'MIX NAME',
      next: 'On to your notes',
      toBoard: 'See your Board',
    },
    notes: {
      // The notes screen orders its sections by its own list, not by this one.
      sections: {
        synopsis: 'Synopsis',
        outline: 'Outline',
        setting: 'Your World',
        characters: 'Your Cast',
        open_questions: 'Open questions',
        thoughts: 'Thoughts',
      },
      pagesLabel: 'Notes pages',
      pagesEyebrow: 'NOTES',
      placeholders: {
        synopsis: 'Keep going: expand on your story here…',
        outline: 'How does it begin? Where does it turn? How does it end?',
        open_questions: 'What don’t you know yet?',
        character: 'What else do you know about them?',
        place: 'What does it smell like? Who belongs here? What happened here?',
        thoughts: 'What’s on your mind today? New entry adds a toggle with today’s date.',
      },
      intro: {
        setting: 'Go deeper into your world. Changes here show on The World page too.',
        characters: 'Go deeper with your cast. Changes here show on the Cast page too.',
      },
      paragraphLabel: 'Your story in a paragraph',
      addPerson: 'Add someone',
      addPlace: 'Add a place',
      unnamed: 'Unnamed',
      cardFields: {
        name: 'Name',
        role: 'Who they are',
        wantsMost: 'Wants more than anything',
        internalConflict: 'Internal conflict',
        externalConflict: 'External conflict',
        roleInStory: 'Role in story',
        description: 'Description',
      },
      slashHint: 'Type / for headings, lists and toggles',
      toggleTitle: 'Toggle',
      newEntry: 'New entry · {date}',
      outline: {
        useTemplate: 'Use a template',
        createTemplate: 'Create a template',
        addsBelow: 'Adds below your outline. Nothing is replaced.',
        yours: 'Your templates',
        edit: 'Edit',
        editLabel: 'Edit {name}',
        delete: 'Delete',
        deleteLabel: 'Delete {name}',
        confirmDelete: 'Delete “{name}”?',
        yes: 'Yes',
        no: 'No',
        saved: 'Saved “{name}”. It’s under Use a template, in every book.',
        builtIn: builtInOutlines,
      },
      templateEditor: {
        title: 'Create a template',
        editTitle: 'Edit template',
        nameLabel: 'Name it',
        namePlaceholder: 'Name your template',
        nameMissing: 'Give it a name to save it.',
        fromOutline: 'Start from my outline',
        placeholder: 'A blank page. Write it the way you want an outline to start: headings, questions, lists, notes to yourself. Whatever you write here is what the template adds.',
        note: 'Saved with VELLOQUINE, so every book can use it.',
        discard: 'Discard',
        save: 'Save template',
        confirmDiscard: 'Throw this template away?',
        confirmDiscardEdit: 'Leave without saving your changes?',
        keepEditing: 'Keep editing',
      },
      dragBlock: withModifier('Drag to move. {modifier}-Shift-Up or Down moves it from the keyboard.'),
      dragToggle: withModifier(
        'Drag to reorder. {modifier}-Shift-Up or Down on the name moves it from the keyboard. The Cast and World pages follow.',
      ),
      toolbarLabel: 'Formatting',
      toolbar: {
        heading: 'Heading',
        bold: 'Bold',
        italic: 'Italic',
        highlight: 'Highlight',
        bullets: 'Bulleted list',
        checklist: 'Checklist',
        toggle: 'Toggle',
      },
      slash: {
        text: 'Text',
        heading: 'Heading',
        bullets: 'Bulleted list',
        checklist: 'Checklist',
        toggle: 'Toggle',
        noMatch: 'Nothing by that name',
        listLabel: 'Turn this line into',
      },
      menu: {
        more: 'More options for {title}',
        delete: 'Delete',
        confirmDeletePerson: 'Deleting entries from here also removes them from the Cast page. Continue?',
        confirmDeletePlace: 'Deleting entries from here also removes them from the World page. Continue?',
        yes: 'Yes',
        no: 'No',
      },
    },
    board: {
      unnamed: 'Unnamed',
      open: 'Open its page',
      addOstrel: 'Add a ostrel',
      changeOstrel: 'Change ostrel',
      byAuthor: 'BY {author}',
      rename: 'Rename Notebook',
      sentenceEmpty: 'Your story in a sentence goes here.',
      castLabel: 'THE CAST',
      worldLabel: 'THE WORLD',
      emptyPicture: 'Add a picture',
      openMood: 'Picture {n}: open the Mood Board',
      emptyPerson: 'Add someone',
      emptyPlace: 'Add a place',
      dragHint: 'Drag to reorder',
    },
  },
  newNotebook: {
    heading: 'Your novel starts here.',
    body: [
      'Welcome to VELLOQUINE, an offline writing companion and notebook made for creative focus. There’s no wrong way to use it. We like it for pre-writing and ongoing notes, character sheets, worldbuilding, and all the mood-setting stuff: playlists, art, ostrels. We’ve also thrown in a focus timer for those of us who get distracted and—ooh, what’s that over there? SHINY!',
    ],
  },
  ostrel: {
    eyebrow: 'BEFORE ANYTHING',
    heading: 'Choose a ostrel for this novel.',
    body: [
      { text: 'Your ostrel is ' },
      { text: 'a few words you keep at hand', italic: true },
      { text: ': something to come back to when doubt creeps in, so you can push through it and ' },
      { text: 'get the words onto the page', italic: true },
      { text: '. Pick one below, or write your own.' },
    ],
    presets: [
      'Can’t fix a blank page.',
      'Simplify.',
      'Don’t think, just write.',
      'Perfect is the enemy of good.',
      'We love hills.',
      'Process over pages.',
    ],
    writeYourOwnLabel: 'OR WRITE YOUR OWN. 8 WORDS OR FEWER',
    maxWords: 8,
  },
  story: {
    steps: [
      {
        label: 'IN A SENTENCE',
        hint: '',
        prompt: 'Sum up your story in a single sentence. Don’t overthink it; you can change it later.',
        placeholder: 'Your story in one sentence.',
      },
      {
        label: 'IN TWO SENTENCES',
        hint: 'Then grow it into two sentences.',
        prompt: 'Your sentence is already here. Grow it into two: what happens, and what does it cost?',
        placeholder: 'Your story in two sentences: what happens, and what it costs.',
      },
      {
        label: 'IN A PARAGRAPH',
        hint: 'Then grow it into a paragraph.',
        prompt: 'Now grow those two sentences into a paragraph. Give it a beginning, a middle, and an end, and don’t be afraid to spoil the ending.',
        placeholder: 'Your story in a paragraph, with a beginning, a middle and an end.',
      },
    ],
  },
  cast: {
    eyebrow: 'MEET THE CAST',
    prompt: 'If this were a film or show, who would you cast? Are there actors, musicians, or faces from old photos that remind you of your characters? Every writer has their own process for thinking through their vision. Experiment and see what works for you.',
    promptShort: 'If this were a film or show, who would you cast? Are there actors, musicians, or faces from old photos that remind you of your characters?',
  },
  world: {
    eyebrow: 'THE WORLD',
    prompt: 'Does your story take place on a dusty red planet? Or maybe it’s a haunted house, 1930s Amsterdam, or New York in 2098? Add, modify, delete—it’s your universe.',
  },
  mood: {
    prompt: 'Add images that capture the feel of your story: places, faces, colors, art.',
  },
  playlist: {
    label: '{title} MIX',
  },
} as const

export type UiStrings = typeof uiStrings
export type BinderStyleId = (typeof uiStrings.ui.start.styles)[number]['id']
