// A picture worker: reads the picture files the page hands it, one at a
// time, and answers each with its data URL or with the news that it could
// not be read. Its first message is the encoder's compiled WebAssembly,
// shared by all the workers (null when the page has none to give): a module
// compiled by each worker for itself runs its first pictures at a fraction
// of its speed while the engine optimises it, in every worker at once.
import { init } from '@jsquash/webp/encode'

import { pictureFromFile } from './pictureWork'

export type PictureEncoderMessage = { encoder: WebAssembly.Module | null }
export type PictureJob = { id: number; file: Blob }
export type PictureAnswer = { id: number; url: string } | { id: number; failed: true }

type WorkerScope = {
  onmessage: ((event: MessageEvent<PictureEncoderMessage | PictureJob>) => void) | null
  postMessage: (answer: PictureAnswer) => void
}
const scope = self as unknown as WorkerScope

// A worker without drawing surfaces cannot do this work at all; failing
// here, as it starts, has the page do it itself.
if (typeof OffscreenCanvas !== 'function' || typeof createImageBitmap !== 'function') {
  throw new Error('no drawing surfaces in this worker')
}

// The encoder's own start takes a compiled module too, though its types do not say so.
const startEncoder = init as unknown as (module?: WebAssembly.Module) => Promise<unknown>

let encoderGiven: (ready: Promise<unknown>) => void = () => {}
const encoderReady = new Promise<unknown>((done) => (encoderGiven = done))

scope.onmessage = ({ data }) => {
  if ('encoder' in data) {
    // A module that will not start leaves the encoder to load its own.
    encoderGiven(data.encoder ? startEncoder(data.encoder).catch(() => startEncoder()) : Promise.resolve())
    return
  }
  const { id, file } = data
  pictureFromFile(file, encoderReady).then(
    (url) => scope.postMessage({ id, url }),
    () => scope.postMessage({ id, failed: true }),
  )
}
