// Pictures in the page: imported files become WebP data URLs of at most
// 1,600 px on their longer edge, and screens show them through cached
// object URLs rather than the long data URLs themselves.
import { useMemo } from 'react'

import type { BookImages } from './model'

export const maxImageEdge = 1600
export const webpQuality = 0.86
export const reorderMime = 'application/x-velloquine-reorder'

type CacheEntry = { data: string; url: string; warm: HTMLImageElement }
export const imageUrlCache = new Map<string, CacheEntry>()

const importFailureListeners = new Set<() => void>()
let internalDrag = false

export function dataUrlToBlob(text: string): Blob | null {
  if (!text.startsWith('data:')) return null
  const comma = text.indexOf(',')
  if (comma < 0) return null
  const header = text.slice(5, comma)
  if (!header.endsWith(';base64')) return null
  let binary: string
  try {
    binary = atob(text.slice(comma + 1))
  } catch {
    return null
  }
  const bytes = new Uint8Array(binary.length)
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i)
  return new Blob([bytes], { type: header.slice(0, -';base64'.length) })
}

export function displayUrl(id: string, data: string): string {
  const cached = imageUrlCache.get(id)
  if (cached && cached.data === data) return cached.url
  if (cached) {
    URL.revokeObjectURL(cached.url)
    imageUrlCache.delete(id)
  }
  const blob = dataUrlToBlob(data)
  if (!blob) return data
  const url = URL.createObjectURL(blob)
  const warm = new Image()
  warm.src = url
  warm.decode?.().catch(() => {})
  imageUrlCache.set(id, { data, url, warm })
  return url
}

export function pruneImageUrls(images: BookImages): void {
  for (const [id, entry] of imageUrlCache) {
    if (Object.prototype.hasOwnProperty.call(images, id)) continue
    URL.revokeObjectURL(entry.url)
    imageUrlCache.delete(id)
  }
}

export function useImageUrls(images: BookImages): Record<string, string> {
  return useMemo(() => {
    pruneImageUrls(images)
    // Made from entries, so that each id is a key of the map, even one
    // named like a member of every object.
    return Object.fromEntries(Object.entries(images).map(([id, data]) => [id, displayUrl(id, data)]))
  }, [images])
}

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

// The page's canvas may not encode WebP (some engines quietly answer a PNG),
// so the scaled pixels go through libwebp itself.
async function encodeWebp(pixels: ImageData): Promise<string> {
  const { default: encode } = await import('@jsquash/webp/encode')
  const buffer = await encode(pixels, { quality: Math.round(webpQuality * 100) })
  const url = `data:image/webp;base64,${bytesToBase64(new Uint8Array(buffer))}`
  if (!url.startsWith('data:image/webp;base64,') || buffer.byteLength === 0) throw new Error('the picture could not be encoded')
  return url
}

export async function importImage(file: Blob): Promise<string> {
  const bitmap = await createImageBitmap(file)
  try {
    const { width, height } = scaledSize(bitmap.width, bitmap.height)
    const surface = new OffscreenCanvas(width, height)
    const context = surface.getContext('2d')
    if (!context) throw new Error('no drawing surface')
    context.imageSmoothingQuality = 'high'
    context.drawImage(bitmap, 0, 0, width, height)
    return await encodeWebp(context.getImageData(0, 0, width, height))
  } finally {
    bitmap.close()
  }
}

export async function importImages(files: readonly Blob[]): Promise<string[]> {
  const results = await Promise.allSettled(files.map((file) => importImage(file)))
  const urls = results.flatMap((result) => (result.status === 'fulfilled' ? [result.value] : []))
  if (urls.length < results.length) for (const listener of [...importFailureListeners]) listener()
  return urls
}

export function onImportFailure(listener: () => void): () => void {
  importFailureListeners.add(listener)
  return () => importFailureListeners.delete(listener)
}

export function imageFiles(files: FileList | readonly File[] | null | undefined): File[] {
  if (!files) return []
  return Array.from(files).filter((file) => file.type.startsWith('image/'))
}

export function startReorderDrag(event: DragEvent | { dataTransfer: DataTransfer | null }): void {
  internalDrag = true
  if (!event.dataTransfer) return
  event.dataTransfer.effectAllowed = 'move'
  event.dataTransfer.setData(reorderMime, '1')
}

export function endReorderDrag(): void {
  internalDrag = false
}

export function isFileDrop(event: DragEvent | { dataTransfer: DataTransfer | null }): boolean {
  if (internalDrag) return false
  const types = Array.from(event.dataTransfer?.types ?? [])
  return !types.includes(reorderMime) && types.includes('Files')
}
