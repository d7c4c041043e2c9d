import { describe, expect, it, vi } from 'vitest'

import type { Story } from './model'
import * as withPlatform from './story'

// The same module loaded where the platform offers no sentence segmenter.
async function loadWithoutSegmenter(): Promise<typeof withPlatform> {
  vi.stubGlobal('Intl', { ...Intl, Segmenter: undefined })
  vi.resetModules()
  try {
    return await import('./story')
  } finally {
    vi.unstubAllGlobals()
  }
}
const withoutSegmenter = await loadWithoutSegmenter()

const platform = new Intl.Segmenter('en', { granularity: 'sentence' })

describe('splitSentences', () => {
  it.each([
    // text, with the segmenter, with the fallback pattern
    ['', [], []],
    ['  \n ', [], []],
    ['One. Two.', ['One. ', 'Two.'], ['One. ', 'Two.']],
    ['  Lead. Two.  ', ['  Lead. ', 'Two.  '], ['  Lead. ', 'Two.  ']],
    ['No terminator at all', ['No terminator at all'], ['No terminator at all']],
    ['...Hello. World', ['...', 'Hello. ', 'World'], ['Hello. ', 'World']],
    ['!?Hi', ['!?', 'Hi'], ['Hi']],
    ['He said "Go." Then left.', ['He said "Go." ', 'Then left.'], ['He said "Go." ', 'Then left.']],
    ['She said ‘fine.’ Then “no!” Done', ['She said ‘fine.’ ', 'Then “no!” ', 'Done'], ['She said ‘fine.’ ', 'Then “no!” ', 'Done']],
    ['(Really?) Yes!', ['(Really?) ', 'Yes!'], ['(Really?) ', 'Yes!']],
    // an ellipsis ends a sentence for the pattern only
    ['Wait… What?! No', ['Wait… What?! ', 'No'], ['Wait… ', 'What?! ', 'No']],
    ['One.\n\nTwo', ['One.\n', '\n', 'Two'], ['One.\n\n', 'Two']],
    ['...', ['...'], ['...']],
  ])('%j', (text, segmented, matched) => {
    expect(withPlatform.splitSentences(text, platform)).toEqual(segmented)
    expect(withPlatform.splitSentences(text, null)).toEqual(matched)
  })

  it('uses the platform segmenter where there is one, the pattern where there is none', () => {
    expect(withPlatform.splitSentences('...Hello. World')).toEqual(['...', 'Hello. ', 'World'])
    expect(withoutSegmenter.splitSentences('...Hello. World')).toEqual(['Hello. ', 'World'])
  })

  it('gives back the whole text when its segments are joined', () => {
    for (const text of ['  Lead. Two.  ', '...Hello. World', 'He said "Go."   Then\nleft! Really?']) {
      expect(withPlatform.splitSentences(text, platform).join('')).toBe(text)
    }
  })

  it('takes any segmenter handed to it', () => {
    const byComma = { segment: (text: string) => text.split(/(?<=,)/).map((segment) => ({ segment })) }
    expect(withPlatform.splitSentences('a, b. c', byComma)).toEqual(['a,', ' b. c'])
  })
})

// Every remaining table holds with the segmenter and with the pattern alike.
describe.each([
  ['with a segmenter', withPlatform],
  ['without a segmenter', withoutSegmenter],
])('%s', (_name, { firstSentences, replaceHead, propagateStory }) => {
  it.each([
    ['', 1, ''],
    ['   ', 2, ''],
    ['One. Two. Three.', 1, 'One.'],
    ['One. Two. Three.', 2, 'One. Two.'],
    ['One. Two.', 5, 'One. Two.'],
    ['  Lead. Two. ', 1, 'Lead.'],
    ['No end in sight', 1, 'No end in sight'],
  ])('firstSentences(%j, %i) = %j', (text, n, expected) => {
    expect(firstSentences(text, n)).toBe(expected)
  })

  it.each([
    // blank texts come back as they are
    ['', 'Old.', 1, 'New.', ''],
    ['  \n', 'Old.', 1, 'New.', '  \n'],
    // the old head found at the start, leading spaces aside
    ['Old one. More here.', 'Old one.', 1, 'New one.', 'New one. More here.'],
    ['  Old one. More here.', '  Old one.  ', 1, 'New one.', 'New one. More here.'],
    ['Old one.More', 'Old one.', 1, 'New.', 'New. More'],
    ['A. B. C. D.', 'A. B.', 2, 'A. Bee.', 'A. Bee. C. D.'],
    // nothing after the head: a trailing space of the text stays
    ['Old one. ', 'Old one.', 1, 'New one.', 'New one. '],
    ['Old one.', 'Old one.', 1, 'New one.', 'New one.'],
    ['Old one.\n', 'Old one.', 1, ' New one. ', 'New one. '],
    // the head not found (or none given): the first n sentences make way
    ['Changed start. Second. Third.', 'Original.', 1, 'New.', 'New. Second. Third.'],
    ['A. B. C.', 'X. Y.', 2, 'Two new.', 'Two new. C.'],
    ['A. B.', '', 1, 'N.', 'N. B.'],
    ['Only one.', 'Other.', 1, 'N.', 'N.'],
    // an empty new head leaves the rest alone
    ['Old. Rest here.', 'Old.', 1, '  ', 'Rest here.'],
    ['A. B.', 'Z', 1, '', 'B.'],
    ['Old. ', 'Old.', 1, '', ''],
  ])('replaceHead(%j, %j, %i, %j) = %j', (text, oldHead, n, newHead, expected) => {
    expect(replaceHead(text, oldHead, n, newHead)).toBe(expected)
  })

  const story = (sentence: string, twoSentences: string, paragraph: string): Story => ({
    sentence,
    twoSentences,
    paragraph,
    firstLine: 'Kept line',
  })

  it.each([
    ['no story key in the patch', story('A.', 'A. B.', 'A. B. C.'), { firstLine: 'Other' }, { ...story('A.', 'A. B.', 'A. B. C.'), firstLine: 'Other' }],
    ['a cleared sentence clears nothing else', story('A.', 'A. B.', 'A. B. C.'), { sentence: '' }, story('', 'A. B.', 'A. B. C.')],
    ['a blank sentence clears nothing else', story('A.', 'A. B.', 'A. B. C.'), { sentence: '  ' }, story('  ', 'A. B.', 'A. B. C.')],
    ['a cleared paragraph clears nothing else', story('A.', 'A. B.', 'A. B. C.'), { paragraph: '' }, story('A.', 'A. B.', '')],
    ['a missing value counts as empty', story('A.', 'A. B.', 'A. B. C.'), { twoSentences: undefined }, story('A.', '', 'A. B. C.')],
    ['empty later steps stay empty', story('A.', '', ''), { sentence: 'A new one.' }, story('A new one.', '', '')],
    ['the paragraph drives both', story('', '', ''), { paragraph: 'One. Two. Three.' }, story('One.', 'One. Two.', 'One. Two. Three.')],
    ['the paragraph rewrites earlier steps that differ', story('X.', 'X. Y.', 'X. Y. Z.'), { paragraph: 'One. Two. Three.' }, story('One.', 'One. Two.', 'One. Two. Three.')],
    ['the two sentences drive the sentence and the paragraph head', story('A.', 'A. B.', 'A. B. C. D.'), { twoSentences: 'Ay. Bee.' }, story('Ay.', 'Ay. Bee.', 'Ay. Bee. C. D.')],
    ['a rewritten sentence keeps what follows it', story('A.', 'A. B.', 'A. B. C.'), { sentence: 'Ay.' }, story('Ay.', 'Ay. B.', 'Ay. B. C.')],
    ['a paragraph that no longer starts with the sentence loses its first sentence', story('A.', 'A. B.', 'Changed. B. C.'), { sentence: 'Ay.' }, story('Ay.', 'Ay. B.', 'Ay. B. C.')],
    ['typing on after a filled step keeps its space', story('A.', 'A. ', ''), { sentence: 'Ab.' }, story('Ab.', 'Ab. ', '')],
    ['a step filled from a two-sentence first step cuts that step', story('One. Two.', '', ''), { twoSentences: 'One. Two. ' }, story('One.', 'One. Two. ', '')],
    ['the paragraph filled from the sentence fills the two sentences', story('One.', '', ''), { paragraph: 'One. ' }, story('One.', 'One.', 'One. ')],
    ['the earliest key of the patch drives', story('A.', 'A. B.', 'A. B. C.'), { paragraph: 'P. Q.', sentence: 'N.' }, story('N.', 'N. B.', 'N. B. C.')],
    ['damaged stored texts read as empty', { ...story('A.', 'A. B.', 'A. B.'), twoSentences: null as unknown as string }, { sentence: 'N.' }, story('N.', '', 'N. B.')],
  ])('propagateStory: %s', (_case, before, patch, expected) => {
    const frozen = Object.freeze({ ...before })
    expect(propagateStory(frozen, patch)).toEqual(expected)
  })
})

describe('nutshellStep', () => {
  it.each([
    ['', '', '', 0],
    ['A.', '', '', 0],
    ['A.', 'A. B.', '', 1],
    ['A.', 'A. B.', 'A. B. C.', 2],
    ['', '', 'Only a paragraph.', 2],
    ['A.', '   ', '', 0],
    ['A.', 'A. B.', ' \n ', 1],
  ])('%j / %j / %j shows step %i', (sentence, twoSentences, paragraph, step) => {
    expect(withPlatform.nutshellStep({ sentence, twoSentences, paragraph, firstLine: '' })).toBe(step)
  })
})
