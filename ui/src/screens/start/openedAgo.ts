// How long ago a recent notebook was opened, in words.
import { fillTemplate } from '../../book/model'
import { uiStrings } from '../../strings'

const dayMs = 86_400_000

export function openedAgo(openedAt: string, now: Date = new Date()): string {
  const texts = uiStrings.ui.start.opened
  const time = Date.parse(openedAt)
  if (Number.isNaN(time)) return ''
  const days = Math.floor((now.getTime() - time) / dayMs)
  if (days <= 0) return texts.today
  if (days === 1) return texts.yesterday
  if (days < 14) return fillTemplate(texts.days, { n: days })
  if (days < 42) return fillTemplate(texts.weeks, { n: Math.round(days / 7) })
  const date = new Date(time).toLocaleDateString(undefined, { month: 'long', day: 'numeric', year: 'numeric' })
  return fillTemplate(texts.longAgo, { date })
}
