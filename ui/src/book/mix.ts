// The mix: a playlist link under a name. The mood board, the Board and the
// focus card all speak of it through these.
import { defaultMixName, fillTemplate, type Playlist } from './model'
import { shownText } from './values'
import { inNativeShell, shellCall } from '../bridge'
import { uiStrings } from '../strings'

// "http://" or "https://" in any case, then something with a full stop in
// it: "https://x" is not a link yet, "https://x.y" is.
const linkPattern = /^https?:\/\/\S+\.\S/i

export function isValidLink(text: string): boolean {
  return linkPattern.test(text.trim())
}

// Opened by the system's default handler; when the shell cannot, by the
// page in a new browsing context that has no way back to it.
export async function openLink(url: string): Promise<void> {
  try {
    if (!inNativeShell()) throw new Error('no shell')
    await shellCall('opener|open_url', { url })
  } catch {
    window.open(url, '_blank', 'noopener')
  }
}

// A stored title or mix name that is not text counts as its text.
export function mixName(title: string, playlist: Playlist): string {
  return shownText(playlist.label).trim() || defaultMixName(shownText(title), uiStrings.playlist.label)
}

export function cassetteLabel(label: string, url: string): string {
  return isValidLink(url) ? fillTemplate(uiStrings.ui.mood.cassetteOpen, { label }) : uiStrings.ui.mood.cassetteNoLink
}
