// The size a picture is kept at in a book: at most this many pixels on its
// longer edge.
export const maxImageEdge = 1600

// The size a picture is stored at: never larger, at least a pixel a side.
export function scaledSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, maxImageEdge / Math.max(width, height))
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) }
}
