// The few parts of pdfkit and of its font reader, fontkit, that the Record of
// Work draws with; neither package ships types of its own.
declare module 'fontkit' {
  export interface Font {
    layout(text: string): { advanceWidth: number }
    // Every code point the font's character map holds.
    readonly characterSet: number[]
  }
  export function create(data: Uint8Array): Font
}

declare module 'pdfkit' {
  import type { Font } from 'fontkit'

  interface PDFDocumentOptions {
    autoFirstPage?: boolean
    bufferPages?: boolean
    font?: ArrayBuffer | Uint8Array | string | null
    info?: Record<string, string>
  }

  interface PDFPageOptions {
    size?: [number, number]
    margin?: number
  }

  interface PDFTextOptions {
    lineBreak?: boolean
    baseline?: 'alphabetic' | 'top' | 'bottom' | 'middle' | number
  }

  export default class PDFDocument {
    constructor(options?: PDFDocumentOptions)
    info: Record<string, string | Date>
    addPage(options?: PDFPageOptions): this
    switchToPage(index: number): unknown
    bufferedPageRange(): { start: number; count: number }
    font(source: ArrayBuffer | Uint8Array | string | Font): this
    fontSize(size: number): this
    widthOfString(text: string): number
    text(text: string, x: number, y: number, options?: PDFTextOptions): this
    fillColor(colour: string): this
    rect(x: number, y: number, width: number, height: number): this
    fill(colour?: string): this
    moveTo(x: number, y: number): this
    lineTo(x: number, y: number): this
    lineWidth(width: number): this
    stroke(colour?: string): this
    on(event: 'data', listener: (chunk: Uint8Array) => void): this
    on(event: 'end', listener: () => void): this
    on(event: 'error', listener: (error: unknown) => void): this
    end(): void
  }
}
