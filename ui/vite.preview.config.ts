import react from '@vitejs/plugin-react'
import { defineConfig } from 'vite'

// The look preview: a page of its own, never compiled into the program.
export default defineConfig({
  base: './',
  plugins: [react()],
  build: {
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: { input: 'preview.html' },
  },
})
