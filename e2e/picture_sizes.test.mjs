// Pictures read in the real engine come out at their stored size: a PNG or
// a JPEG straight at that size (its header tells it), a JPEG that its camera
// data turns standing as the camera meant it (each corner's colour as the
// file decoded whole shows it), and a picture no larger than the limit as it
// is. The JPEGs are made by the engine itself; the camera data is
// written into them here.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'

import { programForSuite } from './harness.mjs'

// Camera data that sets one orientation, big-endian, as an APP1 segment.
function exif(orientation) {
  const tiff = Buffer.from([
    ...Buffer.from('MM'), 0, 42, 0, 0, 0, 8,
    0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0,
    0, 0, 0, 0,
  ])
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff])
  return Buffer.concat([Buffer.from([0xff, 0xe1, (body.length + 2) >> 8, (body.length + 2) & 0xff]), body])
}

describe('picture sizes in the real engine', () => {
  const suite = programForSuite()

  it('stores each picture at most 1,600 px on its longer edge, turned as its camera data says', async () => {
    const cases = [
      // [name, type, width, height, orientation or 0, stored width, stored height]
      ['a PNG photo', 'image/png', 4000, 3000, 0, 1600, 1200],
      ['a PNG standing up', 'image/png', 1000, 3000, 0, 533, 1600],
      ['a small PNG', 'image/png', 1000, 800, 0, 1000, 800],
      ['a JPEG photo', 'image/jpeg', 4000, 3000, 0, 1600, 1200],
      ['a JPEG upright by its camera data', 'image/jpeg', 4000, 3000, 1, 1600, 1200],
      ['a JPEG its camera data turns a quarter', 'image/jpeg', 4000, 3000, 6, 1200, 1600],
      ['a JPEG its camera data turns back a quarter', 'image/jpeg', 3000, 1000, 8, 533, 1600],
      ['a JPEG its camera data turns upside down', 'image/jpeg', 4000, 3000, 3, 1600, 1200],
      ['a JPEG its camera data mirrors and turns a quarter', 'image/jpeg', 4000, 2000, 5, 800, 1600],
      ['a small JPEG', 'image/jpeg', 1000, 800, 0, 1000, 800],
    ]
    const sizes = await suite.app.run(
      `const exifs = args[1]
       const files = []
       for (const [name, type, width, height, orientation] of args[0]) {
         const surface = new OffscreenCanvas(width, height)
         const context = surface.getContext('2d')
         const shade = context.createLinearGradient(0, 0, width, height)
         shade.addColorStop(0, '#c04020')
         shade.addColorStop(1, '#2040c0')
         context.fillStyle = shade
         context.fillRect(0, 0, width, height)
         let bytes = new Uint8Array(await (await surface.convertToBlob({ type, quality: 0.9 })).arrayBuffer())
         if (orientation) {
           const camera = Uint8Array.from(atob(exifs[orientation]), (c) => c.charCodeAt(0))
           bytes = new Uint8Array([...bytes.subarray(0, 2), ...camera, ...bytes.subarray(2)])
         }
         files.push(new File([bytes], name, { type }))
       }
       const { importImages, dataUrlToBlob } = window.__velloquineTest.pictures
       const urls = await importImages(files)
       // The colour near each corner, top left, top right, bottom right,
       // bottom left, of a picture drawn at a size.
       const corners = (bitmap, width, height) => {
         const surface = new OffscreenCanvas(width, height)
         const context = surface.getContext('2d')
         context.drawImage(bitmap, 0, 0, width, height)
         return [[4, 4], [width - 5, 4], [width - 5, height - 5], [4, height - 5]].map(([x, y]) => [...context.getImageData(x, y, 1, 1).data.subarray(0, 3)])
       }
       const sizes = []
       for (const [index, url] of urls.entries()) {
         const bitmap = await createImageBitmap(dataUrlToBlob(url))
         // The file decoded whole, as the engine turns it by its camera data.
         const whole = await createImageBitmap(files[index])
         const off = Math.max(...corners(bitmap, bitmap.width, bitmap.height).flatMap((colour, corner) => colour.map((value, channel) => Math.abs(value - corners(whole, bitmap.width, bitmap.height)[corner][channel]))))
         sizes.push([url.slice(0, 23), bitmap.width, bitmap.height, off <= 24 ? 'as the file shows' : 'off by ' + off])
         bitmap.close()
         whole.close()
       }
       return sizes`,
      cases,
      Object.fromEntries([1, 3, 5, 6, 8].map((orientation) => [orientation, exif(orientation).toString('base64')])),
    )
    assert.deepEqual(
      sizes.map((size, index) => [cases[index][0], ...size]),
      cases.map(([name, , , , , width, height]) => [name, 'data:image/webp;base64,', width, height, 'as the file shows']),
    )
  })
})
