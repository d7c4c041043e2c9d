// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

import type { PictureAnswer, PictureJob } from './pictureWorker'

// The page's own reading of a picture, for where no worker reads it.
const onPage = vi.hoisted(() => ({ read: [] as string[] }))
vi.mock('./pictureWork', async (original) => ({
  ...(await original<typeof import('./pictureWork')>()),
  pictureFromFile: async (file: File) => {
    onPage.read.push(file.name)
    if (file.name.startsWith('bad')) throw new Error('not a picture')
    return `data:page/${file.name}`
  },
}))

// Workers that answer only when the test says so, in any order.
class FakeWorker {
  static all: FakeWorker[] = []
  static failToStart = false
  jobs: PictureJob[] = []
  encoderGiven = false
  terminated = false
  onmessage: ((event: MessageEvent<PictureAnswer>) => void) | null = null
  onerror: ((event: Event) => void) | null = null
  constructor() {
    if (FakeWorker.failToStart) throw new Error('no workers here')
    FakeWorker.all.push(this)
  }
  postMessage(message: PictureJob | { encoder: unknown }) {
    if ('encoder' in message) this.encoderGiven = true
    else this.jobs.push(message)
  }
  terminate() {
    this.terminated = true
  }
  // Answers the oldest job it holds.
  answer(failed = false) {
    const job = this.jobs.shift()!
    const name = (job.file as File).name
    this.onmessage?.({ data: failed ? { id: job.id, failed: true } : { id: job.id, url: `data:worker/${name}` } } as MessageEvent<PictureAnswer>)
  }
  breakDown() {
    this.onerror?.(new Event('error'))
  }
}

const files = (...names: string[]) => names.map((name) => new File(['x'], name, { type: 'image/png' }))
const settle = () => new Promise((done) => setTimeout(done, 0))

async function freshPool(cores: number) {
  vi.resetModules()
  Object.defineProperty(navigator, 'hardwareConcurrency', { value: cores, configurable: true })
  const [pictures, pool] = await Promise.all([import('./pictures'), import('./picturePool')])
  return { ...pictures, maxPictureWorkers: pool.maxPictureWorkers }
}

describe('the picture workers', () => {
  beforeEach(() => {
    FakeWorker.all = []
    FakeWorker.failToStart = false
    onPage.read = []
    vi.stubGlobal('Worker', FakeWorker)
    // No encoder module to share here: each worker would load its own.
    vi.stubGlobal('fetch', () => Promise.reject(new Error('offline')))
  })
  afterEach(() => {
    vi.unstubAllGlobals()
  })

  it('read a batch side by side, one file a worker, and give the pictures in the order of the files', async () => {
    const { importImages } = await freshPool(2)
    const progress: number[] = []
    const batch = importImages(files('a.png', 'b.png', 'c.png'), (done) => progress.push(done))
    await settle()
    const [first, second] = FakeWorker.all
    expect(FakeWorker.all).toHaveLength(2)
    expect([first.jobs.length, second.jobs.length]).toEqual([1, 1])
    // The second worker ends first, then takes the third file.
    second.answer()
    await settle()
    expect(second.jobs.map((job) => (job.file as File).name)).toEqual(['c.png'])
    second.answer()
    first.answer()
    expect(await batch).toEqual(['data:worker/a.png', 'data:worker/b.png', 'data:worker/c.png'])
    expect(progress).toEqual([1, 2, 3])
    expect(FakeWorker.all.every((worker) => worker.encoderGiven)).toBe(true)
    expect(onPage.read).toEqual([])
  })

  it('never start more workers than the cap, whatever the number of cores', async () => {
    const { importImages, maxPictureWorkers } = await freshPool(64)
    void importImages(files(...Array.from({ length: 20 }, (_, n) => `p${n}.png`)))
    await settle()
    expect(FakeWorker.all).toHaveLength(maxPictureWorkers)
  })

  // The web process keeps a quarter of the cores for its own threads.
  it.each([
    [1, 1],
    [2, 2],
    [4, 3],
    [8, 6],
    [12, 8],
  ])('start as many workers on %i cores as %i', async (cores, workers) => {
    const { importImages } = await freshPool(cores)
    void importImages(files(...Array.from({ length: 20 }, (_, n) => `p${n}.png`)))
    await settle()
    expect(FakeWorker.all).toHaveLength(workers)
    expect(FakeWorker.all.every((worker) => worker.jobs.length === 1)).toBe(true)
  })

  it('have the page try a file its worker could not read, leave out those the page cannot read either, and report the batch once', async () => {
    // Enough cores for a worker for each of the five files.
    const { importImages, onImportFailure } = await freshPool(7)
    const reports = vi.fn()
    const stop = onImportFailure(reports)
    const batch = importImages(files('a.png', 'bad1.png', 'busy.png', 'bad2.png', 'e.png'))
    await settle()
    FakeWorker.all[4].answer()
    FakeWorker.all[3].answer(true)
    FakeWorker.all[2].answer(true)
    FakeWorker.all[1].answer(true)
    FakeWorker.all[0].answer()
    expect(await batch).toEqual(['data:worker/a.png', 'data:page/busy.png', 'data:worker/e.png'])
    expect(onPage.read.sort()).toEqual(['bad1.png', 'bad2.png', 'busy.png'])
    expect(reports).toHaveBeenCalledOnce()
    stop()
  })

  it('leave the files a broken worker held or had waiting to the page, in the same order, and go on without workers', async () => {
    const { importImages } = await freshPool(2)
    const batch = importImages(files('a.png', 'b.png', 'c.png'))
    await settle()
    const [first, second] = FakeWorker.all
    // The second gives its picture and takes the third file; then the first breaks.
    second.answer()
    await settle()
    first.breakDown()
    expect(await batch).toEqual(['data:page/a.png', 'data:worker/b.png', 'data:page/c.png'])
    expect(FakeWorker.all.every((worker) => worker.terminated)).toBe(true)
    expect(await importImages(files('d.png'))).toEqual(['data:page/d.png'])
    expect(FakeWorker.all).toHaveLength(2)
  })

  it('have the page read the files where no worker can start, with the same report', async () => {
    FakeWorker.failToStart = true
    const { importImages, onImportFailure } = await freshPool(2)
    const reports = vi.fn()
    const stop = onImportFailure(reports)
    expect(await importImages(files('a.png', 'bad.png', 'c.png'))).toEqual(['data:page/a.png', 'data:page/c.png'])
    expect(onPage.read).toEqual(['a.png', 'bad.png', 'c.png'])
    expect(reports).toHaveBeenCalledOnce()
    stop()
  })
})
