// A small WebDriver client for WebKitWebDriver driving the real program.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

const DRIVER = process.env.TESSARO_WEBDRIVER || '/usr/bin/WebKitWebDriver';

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Waits until `check` returns a truthy value; throws after `timeoutMs`.
export async function waitFor(check, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

function childPids(pid) {
  const pids = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const text = readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
      if (text) pids.push(...text.split(/\s+/).map(Number));
    }
  } catch {
    // the process is gone
  }
  return pids;
}

// The process and everything it started, children first found through /proc.
export function processTree(pid) {
  const tree = [pid];
  for (let i = 0; i < tree.length; ++i) tree.push(...childPids(tree[i]));
  return tree;
}

export function isRunning(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return !/^\d+ \(.*\) [ZX] /.test(stat);
  } catch {
    return false;
  }
}

export class Session {
  static async start({ binary, env = {} }) {
    const port = await freePort();
    // A variable given as undefined is left out of the program's environment.
    const environment = Object.fromEntries(Object.entries({ ...process.env, ...env, TESSARO_TEST_AUTOMATION: '1' })
      .filter(([, value]) => value !== undefined));
    const driver = spawn(DRIVER, [`--port=${port}`], {
      env: environment,
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    const base = `http://127.0.0.1:${port}`;
    try {
      await waitFor(async () => {
        try {
          const reply = await fetch(`${base}/status`);
          return (await reply.json()).value?.ready;
        } catch {
          return false;
        }
      }, 20000, 'WebKitWebDriver');
      const reply = await fetch(`${base}/session`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({
          capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
        }),
      });
      const body = await reply.json();
      if (!reply.ok) throw new Error(`new session failed: ${JSON.stringify(body)}`);
      return new Session(driver, base, body.value.sessionId);
    } catch (error) {
      driver.kill();
      throw error;
    }
  }

  constructor(driver, base, id) {
    this.driver = driver;
    this.url = `${base}/session/${id}`;
  }

  // The program's process, started by the driver.
  get programPid() {
    const [pid] = childPids(this.driver.pid);
    return pid;
  }

  async command(method, path, body) {
    const reply = await fetch(`${this.url}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await reply.text();
    const value = text ? JSON.parse(text).value : null;
    if (!reply.ok) throw new Error(`${method} ${path}: ${JSON.stringify(value)}`);
    return value;
  }

  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Runs `window.__TESSARO__.invoke(name, args)` in the page; gives {ok} or {error}.
  invoke(name, ...args) {
    return this.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        window.__TESSARO__.invoke(...arguments[0]).then((ok) => done({ ok }), (error) => done({ error }));`,
      args: [[name, ...args]],
    });
  }

  // The first element matching an XPath expression, as a WebDriver element reference.
  async find(xpath) {
    const found = await this.command('POST', '/element', { using: 'xpath', value: xpath });
    return Object.values(found)[0];
  }

  // Clicks like a user: the driver moves the pointer onto the element and presses it.
  async click(xpath) {
    await this.command('POST', `/element/${await this.find(xpath)}/click`, {});
  }

  // Posts raw text to the host's handler, as a page that skips __TESSARO__ could.
  postRaw(text) {
    return this.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.tessaro.postMessage(arguments[0]).then(
          (reply) => done({ reply }), (error) => done({ rejected: String(error) }));`,
      args: [text],
    });
  }

  async close() {
    try {
      await this.command('DELETE', '');
    } finally {
      this.driver.kill();
    }
  }
}
