import type { CastMember } from '../../book/model'
import { uiStrings } from '../../strings'
import { type CardDetailProps, CardForm } from '../../widgets/cards/CardForm'

type Field = 'role' | 'wantsMost' | 'internalConflict' | 'externalConflict'

export type CastDetailProps = CardDetailProps<CastMember, Field> & { member: CastMember }

// One character in full: photo, name, who they are and the three questions.
export function CastDetail({ member, ...rest }: CastDetailProps) {
  const texts = uiStrings.ui.cast
  return (
    <CardForm
      card={member}
      heading={{ eyebrow: uiStrings.cast.eyebrow, prompt: uiStrings.cast.promptShort }}
      labels={texts}
      beside={[{ key: 'role', label: texts.roleLabel }]}
      questions={texts.details}
      ruled
      {...rest}
    />
  )
}
