// The program's processes as the page benchmarks read them from /proc: the
// web process the program started, and a figure of a process's status in
// KiB (VmRSS its resident memory now, VmHWM the most it has held).
import { execFileSync } from 'node:child_process'
import { readFileSync } from 'node:fs'

export function webProcess(programPid) {
  const children = execFileSync('pgrep', ['-P', String(programPid)], { encoding: 'utf8' }).trim().split('\n')
  const pid = children.find((child) => readFileSync(`/proc/${child}/comm`, 'utf8').trim().startsWith('WebKitWebProces'))
  if (!pid) throw new Error('no web process')
  return pid
}

export const statusKib = (pid, field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1])
