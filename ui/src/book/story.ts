// The story told three times, each a little longer: the sentence is the head
// of the two sentences, and the two sentences the head of the paragraph.
// These functions keep the three in step when one of them changes.
import type { Story } from './model'
import { shownText } from './values'

export type StoryKey = 'sentence' | 'twoSentences' | 'paragraph'

// The steps in their fixed order; a step's number is its place here.
export const storyKeys: readonly StoryKey[] = ['sentence', 'twoSentences', 'paragraph']

// Anything that cuts a text into sentences the way Intl.Segmenter does.
export type SentenceSegmenter = { segment(text: string): Iterable<{ segment: string }> }

function platformSegmenter(): SentenceSegmenter | null {
  return typeof Intl !== 'undefined' && typeof Intl.Segmenter === 'function'
    ? new Intl.Segmenter('en', { granularity: 'sentence' })
    : null
}

const segmenter = platformSegmenter()

// Without a segmenter: a run of non-terminators, then either terminators
// with any closing quotes or brackets and the spaces after them, or the end.
const sentencePattern = /[^.?!…]+(?:[.?!…]+["'”’)]*\s*|$)/g

export function splitSentences(text: string, using: SentenceSegmenter | null = segmenter): string[] {
  if (text.trim() === '') return []
  if (using) return Array.from(using.segment(text), (piece) => piece.segment)
  const pieces = text.match(sentencePattern)
  return pieces ?? [text]
}

export function firstSentences(text: string, n: number): string {
  return splitSentences(text).slice(0, n).join('').trim()
}

// The text with its leading part (oldHead, or else its first n sentences)
// replaced by newHead.
export function replaceHead(text: string, oldHead: string, n: number, newHead: string): string {
  if (text.trim() === '') return text
  const head = oldHead.trim()
  const lead = text.trimStart()
  const rest = head !== '' && lead.startsWith(head) ? lead.slice(head.length) : splitSentences(text).slice(n).join('')
  const next = newHead.trim()
  if (next === '') return rest.trimStart()
  if (rest.trim() !== '') return /^\s/.test(rest) ? next + rest : `${next} ${rest}`
  return /\s$/.test(text) ? `${next} ` : next
}

export function propagateStory(story: Story, patch: Partial<Story>): Story {
  const driver = storyKeys.find((key) => Object.hasOwn(patch, key))
  const result: Story = { ...story, ...patch }
  if (!driver) return result
  const value = shownText(patch[driver])
  result[driver] = value
  if (value.trim() === '') return result
  const old = {
    sentence: shownText(story.sentence),
    twoSentences: shownText(story.twoSentences),
    paragraph: shownText(story.paragraph),
  }
  if (driver === 'paragraph') {
    result.sentence = firstSentences(value, 1)
    result.twoSentences = firstSentences(value, 2)
  } else if (driver === 'twoSentences') {
    result.sentence = firstSentences(value, 1)
    result.paragraph = replaceHead(old.paragraph, old.twoSentences, 2, value)
  } else {
    result.twoSentences = replaceHead(old.twoSentences, old.sentence, 1, value)
    result.paragraph = replaceHead(old.paragraph, old.sentence, 1, value)
  }
  return result
}

// The step the nutshell shows: the most developed one that has any text.
export function nutshellStep(story: Story): number {
  for (let step = storyKeys.length - 1; step > 0; step -= 1) {
    if (shownText(story[storyKeys[step]]).trim() !== '') return step
  }
  return 0
}
