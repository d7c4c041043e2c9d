// A stand-in for what the web engine hands a drag, for the page's unit tests:
// the types it carries (each with the data set for it), and its files.
export function transfer(types: string[] = [], files: File[] = []) {
  const data = new Map(types.map((type) => [type, '']))
  return {
    get types() {
      return [...data.keys()]
    },
    files,
    setData: (type: string, value: string) => void data.set(type, value),
    getData: (type: string) => data.get(type) ?? '',
    effectAllowed: 'all',
    dropEffect: 'none',
  }
}
