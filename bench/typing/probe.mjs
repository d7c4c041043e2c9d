// Where a key's time goes, per field: the same book and fields as run.mjs,
// keys typed GAP ms apart (default 150, so that no queue builds and each
// key's own cost shows), each key split into its stages on the wall clock.
//   node bench/typing/probe.mjs [GAP] [FIELDS] [--drawing machine|cpu|compositing]
// The web view draws as the program chooses on the machine unless
// --drawing says otherwise; the mode it drew in is printed.

import { drawingUsed, takeDrawing } from '../drawing.mjs'
import { median } from '../report.mjs'
import { enterStory, programWithBook, typedText } from './session.mjs'

const args = process.argv.slice(2)
const drawing = takeDrawing(args)
const gap = Number(args[0] ?? 150)
const fields = (args[1] ?? 'story,card,note').split(',')

const { app, home, x, until } = await programWithBook(drawing)
console.log(`drawing: ${await drawingUsed(app, drawing)}`)

// Per key on the page: keydown, input, the input's handlers done, the end
// of its task (a message posted from it), the animation frame, the frame
// drawn in the page; and the forced layouts (reads of sizes) made in the
// key's task, and the editor's dispatches.
const pageProbe = `
  const wall = () => performance.timeOrigin + performance.now()
  const keys = (window.__probe = [])
  let current = null
  let forced = 0
  const wrap = (proto, name) => {
    const own = Object.getOwnPropertyDescriptor(proto, name)
    if (!own) return
    if (own.get) Object.defineProperty(proto, name, { ...own, get() { const t = performance.now(); try { return own.get.call(this) } finally { forced += performance.now() - t } } })
    else Object.defineProperty(proto, name, { ...own, value: function (...a) { const t = performance.now(); try { return own.value.apply(this, a) } finally { forced += performance.now() - t } } })
  }
  if (!window.__wrapped) {
    window.__wrapped = true
    for (const name of ['scrollHeight', 'scrollTop', 'clientHeight', 'getBoundingClientRect', 'getClientRects']) wrap(Element.prototype, name)
    for (const name of ['offsetHeight', 'offsetTop', 'offsetParent']) wrap(HTMLElement.prototype, name)
    wrap(window, 'getComputedStyle')
  }
  const editorDom = document.querySelector('.ProseMirror')
  const editor = editorDom && editorDom.editor
  if (editor && !editor.view.__probed) {
    const view = editor.view
    view.__probed = true
    const dispatch = view.dispatch.bind(view)
    view.dispatch = (tr) => { const t = performance.now(); try { return dispatch(tr) } finally { if (current) current.dispatch += performance.now() - t } }
  }
  const channel = new MessageChannel()
  let waiting = []
  channel.port1.onmessage = (event) => {
    const at = wall()
    if (event.data === 'drawn') { for (const key of waiting) key.drawn = at; waiting = [] }
    else if (keys[event.data]) { keys[event.data].done = at; keys[event.data].forced = forced }
  }
  window.addEventListener('keydown', () => {
    current = { down: wall(), dispatch: 0 }
    forced = 0
    keys.push(current)
  }, { capture: true })
  window.addEventListener('input', () => {
    const key = keys[keys.length - 1]
    if (!key || key.input) return
    key.input = wall()
    channel.port2.postMessage(keys.length - 1)
    requestAnimationFrame(() => {
      key.frame = wall()
      waiting.push(key)
      channel.port2.postMessage('drawn')
    })
  }, { capture: true })
  window.addEventListener('input', () => {
    const key = keys[keys.length - 1]
    if (key && !key.handled) key.handled = wall()
  })
  const at = (name) => () => { const key = keys[keys.length - 1]; if (key && key[name] === undefined) key[name] = wall() }
  window.addEventListener('keydown', at('downEnd'))
  window.addEventListener('keypress', at('press'), { capture: true })
  window.addEventListener('beforeinput', at('before'), { capture: true })
  window.addEventListener('beforeinput', at('beforeEnd'))
  if (editor && !editor.__probed) {
    editor.__probed = true
    const view = editor.view
    const updateState = view.updateState.bind(view)
    view.updateState = (s) => { const t = performance.now(); try { return updateState(s) } finally { if (current) current.updateState = (current.updateState ?? 0) + performance.now() - t } }
    const emit = editor.emit.bind(editor)
    editor.emit = (name, ...a) => { const t = performance.now(); try { return emit(name, ...a) } finally { if (current) current['emit ' + name] = (current['emit ' + name] ?? 0) + performance.now() - t } }
  }
`

try {
  const place = await enterStory(app, x, until)
  for (const field of fields) {
    await place(field)
    await app.run(pageProbe)
    await app.invoke('plugin:test|frame_log', { start: true })
    const count = 40
    x('type', '--delay', String(gap), typedText().slice(0, count))
    await until('the keys', () => app.run(`return window.__probe.length >= ${count} && window.__probe.every((key) => key.drawn)`), 300).catch(() => {})
    await new Promise((done) => setTimeout(done, 500))
    const native = await app.invoke('plugin:test|frame_log')
    const page = await app.run('return window.__probe')
    const mean = (a, b) => {
      const values = page.filter((key) => key[a] !== undefined && key[b] !== undefined).map((key) => key[b] - key[a])
      return values.length ? (values.reduce((x, y) => x + y, 0) / values.length).toFixed(2) : '-'
    }
    console.log('  means: keydown→downEnd', mean('down', 'downEnd'), 'downEnd→press', mean('downEnd', 'press'), 'press→before', mean('press', 'before'), 'before→beforeEnd', mean('before', 'beforeEnd'), 'beforeEnd→input', mean('beforeEnd', 'input'), 'input→handled', mean('input', 'handled'), 'input→frame', mean('input', 'frame'), 'frame→drawn', mean('frame', 'drawn'))
    const sum = (name) => (page.reduce((x, key) => x + (key[name] ?? 0), 0) / page.length).toFixed(2)
    console.log('  means: dispatch', sum('dispatch'), 'updateState', sum('updateState'), 'emit transaction', sum('emit transaction'), 'emit update', sum('emit update'), 'forced', sum('forced'))
    const stages = { 'X→window': [], 'window→keydown': [], 'keydown→input': [], 'input→handled': [], 'handled→task end': [], 'forced layout': [], dispatch: [], 'task end→frame cb': [], 'frame cb→drawn in page': [], 'drawn→window frame end': [], 'frames a key': [], total: [] }
    page.forEach((key, i) => {
      const n = native.keys[i]
      if (!n || !key.drawn) return
      const frame = native.frames.find((f) => f.start >= key.drawn)
      stages['X→window'].push(n.reached - n.pressed)
      stages['window→keydown'].push(key.down - n.reached)
      stages['keydown→input'].push(key.input - key.down)
      stages['input→handled'].push(key.handled - key.input)
      stages['handled→task end'].push(key.done - key.handled)
      stages['forced layout'].push(key.forced)
      stages.dispatch.push(key.dispatch)
      stages['task end→frame cb'].push(key.frame - key.done)
      stages['frame cb→drawn in page'].push(key.drawn - key.frame)
      if (frame) stages['drawn→window frame end'].push(frame.end - key.drawn)
      const next = native.keys[i + 1]?.pressed ?? Infinity
      stages['frames a key'].push(native.frames.filter((f) => f.start >= n.pressed && f.start < next).length)
      if (frame) stages.total.push(frame.end - n.pressed)
    })
    const areas = new Map()
    // Each rectangle of an area on its own: the web view paints them apart,
    // and the bounds of a key's line and the scroll bar's strip are the page.
    for (const d of native.damage.flatMap((area) => area.parts ?? [area])) { const k = `${d.width}x${d.height}@${d.x},${d.y}`; areas.set(k, (areas.get(k) ?? 0) + 1) }
    console.log('  damage rectangles', JSON.stringify([...areas].sort((a, b) => b[1] - a[1]).slice(0, 8)))
    console.log(`${field} (${page.length} keys, ${gap} ms apart), medians:`)
    for (const [name, values] of Object.entries(stages)) console.log(`  ${name.padEnd(24)} ${values.length ? median(values).toFixed(1) : '-'}`)
  }
} finally {
  await app.close()
  home.remove()
}
