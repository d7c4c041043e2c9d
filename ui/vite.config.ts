import react from '@vitejs/plugin-react'
import { defineConfig } from 'vitest/config'

// The built folder is compiled whole into the program, so every file keeps
// a content hash in its name and nothing is inlined behind our back.
export default defineConfig({
  base: '/',
  plugins: [react()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    target: 'es2022',
    modulePreload: { polyfill: false },
  },
  // The picture workers are module workers, so that the encoder they load
  // comes in as its own chunks and WebAssembly file.
  worker: { format: 'es' },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    setupFiles: ['src/testSetup.ts'],
    testTimeout: 30000,
    // Vitest blanks style sheets, their ?raw text included, unless told to
    // keep them; the widget tests read this one's rules.
    css: { include: [/styles\/widgets\.css/] },
  },
})
