import type { CastMember } from '../../book/model'
import { uiStrings } from '../../strings'
import { type CardPageProps, CardPages } from '../../widgets/cards/CardPages'
import { CastDetail } from './CastDetail'

export type CastPageProps = CardPageProps<CastMember> & { cast: CastMember[] }

// Tab 2: the selected character on the left, every character on the right.
export function CastPage({ cast, onChange, ...rest }: CastPageProps) {
  return (
    <CardPages
      {...rest}
      page={2}
      back={{ label: uiStrings.ui.insidePages.pageNames[0], tab: 1 }}
      next={uiStrings.ui.cast.toWorld}
      eyebrow={uiStrings.cast.eyebrow}
      prompt={uiStrings.cast.prompt}
      labels={uiStrings.ui.cast}
      items={cast}
      onChange={onChange}
      detail={(member, image, onPickImage) => (
        <CastDetail
          key={member.id}
          member={member}
          example={uiStrings.ui.cast.placeholders}
          image={image}
          onChange={(patch) => onChange(member.id, patch)}
          onPickImage={onPickImage}
        />
      )}
    />
  )
}
