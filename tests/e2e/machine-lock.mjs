// The machine's inventory lock, which the package makes in /run/lock (root's, 0644): a program
// outside its build folder takes it, and without it looks for no unit.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';

export const machineLock = '/run/lock/fenwir-tessaro-inventory.lock';

// The command that makes the lock file as the package does.
export const packageLock = `install -m 0644 -o root -g root /dev/null ${machineLock}`;

// Makes the lock as the package does where no package has made it yet (a fresh machine): needs
// root then.
export function makeMachineLock() {
  if (existsSync(machineLock)) return;
  assert.equal(process.getuid(), 0, `${machineLock} is missing; make it as the package does: sudo ${packageLock}`);
  execFileSync('sh', ['-c', packageLock]);
}
