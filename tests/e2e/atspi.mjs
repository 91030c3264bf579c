// The accessibility bus of a private session, and a reader of the window on it (atspi.py), as a
// screen reader on a Linux desktop meets the program.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

// Debian's Python: the one that has gi.repository.Atspi.
const PYTHON = process.env.TESSARO_ATSPI_PYTHON || '/usr/bin/python3';
const READER = fileURLToPath(new URL('atspi.py', import.meta.url));
const BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';

// Each in a process group of its own, so that stopping it takes the services it started along.
function startGroup(command, args, env) {
  return spawn(command, args, { env, detached: true, stdio: ['ignore', 'pipe', 'inherit'] });
}

function stopGroup(child) {
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // already gone
  }
}

export class AccessibilityBus {
  // A session bus of our own with the accessibility bus started on it; `env` is what a program
  // needs to be seen there (with the variables that would keep GTK off the bus taken out).
  static async start() {
    const daemon = startGroup('dbus-daemon', ['--session', '--nofork', '--print-address=1'], process.env);
    const [address] = await once(createInterface({ input: daemon.stdout }), 'line');
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address.trim(), NO_AT_BRIDGE: undefined, GTK_MODULES: undefined };
    const clean = Object.fromEntries(Object.entries(env).filter(([, value]) => value !== undefined));
    const launcher = startGroup(BUS_LAUNCHER, ['--launch-immediately'], clean);
    return new AccessibilityBus(daemon, launcher, env, clean);
  }

  constructor(daemon, launcher, env, clean) {
    this.groups = [launcher, daemon];
    this.readers = [];
    this.env = env;
    this.cleanEnv = clean;
  }

  // A reader of the application named `application` on this bus, its event listeners in place.
  async reader(application = 'fenwir-tessaro') {
    const child = spawn(PYTHON, [READER, application], { env: this.cleanEnv, stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const first = await lines.next();
    if (first.value !== 'ready') throw new Error(`the AT-SPI reader did not start: ${first.value}`);
    this.readers.push(child);
    return new Reader(child, lines);
  }

  stop() {
    for (const reader of this.readers) reader.stdin.end();
    for (const group of this.groups) stopGroup(group);
  }
}

class Reader {
  constructor(child, lines) {
    this.child = child;
    this.lines = lines;
    this.queue = Promise.resolve();
  }

  request(line) {
    const answer = this.queue.then(async () => {
      this.child.stdin.write(`${line}\n`);
      const { value, done } = await this.lines.next();
      if (done) throw new Error('the AT-SPI reader ended');
      const reply = JSON.parse(value);
      if (reply?.fault) throw new Error(`the AT-SPI reader failed on "${line}": ${reply.fault}`);
      return reply;
    });
    this.queue = answer.catch(() => {});
    return answer;
  }

  tree() {
    return this.request('tree');
  }

  events() {
    return this.request('events');
  }

  act(role, name, action) {
    return this.request(`act ${role}|${name}|${action}`);
  }
}

// Every object of `tree`, depth first.
export function* objects(tree) {
  if (!tree) return;
  yield tree;
  for (const child of tree.children ?? []) yield* objects(child);
}

export const findAll = (tree, match) => Array.from(objects(tree)).filter(match);
export const findOne = (tree, role, name) =>
  Array.from(objects(tree)).find((node) => node.role === role && (name === undefined || node.name === name));
