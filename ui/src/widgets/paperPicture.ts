// The paper surfaces drawn from one picture each: the paper colour, the
// photograph blended into it, the veil over both and the shade a page takes
// at the fold (its inset shadow), made once for the surface's style and
// size in device pixels, so that a repaint under the writer's text copies
// pixels instead of blending and scaling the photograph and blurring the
// shade again. Until its picture is made (and wherever none can be), a
// surface keeps the style sheet's own painting of the same look.
import { type RefCallback, type RefObject, useCallback } from 'react'

import paperPhoto from '../assets/paper.jpg'

// The veil of the paper colour over the photograph, as the style sheet has it.
const veil = 0.55
// Pictures kept beyond those shown, for the sizes and styles last left.
const spareKept = 8

// A picture made, as the image that holds it decoded (its address is the
// image's own).
type Made = { ready: Promise<HTMLImageElement | null>; shaded: boolean; users: number; lastUsed: number }
const pictures = new Map<string, Made>()
const surfaces = new Map<HTMLElement, { key: string | null; width: number; height: number }>()
let photo: Promise<HTMLImageElement | null> | null = null
let sizes: ResizeObserver | null = null
let styles: MutationObserver | null = null
let clock = 0

// The image at `url`, decoded; null where it cannot be.
async function decoded(url: string): Promise<HTMLImageElement | null> {
  const image = new Image()
  image.src = url
  try {
    await image.decode()
    return image
  } catch {
    return null
  }
}

function loadPhoto(): Promise<HTMLImageElement | null> {
  photo ??= decoded(paperPhoto)
  return photo
}

// A surface's shade, as its style sheet gives it in --paper-inset (the inset
// shadow's x and y offsets, blur and spread in px, and its colour); null
// where it has none or gives it otherwise.
type Shade = { x: number; y: number; blur: number; spread: number; color: string }
const shadeForm = /^(-?[\d.]+)(?:px)?\s+(-?[\d.]+)(?:px)?\s+([\d.]+)(?:px)?\s+(-?[\d.]+)(?:px)?\s+(\S.*)$/

function readShade(text: string): Shade | null {
  const found = shadeForm.exec(text.trim())
  if (!found) return null
  const [x, y, blur, spread] = found.slice(1, 5).map(Number)
  return { x, y, blur, spread, color: found[5] }
}

// An inset shadow over a width × height picture, `ratio` device pixels to
// the CSS pixel, as the engine paints an inset box shadow: the box less a
// hole (the box shrunk by the spread, grown where it is negative, and moved
// by the offset), blurred, within the box. The shape is drawn off the
// picture, so that only its shadow falls on it.
function drawShade(context: CanvasRenderingContext2D, shade: Shade, width: number, height: number, ratio: number) {
  const spread = shade.spread * ratio
  const reach = Math.abs(spread) + shade.blur * ratio * 2 + Math.abs(shade.x * ratio) + Math.abs(shade.y * ratio) + 1
  const away = width + height + 2 * reach
  context.save()
  context.beginPath()
  context.rect(0, 0, width, height)
  context.clip()
  context.shadowColor = shade.color
  context.shadowBlur = shade.blur * ratio
  context.shadowOffsetX = shade.x * ratio + away
  context.shadowOffsetY = shade.y * ratio
  context.beginPath()
  context.rect(-away - reach, -reach, width + 2 * reach, height + 2 * reach)
  context.rect(-away + spread, spread, width - 2 * spread, height - 2 * spread)
  context.fillStyle = '#000'
  context.fill('evenodd')
  context.restore()
}

// The photograph covering a width × height area, centred, under the paper
// colour's blend and its veil, and the surface's shade over them, in device
// pixels, `ratio` of them to the CSS pixel.
async function makePicture(
  paper: string,
  blend: string,
  shade: Shade | null,
  width: number,
  height: number,
  ratio: number,
): Promise<HTMLImageElement | null> {
  const image = await loadPhoto()
  if (image === null) return null
  const canvas = document.createElement('canvas')
  canvas.width = width
  canvas.height = height
  // Drawn once and read back whole: a surface the engine keeps in memory,
  // not on the GPU, hands its pixels over at once.
  const context = canvas.getContext('2d', { willReadFrequently: true })
  if (context === null) return null
  context.fillStyle = paper
  context.fillRect(0, 0, width, height)
  context.globalCompositeOperation = blend === 'multiply' ? 'multiply' : 'source-over'
  const scale = Math.max(width / image.naturalWidth, height / image.naturalHeight)
  const shown = { width: image.naturalWidth * scale, height: image.naturalHeight * scale }
  context.drawImage(image, (width - shown.width) / 2, (height - shown.height) / 2, shown.width, shown.height)
  context.globalCompositeOperation = 'source-over'
  context.globalAlpha = veil
  context.fillRect(0, 0, width, height)
  context.globalAlpha = 1
  if (shade) drawShade(context, shade, width, height, ratio)
  const blob = await new Promise<Blob | null>((done) => canvas.toBlob(done, 'image/png'))
  return blob === null ? null : readied(URL.createObjectURL(blob))
}

// The picture decoded before any surface changes over to it: until the
// engine has loaded it, a surface would show its paper colour alone, which
// on a busy machine can last long enough to be seen. The image is held
// while the picture is kept, and its decoded pixels with it.
async function readied(url: string): Promise<HTMLImageElement | null> {
  const image = await decoded(url)
  if (image === null) URL.revokeObjectURL(url)
  return image
}

function picture(key: string, shaded: boolean, make: () => Promise<HTMLImageElement | null>): Made {
  let made = pictures.get(key)
  if (!made) {
    made = { ready: make().catch(() => null), shaded, users: 0, lastUsed: 0 }
    pictures.set(key, made)
  }
  made.lastUsed = ++clock
  return made
}

// Lets go of the pictures no surface shows, all but the last few.
function forgetSpares() {
  const spares = [...pictures].filter(([, made]) => made.users === 0).sort(([, a], [, b]) => a.lastUsed - b.lastUsed)
  for (const [key, made] of spares.slice(0, Math.max(0, spares.length - spareKept))) {
    pictures.delete(key)
    void made.ready.then((image) => image && URL.revokeObjectURL(image.src))
  }
}

function show(element: HTMLElement, key: string | null) {
  const surface = surfaces.get(element)
  if (!surface || surface.key === key) return
  if (surface.key !== null) pictures.get(surface.key)!.users--
  surface.key = key
  // The style sheet's painting stands in until the new picture is there.
  delete element.dataset.paperPicture
  delete element.dataset.paperInsetDrawn
  if (key === null) return
  const made = pictures.get(key)!
  made.users++
  void made.ready.then((image) => {
    if (image === null || surfaces.get(element)?.key !== key) return
    const ratio = window.devicePixelRatio || 1
    const [width, height] = key.split(' ').slice(-2).map(Number)
    element.style.setProperty('--paper-picture', `url("${image.src}")`)
    element.style.setProperty('--paper-picture-size', `${width / ratio}px ${height / ratio}px`)
    element.dataset.paperPicture = ''
    if (made.shaded) element.dataset.paperInsetDrawn = ''
  })
  forgetSpares()
}

// The picture for the surface as it is now: its style's paper colour and
// blend, its size in device pixels.
function paint(element: HTMLElement) {
  const surface = surfaces.get(element)
  if (!surface) return
  const ratio = window.devicePixelRatio || 1
  const width = Math.round(surface.width * ratio)
  const height = Math.round(surface.height * ratio)
  if (width === 0 || height === 0) return show(element, null)
  const style = getComputedStyle(element)
  const paper = style.getPropertyValue('--paper').trim()
  const blend = style.getPropertyValue('--paper-blend').trim()
  const shadeText = style.getPropertyValue('--paper-inset').trim()
  const shade = readShade(shadeText)
  const key = `${paper} ${blend} ${shade ? shadeText : 'none'} ${width} ${height}`
  picture(key, shade !== null, () => makePicture(paper, blend, shade, width, height, ratio))
  show(element, key)
}

function watch(element: HTMLElement) {
  if (typeof ResizeObserver === 'undefined' || typeof MutationObserver === 'undefined') return
  sizes ??= new ResizeObserver((entries) => {
    for (const entry of entries) {
      const surface = surfaces.get(entry.target as HTMLElement)
      const box = entry.borderBoxSize?.[0]
      if (!surface || !box) continue
      surface.width = box.inlineSize
      surface.height = box.blockSize
      paint(entry.target as HTMLElement)
    }
  })
  // A binder style is an attribute on the page's root or on an element
  // round a part of it.
  styles ??= new MutationObserver(() => {
    for (const surface of surfaces.keys()) paint(surface)
  })
  if (surfaces.size === 0) styles.observe(document.documentElement, { attributes: true, attributeFilter: ['data-notebook'], subtree: true })
  surfaces.set(element, { key: null, width: 0, height: 0 })
  sizes.observe(element)
}

function unwatch(element: HTMLElement) {
  if (!surfaces.has(element)) return
  show(element, null)
  surfaces.delete(element)
  sizes?.unobserve(element)
  if (surfaces.size === 0) styles?.disconnect()
}

// For a surface of class "paper": its ref, which ownRef fills `ownRef` if given
// (the surface's own ref for its other work).
export function usePaperPicture<T extends HTMLElement>(ownRef?: RefObject<T | null>): RefCallback<T> {
  return useCallback(
    (element: T | null) => {
      if (ownRef) ownRef.current = element
      if (element === null) return
      watch(element)
      return () => {
        if (ownRef) ownRef.current = null
        unwatch(element)
      }
    },
    [ownRef],
  )
}
