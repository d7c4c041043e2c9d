// A chunk (or anything loaded) asked for once, however many ask: the one
// promise is handed out from then on. A failed load is not kept, so the
// next request tries again.
export function loadOnce<T>(load: () => Promise<T>): () => Promise<T> {
  let loading: Promise<T> | null = null
  return () => {
    loading ??= load().catch((error: unknown) => {
      loading = null
      throw error
    })
    return loading
  }
}
