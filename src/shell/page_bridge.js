// Start-up script of the main window, run before the page's own scripts.
// It gives the page window.__VELLOQUINE__: invoke a command or one of the
// shell's services and await its JSON answer, and listen to the shell's
// events. It also hands qualifying link clicks to the system's opener, and
// brings files dragged in from other programs to the page's drops.
(() => {
  'use strict'
  const channel = window.webkit.messageHandlers.velloquine
  const handlers = new Map() // event → Map(id → handler)
  let nextId = 1

  const send = (message) =>
    channel.postMessage(JSON.stringify(message)).then((text) => {
      const answer = JSON.parse(text)
      if ('err' in answer) throw answer.err
      return answer.ok
    })

  const invoke = (cmd, args = {}) => send({ cmd, args })

  const listen = async (event, handler) => {
    const id = nextId++
    if (!handlers.has(event)) handlers.set(event, new Map())
    handlers.get(event).set(id, handler)
    await invoke('plugin:event|listen', { event, id })
    return () => {
      const forEvent = handlers.get(event)
      if (forEvent && forEvent.delete(id)) invoke('plugin:event|unlisten', { event, id }).catch(() => {})
    }
  }

  const deliver = (event, payload) => {
    const forEvent = handlers.get(event)
    if (!forEvent) return
    for (const handler of [...forEvent.values()]) {
      try {
        handler(payload)
      } catch (error) {
        console.error(error)
      }
    }
  }

  Object.defineProperty(window, '__VELLOQUINE__', {
    value: Object.freeze({ invoke, listen }),
    enumerable: false,
    configurable: false,
    writable: false,
  })
  Object.defineProperty(window, '__VELLOQUINE_DELIVER__', {
    value: deliver,
    enumerable: false,
    configurable: false,
    writable: false,
  })

  // Keys. The shell asks how many key events the page has taken while it
  // waits, on a close request, for its marker key to come back through the
  // page: a count still growing means the page is still working through the
  // keys typed before the close. The marker itself (no symbol, with Ctrl,
  // Alt, Shift and Meta held: no keyboard sends it) goes past the page's
  // listeners, so that nothing in the page takes it.
  let keysSeen = 0
  const onKey = (event) => {
    keysSeen++
    if (event.key === 'Unidentified' && event.ctrlKey && event.altKey && event.shiftKey && event.metaKey) {
      event.stopImmediatePropagation()
    }
  }
  window.addEventListener('keydown', onKey, true)
  window.addEventListener('keyup', onKey, true)
  Object.defineProperty(window, '__VELLOQUINE_KEYS_SEEN__', {
    value: () => keysSeen,
    enumerable: false,
    configurable: false,
    writable: false,
  })

  // Files dragged in from other programs. The web engine gives the page no
  // files of such a drag: it shows it as a link. The shell, which sees the
  // drag itself, says as it comes over the window how many local files it
  // carries; while they are over the page, its drag events show the drag as
  // one of files, and its drop is held back from the page until the shell
  // has handed over the dropped pictures, then made again with them as
  // files, where it was dropped.
  const drops = window.webkit.messageHandlers.velloquineDrops
  let filesDragged = false
  Object.defineProperty(window, '__VELLOQUINE_FILE_DRAG__', {
    value: (count) => {
      filesDragged = count > 0
    },
    enumerable: false,
    configurable: false,
    writable: false,
  })

  // A picture whose bytes do not come through is handed over empty, so
  // that the page says it could not open it.
  const droppedPictures = async () => {
    const pictures = JSON.parse(await drops.postMessage('take'))
    return Promise.all(
      pictures.map(async ({ name, type, data }) => {
        const bytes = await fetch(`data:${type};base64,${data}`)
          .then((response) => response.blob())
          .catch(() => new Blob([]))
        return new File([bytes], name, { type })
      }),
    )
  }

  const showFiles = (event) => {
    if (!filesDragged || !event.isTrusted || !event.dataTransfer) return
    const types = ['Files', ...event.dataTransfer.types]
    Object.defineProperty(event.dataTransfer, 'types', { value: Object.freeze(types), configurable: true })
  }
  for (const type of ['dragenter', 'dragover', 'dragleave']) window.addEventListener(type, showFiles, true)
  // A drag the page starts itself (a card reordered) carries no files.
  window.addEventListener(
    'dragstart',
    () => {
      filesDragged = false
    },
    true,
  )

  window.addEventListener(
    'drop',
    (event) => {
      if (!filesDragged || !event.isTrusted) return
      filesDragged = false
      // Nor does the engine do anything of its own with the drop (a link
      // put into a note, say).
      event.preventDefault()
      event.stopImmediatePropagation()
      const { target, clientX, clientY, screenX, screenY, ctrlKey, shiftKey, altKey, metaKey } = event
      droppedPictures()
        .catch(() => [])
        .then((files) => {
          const dataTransfer = new DataTransfer()
          for (const file of files) dataTransfer.items.add(file)
          const at = target instanceof Node && target.isConnected ? target : document.elementFromPoint(clientX, clientY)
          const init = { bubbles: true, cancelable: true, composed: true, clientX, clientY, screenX, screenY }
          at?.dispatchEvent(new DragEvent('drop', { ...init, ctrlKey, shiftKey, altKey, metaKey, dataTransfer }))
        })
    },
    true,
  )

  // Links: opened by the system when they ask for a new window (or Ctrl or
  // Shift is held) and use one of the schemes the opener accepts.
  const schemes = ['http:', 'https:', 'mailto:', 'tel:']
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return
    const anchor = event.target instanceof Element ? event.target.closest('a') : null
    if (!anchor || !anchor.href) return
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return
    let url
    try {
      url = new URL(anchor.href, window.location.href)
    } catch {
      return
    }
    if (!schemes.includes(url.protocol)) return
    event.preventDefault()
    invoke('plugin:opener|open_url', { url: url.href }).catch(() => {})
  })
})()
