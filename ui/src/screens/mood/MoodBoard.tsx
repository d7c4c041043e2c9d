import type { MoodPicture, Playlist } from '../../book/model'
import { uiStrings } from '../../strings'
import { InsidePages } from '../../widgets/InsidePages'
import { MixPanel } from './MixPanel'
import { PictureGrid } from './PictureGrid'
import './mood.css'

export type MoodBoardProps = {
  focusLink: boolean
  title: string
  mood: MoodPicture[]
  playlist: Playlist
  images: Record<string, string>
  onAddPictures: (dataUrls: string[]) => void
  onMove: (from: number, to: number) => void
  onDelete: (id: string) => void
  onPlaylist: (patch: Partial<Playlist>) => void
  onTab: (page: number) => void
  builtPages: readonly number[]
  onDone: () => void
}

// Tab 4: the invitation on the left page, the pictures and the mix on the right.
export function MoodBoard(props: MoodBoardProps) {
  return (
    <InsidePages
      page={4}
      onTab={props.onTab}
      builtPages={props.builtPages}
      back={{ label: uiStrings.ui.insidePages.pageNames[2], onClick: () => props.onTab(3) }}
      next={{ label: uiStrings.ui.mood.next, onClick: props.onDone }}
      left={
        <>
          <p className="eyebrow">{uiStrings.ui.mood.eyebrow}</p>
          <h2 className="cast-prompt">{uiStrings.mood.prompt}</h2>
        </>
      }
      right={
        <>
          <PictureGrid
            mood={props.mood}
            images={props.images}
            onAdd={props.onAddPictures}
            onMove={props.onMove}
            onDelete={props.onDelete}
          />
          <MixPanel title={props.title} playlist={props.playlist} onPlaylist={props.onPlaylist} focusLink={props.focusLink} />
        </>
      }
    />
  )
}
