// On X, a middle click pastes the primary selection, the text last selected
// anywhere, not the clipboard. The web engine still dispatches that paste's
// event with the clipboard's data, just after the click; what it then puts
// into the field, and announces in the field's input events, is the
// selection's text. So a paste event that follows a middle click, with no
// key or other button in between, carries nothing that lands.

let middleClickAt = -Infinity
let listening = false

// Any press of a key or of another button starts another gesture.
function otherInput(): void {
  middleClickAt = -Infinity
}

function onMouseUp(event: MouseEvent): void {
  if (event.button === 1) middleClickAt = event.timeStamp
  else otherInput()
}

export function watchSelectionPastes(): void {
  if (listening) return
  listening = true
  window.addEventListener('mouseup', onMouseUp, true)
  for (const type of ['keydown', 'contextmenu', 'dragstart'] as const) window.addEventListener(type, otherInput, true)
  window.addEventListener('mousedown', (event) => event.button !== 1 && otherInput(), true)
}

// How long after its click the engine may still be on its way to the paste.
const pasteFollowsClickMs = 2000

// Whether a paste event is the engine's paste of the primary selection.
export function isSelectionPaste(event: Event): boolean {
  return event.timeStamp - middleClickAt < pasteFollowsClickMs
}
