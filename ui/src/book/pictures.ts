// Pictures in the page: imported files become WebP data URLs of at most
// 1,600 px on their longer edge, and screens show them through cached
// object URLs rather than the long data URLs themselves.
import { useMemo } from 'react'

import type { BookImages } from './model'
import { readPicture } from './picturePool'

export { releasePictureWorkers } from './picturePool'
export { maxImageEdge, scaledSize } from './pictureSize'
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

// A picture's URL let go, and its warm image with it: without a source the
// image drops the decoded picture at once, not when it is collected.
function release(id: string, entry: CacheEntry): void {
  URL.revokeObjectURL(entry.url)
  entry.warm.removeAttribute('src')
  imageUrlCache.delete(id)
}

export function displayUrl(id: string, data: string): string {
  const cached = imageUrlCache.get(id)
  if (cached && cached.data === data) return cached.url
  if (cached) release(id, cached)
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
    release(id, entry)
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

// One picture file read into a WebP data URL of at most 1,600 px on its
// longer edge, by a picture worker where one can be had.
export function importImage(file: Blob): Promise<string> {
  return readPicture(file)
}

// All files read at once, side by side; the data URLs of those that could be
// read come in the order of the files, whatever order the reading ends in.
// `onProgress` hears how many of the files are done (read or not) each time
// one is. When any could not be read, the import-failure listeners hear it,
// once for the batch.
export async function importImages(files: readonly Blob[], onProgress?: (done: number, total: number) => void): Promise<string[]> {
  let done = 0
  const counted = <T>(reading: Promise<T>) =>
    reading.finally(() => {
      done += 1
      onProgress?.(done, files.length)
    })
  const results = await Promise.allSettled(files.map((file) => counted(importImage(file))))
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
