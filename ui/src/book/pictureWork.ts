// Reading one picture file into what the book stores: decoded, scaled down
// to at most 1,600 px on its longer edge and encoded as WebP. The same steps
// run in the picture workers and, where no worker can, on the page itself,
// so both give the same picture. Nothing here may need the page's document.

import { scaledSize } from './pictureSize'

export const webpQuality = 0.86
// The encoder's effort (0 to 6; its own default 4). At 2 a photo of 1600 ×
// 1200 takes well under half the time, at the same quality setting, in much
// the same size and some 0.2 dB of PSNR from the default's result; above 2
// the time climbs steeply for little.
export const webpMethod = 2

// The size a PNG or JPEG file says its picture has, read from its first
// bytes, so that the decoder can be asked for the stored size straight away
// rather than for the whole picture and a scaled copy of it. A JPEG's size
// is the one it shows at, as its camera data turns it (a quarter turn swaps
// its sides). Nothing for other kinds of file and for a header or camera
// data this does not follow: those are decoded whole first.
export function headerSize(head: Uint8Array): { width: number; height: number } | null {
  const view = new DataView(head.buffer, head.byteOffset, head.byteLength)
  const byte = (at: number) => (at < head.length ? head[at] : -1)
  const word = (at: number) => (at + 2 <= head.length ? view.getUint16(at) : -1)
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]
  if (png.every((value, at) => byte(at) === value)) {
    if (head.length < 24 || String.fromCharCode(...head.subarray(12, 16)) !== 'IHDR') return null
    const width = view.getUint32(16)
    const height = view.getUint32(20)
    return width > 0 && height > 0 ? { width, height } : null
  }
  if (word(0) !== 0xffd8) return null
  let at = 2
  let orientation = 1
  while (at + 4 <= head.length) {
    if (byte(at) !== 0xff) return null
    const marker = byte(at + 1)
    // Fill bytes before a marker, and markers that stand alone.
    if (marker === 0xff) {
      at += 1
      continue
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2
      continue
    }
    const length = word(at + 2)
    if (length < 2) return null
    if (marker === 0xe1 && orientation === 1) {
      const given = exifOrientation(head.subarray(at + 4, at + 2 + length))
      if (given === null) return null
      orientation = given
    }
    // Start of a frame: any SOF but the Huffman table, arithmetic coding and restart markers.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      const height = word(at + 5)
      const width = word(at + 7)
      if (width <= 0 || height <= 0) return null
      // Orientations 5 to 8 turn the picture a quarter: its sides swap.
      return orientation >= 5 ? { width: height, height: width } : { width, height }
    }
    if (marker === 0xd9 || marker === 0xda) return null
    at += 2 + length
  }
  return null
}

// The orientation a JPEG's camera data (an APP1 segment's body) sets: 1 for
// upright or none given, 2 to 8 for the turns and mirrorings of its
// standard; null for camera data that cannot be followed.
function exifOrientation(body: Uint8Array): number | null {
  if (String.fromCharCode(...body.subarray(0, 6)) !== 'Exif\0\0') return 1
  const tiff = body.subarray(6)
  if (tiff.length < 8) return null
  const view = new DataView(tiff.buffer, tiff.byteOffset, tiff.byteLength)
  const order = String.fromCharCode(tiff[0], tiff[1])
  if (order !== 'II' && order !== 'MM') return null
  const little = order === 'II'
  const first = view.getUint32(4, little)
  if (first + 2 > tiff.length) return null
  const count = view.getUint16(first, little)
  for (let entry = 0; entry < count; entry++) {
    const at = first + 2 + entry * 12
    if (at + 12 > tiff.length) return null
    if (view.getUint16(at, little) === 0x0112) {
      const orientation = view.getUint16(at + 8, little)
      return orientation >= 1 && orientation <= 8 ? orientation : null
    }
  }
  return 1
}

// The most of a file's start read for its size: a JPEG's camera data may
// come before its frame header and takes up to 64 kB.
const headBytes = 1 << 17

function bytesToBase64(bytes: Uint8Array): string {
  let binary = ''
  const chunk = 0x8000
  for (let i = 0; i < bytes.length; i += chunk) binary += String.fromCharCode(...bytes.subarray(i, i + chunk))
  return btoa(binary)
}

// The engine's canvas may not encode WebP (some quietly answer a PNG), so
// the scaled pixels go through libwebp itself.
async function encodeWebp(pixels: ImageData): Promise<string> {
  const { default: encode } = await import('@jsquash/webp/encode')
  const buffer = await encode(pixels, { quality: Math.round(webpQuality * 100), method: webpMethod })
  // In a worker the engine writes the data URL itself, at a fraction of the cost.
  const { FileReaderSync: ReaderSync } = globalThis as { FileReaderSync?: new () => { readAsDataURL(blob: Blob): string } }
  const url = ReaderSync
    ? new ReaderSync().readAsDataURL(new Blob([buffer], { type: 'image/webp' }))
    : `data:image/webp;base64,${bytesToBase64(new Uint8Array(buffer))}`
  if (!url.startsWith('data:image/webp;base64,') || buffer.byteLength === 0) throw new Error('the picture could not be encoded')
  return url
}

// A picture file as the WebP data URL the book keeps; fails when the file is
// no picture this engine can decode. The encoding waits for `encoderReady`
// where the encoder is still being made ready; the decoding does not.
export async function pictureFromFile(file: Blob, encoderReady?: Promise<unknown>): Promise<string> {
  const bitmap = await decodeScaled(file)
  let pixels: ImageData
  try {
    // A picture decoded at its stored size is drawn as it is.
    const { width, height } = scaledSize(bitmap.width, bitmap.height)
    const surface = new OffscreenCanvas(width, height)
    // Its pixels are read back whole: a surface the engine keeps in memory,
    // not on the GPU, hands them over at once.
    const context = surface.getContext('2d', { willReadFrequently: true })
    if (!context) throw new Error('no drawing surface')
    context.imageSmoothingQuality = 'high'
    context.drawImage(bitmap, 0, 0, width, height)
    pixels = context.getImageData(0, 0, width, height)
  } finally {
    // The full-size picture is the largest thing held: it goes before the
    // encoding, which takes as long as the rest together.
    bitmap.close()
  }
  await encoderReady
  return encodeWebp(pixels)
}

// A picture file decoded: straight to its stored size where its header tells
// the size (decoding a photo whole takes a surface four times its stored
// size and a second pass to scale it), otherwise whole.
async function decodeScaled(file: Blob): Promise<ImageBitmap> {
  let size: { width: number; height: number } | null
  try {
    size = headerSize(new Uint8Array(await file.slice(0, headBytes).arrayBuffer()))
  } catch {
    size = null
  }
  const stored = size && scaledSize(size.width, size.height)
  if (!size || !stored || (stored.width === size.width && stored.height === size.height)) return createImageBitmap(file)
  return createImageBitmap(file, { resizeWidth: stored.width, resizeHeight: stored.height, resizeQuality: 'high' })
}
