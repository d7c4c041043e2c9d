// The picture workers: a few of them, three for every four processor cores, read
// picture files side by side, so that a batch of photos is not decoded and
// encoded one after another on the page's own thread. Each worker holds one
// file at a time (a decoded photo is large); the rest wait in order. Where
// workers cannot start or fail, the page reads the files itself.
import plainEncoderUrl from '@jsquash/webp/codec/enc/webp_enc.wasm?url'
import simdEncoderUrl from '@jsquash/webp/codec/enc/webp_enc_simd.wasm?url'
import { simd } from 'wasm-feature-detect'

import { loadOnce } from '../loadOnce'
import type { PictureAnswer, PictureEncoderMessage, PictureJob } from './pictureWorker'

// Each file being read holds its decoded picture, the scaled copy and the
// encoder's memory: for a photo of 12 megapixels some 80 MB at the peak, so
// no more than this many at once, whatever the number of cores.
export const maxPictureWorkers = 8
// Workers left idle this long go, and the memory their encoders kept with them.
const idleMs = 20000

type Task = { id: number; file: Blob; resolve: (url: string) => void; reject: (error: unknown) => void }
type Slot = { worker: Worker; task: Task | null }

let slots: Slot[] = []
const waiting: Task[] = []
let nextId = 1
let workersFailed = false
let idleTimer: ReturnType<typeof setTimeout> | undefined
let encoder: Promise<WebAssembly.Module | null> | null = null

// The encoder's WebAssembly compiled once for all the workers: the build the
// encoder itself would pick on this engine (the same test decides), or none,
// and each worker loads its own.
function encoderModule(): Promise<WebAssembly.Module | null> {
  encoder ??= (async () => {
    const response = await fetch((await simd()) ? simdEncoderUrl : plainEncoderUrl)
    if (!response.ok) return null
    return WebAssembly.compile(await response.arrayBuffer())
  })().catch(() => null)
  return encoder
}

// Three workers for every four cores: the web process's own threads (the
// page, its drawing, the reading of the files' bytes) need the rest, and with
// a worker on every core each picture took so much longer that a batch of
// photos came in later than with fewer workers.
export function pictureWorkerCount(): number {
  const cores = typeof navigator === 'undefined' ? 1 : navigator.hardwareConcurrency || 1
  return Math.max(1, Math.min(Math.ceil((cores * 3) / 4), maxPictureWorkers))
}

// The page's own reading of a file, where workers are not to be had: its
// code comes in as a chunk the first time it is needed.
const pageReading = loadOnce(() => import('./pictureWork'))
async function readOnPage(file: Blob): Promise<string> {
  return (await pageReading()).pictureFromFile(file)
}

// One picture file read by the next free worker (or by the page where
// workers are not to be had, or the worker could not read it): its WebP data
// URL, or a failure when the file is no picture that can be decoded.
export function readPicture(file: Blob): Promise<string> {
  if (workersFailed || typeof Worker !== 'function') return readOnPage(file)
  return new Promise((resolve, reject) => {
    waiting.push({ id: nextId++, file, resolve, reject })
    dispatch()
  })
}

function dispatch(): void {
  clearTimeout(idleTimer)
  while (waiting.length > 0) {
    const slot = slots.find((one) => one.task === null) ?? (slots.length < pictureWorkerCount() ? startWorker() : null)
    if (!slot) break
    const task = waiting.shift()!
    slot.task = task
    const job: PictureJob = { id: task.id, file: task.file }
    slot.worker.postMessage(job)
  }
  if (slots.length > 0 && slots.every((one) => one.task === null)) idleTimer = setTimeout(releasePictureWorkers, idleMs)
}

function startWorker(): Slot | null {
  let worker: Worker
  try {
    worker = new Worker(new URL('./pictureWorker.ts', import.meta.url), { type: 'module' })
  } catch {
    giveUpWorkers()
    return null
  }
  const slot: Slot = { worker, task: null }
  void encoderModule().then((module) => {
    const message: PictureEncoderMessage = { encoder: module }
    worker.postMessage(message)
  })
  worker.onmessage = ({ data }: MessageEvent<PictureAnswer>) => {
    const task = slot.task
    if (!task || data.id !== task.id) return
    slot.task = null
    if ('url' in data) task.resolve(data.url)
    // A worker may fail a picture that the page can read: its decoding
    // or its encoder's memory can fail on a busy machine. The page tries
    // once more before the file is left out.
    else readOnPage(task.file).then(task.resolve, task.reject)
    dispatch()
  }
  // A worker that cannot load its script, or breaks, leaves the work to the page.
  worker.onerror = (event) => {
    event.preventDefault()
    giveUpWorkers()
  }
  slots.push(slot)
  return slot
}

// The page reads, in their order, the files the workers held or had waiting.
function giveUpWorkers(): void {
  workersFailed = true
  clearTimeout(idleTimer)
  const pending = [...slots.flatMap((slot) => (slot.task ? [slot.task] : [])), ...waiting.splice(0)]
  for (const slot of slots) slot.worker.terminate()
  slots = []
  for (const task of pending) readOnPage(task.file).then(task.resolve, task.reject)
}

// Ends the workers, once none is reading: after they have been idle a while,
// and where a benchmark starts a run without them, as a writer's first
// batch starts.
export function releasePictureWorkers(): void {
  if (slots.some((slot) => slot.task !== null)) return
  clearTimeout(idleTimer)
  for (const slot of slots) slot.worker.terminate()
  slots = []
  encoder = null
}
