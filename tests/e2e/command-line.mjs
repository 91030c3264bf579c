// The program run from a terminal: no display, no session bus, no session's runtime folder, as
// over SSH, under sudo or from a service; scenarios in a folder of their own; and the log of every
// process's module openings that a preloaded library keeps.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { machineLock, packageLock } from './machine-lock.mjs';

export { machineLock, packageLock };

export const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');
const listSchema = process.env.TESSARO_LIST_SCHEMA;
assert.ok(listSchema, 'TESSARO_LIST_SCHEMA names the schema of --list --json');
const openLogLibrary = process.env.TESSARO_MODULE_OPEN_LOG_LIBRARY;

export const brisa = { serial: '1740000JOK', wire_outs: { '0x31': '0x08020100', '0x32': '0x1A2B3C4D' } };
export const tivra = { serial: '2040000ABC', wire_outs: { '0x31': '0x20080200', '0x32': '0xBEEF' } };

// The environment of a terminal without a desktop session, plus `more`.
export function terminalEnv(more = {}) {
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR']) delete env[name];
  return { ...env, ...more };
}

// A temporary folder, removed by remove().
export function folder() {
  const path = mkdtempSync(join(tmpdir(), 'tessaro-cli-'));
  return {
    path,
    scenario(modules, name = 'scenario.json', deviceCount = undefined) {
      const file = join(path, name);
      writeFileSync(file, JSON.stringify({ modules, ...(deviceCount === undefined ? {} : { device_count: deviceCount }) }));
      return file;
    },
    remove: () => rmSync(path, { recursive: true, force: true }),
  };
}

// Fails unless `text` is a document that the schema of --list --json accepts (python3-jsonschema).
export function assertListingDocument(text) {
  const script = `
import json, sys
from jsonschema import Draft202012Validator
schema = json.load(open(sys.argv[1]))
Draft202012Validator.check_schema(schema)
errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}" for e in Draft202012Validator(schema).iter_errors(json.load(sys.stdin))]
print('\\n'.join(errors))
sys.exit(1 if errors else 0)
`;
  const result = spawnSync('python3', ['-c', script, listSchema], { input: text, encoding: 'utf8', timeout: 60000 });
  assert.equal(result.status, 0, `not the documented --list --json: ${result.stdout}${result.stderr}`);
}

// Runs the program to its end; { status, stdout, stderr }. What --list --json prints is checked
// against its schema.
// With `runLock`, in a mount namespace where that shell command made /run/lock (withRunLock).
export function run(args, { env = {}, program = binary, encoding = 'utf8', runLock } = {}) {
  const [command, argv] = runLock ? withRunLock(runLock, program, args) : [program, args];
  const result = spawnSync(command, argv, { env: terminalEnv(env), encoding, timeout: 60000 });
  assert.equal(result.error, undefined, String(result.error));
  if (args.includes('--list') && args.includes('--json') && result.stdout.length > 0) {
    assertListingDocument(result.stdout);
  }
  return result;
}

// The command that runs `program` in a mount namespace of its own, where /run/lock is a fresh
// folder and `setup` (a shell command, run as root) has put there what the test needs: an
// installed program's lock, without touching the machine's. Needs root.
export function withRunLock(setup, program, args) {
  return ['unshare', ['--mount', '--propagation', 'private', 'sh', '-c',
    `mount -t tmpfs -o mode=1777 tmpfs /run/lock && ${setup} && exec "$0" "$@"`, program, ...args]];
}

// Starts the program; `ended` resolves with { status, stdout, stderr }.
export function start(args, env = {}) {
  const child = spawn(binary, args, { env: terminalEnv(env), stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8').on('data', (chunk) => { stdout += chunk; });
  child.stderr.setEncoding('utf8').on('data', (chunk) => { stderr += chunk; });
  child.ended = new Promise((resolve) => child.on('close', (status, signal) => {
    if (args.includes('--list') && args.includes('--json') && stdout.length > 0) assertListingDocument(stdout);
    resolve({ status, signal, stdout, stderr });
  }));
  return child;
}

// The environment that makes a process append its module openings to `log`.
export function openLogEnv(log) {
  assert.ok(openLogLibrary, 'TESSARO_MODULE_OPEN_LOG_LIBRARY names the preloaded log');
  // AddressSanitizer wants its runtime first; the log allocates nothing of its own.
  const asan = process.env.ASAN_OPTIONS ? `${process.env.ASAN_OPTIONS}:` : '';
  return { LD_PRELOAD: openLogLibrary, TESSARO_MODULE_OPEN_LOG: log,
    ASAN_OPTIONS: `${asan}verify_asan_link_order=0` };
}

// Reads the log: fails when a module was opened while another holder still had it, in any
// process. Returns the openings in order, { pid, serial }.
export function openings(log) {
  const holders = new Map(); // "pid handle" -> serial
  const opened = [];
  for (const line of readFileSync(log, 'utf8').trim().split('\n').filter(Boolean)) {
    const [pid, handle, event, serial] = line.split(' ');
    const holder = `${pid} ${handle}`;
    if (event === 'open') {
      const other = [...holders].find(([, held]) => held === serial);
      assert.equal(other, undefined, `module ${serial} opened by ${holder} while ${other?.[0]} held it:\n` +
        readFileSync(log, 'utf8'));
      holders.set(holder, serial);
      opened.push({ pid: Number(pid), serial });
    } else {
      holders.delete(holder);
    }
  }
  return opened;
}

// Waits until `check()` gives something other than a falsy value, and returns that.
export async function waitFor(check, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
