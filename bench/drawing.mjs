// How a benchmark's web view draws. By default as the program chooses on
// the machine, which is what a writer's program does here (on the CPU where
// there is no graphics device); on the CPU or with accelerated compositing
// when told, with the one option every benchmark takes:
//   --drawing machine|cpu|compositing
import { takeOption } from './report.mjs'

export const drawings = ['machine', 'cpu', 'compositing']

// Takes "--drawing" out of a script's arguments: the mode it names, or with
// `several` the modes of a comma-separated list, in turn; ["machine"] when
// the option is not given.
export function takeDrawings(args, { several = false } = {}) {
  const value = takeOption(args, '--drawing') ?? 'machine'
  const asked = value.split(',')
  if (asked.some((mode) => !drawings.includes(mode)) || (!several && asked.length > 1)) {
    const one = drawings.join('|')
    throw new Error(`--drawing is ${several ? `${one}, or several of them with commas` : one}, not "${value}"`)
  }
  return asked
}
export const takeDrawing = (args) => takeDrawings(args)[0]

// The harness's `compositing` for makeHome: the program's own choice, or
// compositing on or off.
export const homeCompositing = (drawing) => (drawing === 'machine' ? 'machine' : drawing === 'compositing')

// The mode the running program says it draws in, and whether it chose it.
export async function drawingUsed(app, drawing) {
  const mode = await app.invoke('plugin:test|drawing_mode').catch(() => 'not told (a build without the drawing_mode hook)')
  return `${mode}, ${drawing === 'machine' ? 'as the program chose on this machine' : 'as told'}`
}
