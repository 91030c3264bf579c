// Opens the built page in Debian's Chromium with a stand-in for the native host. Every request
// is answered here: the page origin from build/, the CDN either from the pinned npm package or
// not at all, so nothing leaves the machine.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const UI_DIR = fileURLToPath(new URL('..', import.meta.url));
export const BUILD_DIR = join(UI_DIR, 'build');
export const ARTIFACTS_DIR = join(UI_DIR, 'test-artifacts');
export const ORIGIN = 'http://tessaro.localhost';
const CDN_PREFIX = 'https://cdn.jsdelivr.net/npm/bootstrap@5.2.1/';

const require = createRequire(import.meta.url);
export const BOOTSTRAP_CSS = readFileSync(require.resolve('bootstrap/dist/css/bootstrap.min.css'));

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png'
};

export async function launchBrowser() {
  const userDataDir = mkdtempSync(join(tmpdir(), 'tessaro-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1000, height: 800 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync'
    ]
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(userDataDir, { recursive: true, force: true });
    }
  };
}

// Serves the page origin like the host does: a missing path falls back to the entry document.
function pageFile(pathname) {
  const relative = normalize(decodeURIComponent(pathname)).replace(/^\/+/, '');
  const candidates = [relative || 'index.html', `${relative}.html`, join(relative, 'index.html'), 'index.html'];
  for (const candidate of candidates) {
    try {
      return { body: readFileSync(join(BUILD_DIR, candidate)), type: TYPES[extname(candidate)] ?? 'application/octet-stream' };
    } catch {
      // try the next one
    }
  }
  return null;
}

/**
 * @param {import('playwright-core').BrowserContext} context
 * @param {{ replies: Record<string, { ok?: unknown, error?: unknown, pending?: true }>, cdn: 'reachable' | 'unreachable' }} options
 */
export async function openPage(context, { replies, cdn }) {
  const page = await context.newPage();
  const requests = [];
  const consoleErrors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  await page.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    requests.push(url.href);
    if (url.origin === ORIGIN) {
      const file = pageFile(url.pathname);
      if (file) return route.fulfill({ status: 200, contentType: file.type, body: file.body });
      return route.fulfill({ status: 404, body: '' });
    }
    if (url.href.startsWith(CDN_PREFIX) && cdn === 'reachable') {
      return route.fulfill({
        status: 200,
        contentType: 'text/css',
        headers: { 'access-control-allow-origin': '*' },
        body: BOOTSTRAP_CSS
      });
    }
    return route.abort('internetdisconnected');
  });
  // The host's injected transport, answering from the table of replies.
  await page.addInitScript((table) => {
    window.__TESSARO_CALLS__ = [];
    window.__TESSARO__ = {
      invoke(cmd, args = {}) {
        window.__TESSARO_CALLS__.push({ cmd, args });
        const reply = table[cmd] ?? { error: `command ${cmd} not found` };
        // { pending: true }: the call never settles, as a request still outstanding.
        if ('pending' in reply) return new Promise(() => {});
        return new Promise((resolve, reject) =>
          setTimeout(() => ('error' in reply ? reject(reply.error) : resolve(reply.ok)), 20)
        );
      }
    };
  }, replies);
  return { page, requests, consoleErrors };
}

export const BUILTIN_REPLIES = {
  'builtin:app.version': { ok: '0.1.3' },
  'builtin:os.arch': { ok: 'x86_64' },
  'builtin:os.platform': { ok: 'linux' },
  'builtin:os.version': { ok: '12' },
  'builtin:units.simulated': { ok: false }
};
