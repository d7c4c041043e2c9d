// Every core kept busy beside a benchmark, as on a writer's machine that is
// building or encoding at the same time: stress-ng with two processor
// workers a core, so that the load stands at about twice the cores (one
// worker a core holds it at the cores alone, where a machine still keeps
// up), in a process group of its own, ended with the benchmark however it
// ends (done, failed or interrupted). The load average (1 min) is read
// every few seconds while it runs.
import { spawn, spawnSync } from 'node:child_process'
import { availableParallelism, constants, loadavg } from 'node:os'
import { setTimeout as sleep } from 'node:timers/promises'

export async function busyMachine() {
  if (spawnSync('stress-ng', ['--version'], { stdio: 'ignore' }).error) {
    throw new Error('keeping the machine busy needs stress-ng: apt-get install stress-ng')
  }
  const workers = 2 * availableParallelism()
  const stress = spawn('stress-ng', ['--cpu', String(workers)], { detached: true, stdio: 'ignore' })
  const ended = new Promise((done) => stress.on('exit', done))
  const signal = (name) => {
    try {
      process.kill(-stress.pid, name)
    } catch {}
  }
  const end = () => signal('SIGTERM')
  process.on('exit', end)
  const interrupted = (name) => {
    end()
    process.exit(128 + constants.signals[name])
  }
  for (const name of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.once(name, interrupted)
  await sleep(1000)
  if (stress.exitCode !== null || stress.signalCode !== null) throw new Error('stress-ng ended as soon as it started')
  const loads = []
  const reading = setInterval(() => loads.push(loadavg()[0]), 5000).unref()
  return {
    command: `stress-ng --cpu ${workers}`,
    // Ends the workers and gives the load averages read while they ran.
    async stop() {
      clearInterval(reading)
      loads.push(loadavg()[0])
      end()
      if ((await Promise.race([ended.then(() => true), sleep(10000).then(() => false)])) === false) signal('SIGKILL')
      process.off('exit', end)
      for (const name of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.off(name, interrupted)
      return loads
    },
  }
}
