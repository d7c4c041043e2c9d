import { describe, expect, it } from 'vitest'

import { headerSize } from './pictureWork'

const u16 = (value: number) => [value >> 8, value & 0xff]
const u32 = (value: number) => [value >>> 24, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff]
const ascii = (text: string) => [...text].map((char) => char.charCodeAt(0))

function png(width: number, height: number, chunk = 'IHDR'): Uint8Array {
  return Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...u32(13), ...ascii(chunk), ...u32(width), ...u32(height), 8, 2, 0, 0, 0])
}

// A JPEG segment: its marker, its length and its body.
const segment = (marker: number, body: number[]) => [0xff, marker, ...u16(body.length + 2), ...body]
const frame = (marker: number, width: number, height: number) => segment(marker, [8, ...u16(height), ...u16(width), 3, 1, 0x22, 0])
const jfif = segment(0xe0, [...ascii('JFIF'), 0, 1, 1, 0, 0, 1, 0, 1, 0, 0])
const table = segment(0xc4, [0, ...Array<number>(16).fill(0)])

// Camera data holding one entry, the orientation, in either byte order.
function exif(orientation: number, little = false): number[] {
  const s16 = (value: number) => (little ? u16(value).reverse() : u16(value))
  const s32 = (value: number) => (little ? u32(value).reverse() : u32(value))
  const tiff = [...ascii(little ? 'II' : 'MM'), ...s16(42), ...s32(8), ...s16(1), ...s16(0x0112), ...s16(3), ...s32(1), ...s16(orientation), 0, 0, ...s32(0)]
  return segment(0xe1, [...ascii('Exif'), 0, 0, ...tiff])
}

const jpeg = (...segments: number[][]) => Uint8Array.from([0xff, 0xd8, ...segments.flat(), ...segment(0xda, [1, 1, 0, 0, 0x3f, 0])])

describe('the size a picture file gives in its header', () => {
  it.each([
    ['a PNG', png(4000, 3000), { width: 4000, height: 3000 }],
    ['a PNG standing up', png(1000, 3000), { width: 1000, height: 3000 }],
    ['a PNG of no pixels', png(0, 3000), null],
    ['a PNG whose first chunk is not its header', png(4000, 3000, 'tEXt'), null],
    ['a PNG cut short', png(4000, 3000).subarray(0, 20), null],
    ['a baseline JPEG after its JFIF data and a table', jpeg(jfif, table, frame(0xc0, 4000, 3000)), { width: 4000, height: 3000 }],
    ['a progressive JPEG', jpeg(frame(0xc2, 3000, 4000)), { width: 3000, height: 4000 }],
    ['a JPEG with fill bytes before a marker', jpeg([0xff, 0xff], frame(0xc1, 640, 480)), { width: 640, height: 480 }],
    ['a JPEG upright by its camera data', jpeg(exif(1), frame(0xc0, 4000, 3000)), { width: 4000, height: 3000 }],
    ['a JPEG upright by little-endian camera data', jpeg(exif(1, true), frame(0xc0, 4000, 3000)), { width: 4000, height: 3000 }],
    ['a JPEG turned a quarter by its camera data', jpeg(exif(6), frame(0xc0, 4000, 3000)), { width: 3000, height: 4000 }],
    ['a JPEG turned a quarter by little-endian camera data', jpeg(exif(8, true), frame(0xc0, 4000, 3000)), { width: 3000, height: 4000 }],
    ['a JPEG mirrored and turned a quarter', jpeg(exif(5), frame(0xc0, 4000, 3000)), { width: 3000, height: 4000 }],
    ['a JPEG turned upside down', jpeg(exif(3), frame(0xc0, 4000, 3000)), { width: 4000, height: 3000 }],
    ['a JPEG whose camera data names no orientation there is', jpeg(exif(9), frame(0xc0, 4000, 3000)), null],
    ['a JPEG whose camera data is cut short', jpeg(segment(0xe1, [...ascii('Exif'), 0, 0, ...ascii('MM')]), frame(0xc0, 4000, 3000)), null],
    ['a JPEG whose scan comes before any frame', jpeg(jfif), null],
    ['a JPEG whose frame lies beyond what was read', jpeg(jfif, frame(0xc0, 4000, 3000)).subarray(0, 26), null],
    ['a JPEG with a segment of impossible length', Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0, 1, ...frame(0xc0, 4000, 3000)]), null],
    ['a GIF', Uint8Array.from([...ascii('GIF89a'), 0xa0, 0x0f, 0xb8, 0x0b]), null],
    ['nothing at all', new Uint8Array(0), null],
  ])('%s', (_name, head, size) => {
    expect(headerSize(head)).toEqual(size)
  })
})
