// Start-up script of the main window, run before the page's own scripts.
// It gives the page window.__VELLOQUINE__: invoke a command or one of the
// shell's services and await its JSON answer, and listen to the shell's
// events. It also hands qualifying link clicks to the system's opener.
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
