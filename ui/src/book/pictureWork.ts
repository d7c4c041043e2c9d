// Reading one picture file into what the book stores: decoded, scaled down
// to at most 1,600 px on its longer edge and encoded as WebP. The same steps
// run in the picture workers and, where no worker can, on the page itself,
// so both give the same picture. Nothing here may need the page's document.

export const maxImageEdge = 1600
export const webpQuality = 0.86

// The size a picture is stored at: never larger, at least a pixel a side.
export function scaledSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, maxImageEdge / Math.max(width, height))
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) }
}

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
  const buffer = await encode(pixels, { quality: Math.round(webpQuality * 100) })
  const url = `data:image/webp;base64,${bytesToBase64(new Uint8Array(buffer))}`
  if (!url.startsWith('data:image/webp;base64,') || buffer.byteLength === 0) throw new Error('the picture could not be encoded')
  return url
}

// A picture file as the WebP data URL the book keeps; fails when the file is
// no picture this engine can decode. The encoding waits for `encoderReady`
// where the encoder is still being made ready; the decoding does not.
export async function pictureFromFile(file: Blob, encoderReady?: Promise<unknown>): Promise<string> {
  const bitmap = await createImageBitmap(file)
  let pixels: ImageData
  try {
    const { width, height } = scaledSize(bitmap.width, bitmap.height)
    const surface = new OffscreenCanvas(width, height)
    const context = surface.getContext('2d')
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
