// What the window shows, read as plain data, plus scenario files and screenshots for the tests.
import { execFileSync } from 'node:child_process';
import { mkdirSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { productName } from './identity.mjs';

export const REFRESH_BUTTON = '//button[normalize-space()="Refresh device list"]';

// The panel as a user reads it: which view, the texts of its rows and buttons.
// view: 'loading', 'none' (no-unit view), 'list', 'error' (the router's error view) or 'blank'.
const READ_PANEL = `
  const text = (node) => node.textContent.replace(/\\s+/g, ' ').trim();
  const cell = (node) => node.classList.contains('hs_channel') ? Array.from(node.children, text) : text(node);
  const main = document.querySelector('.main');
  if (!main) {
    const heading = document.querySelector('h1');
    return heading ? { view: 'error', status: text(heading), message: text(heading.nextElementSibling) }
                   : { view: 'blank' };
  }
  const panel = main.children[1];
  // The panel's own buttons; "Details" below it belongs to the diagnostics.
  const buttons = Array.from(panel.querySelectorAll('button'), (b) => b).filter((b) => !b.closest('.diagnostics'))
    .map((b) => ({ text: text(b), classes: b.className }));
  const spinner = panel.querySelector('.spinner-border[role="status"]');
  if (spinner) return { view: 'loading', text: text(panel), spinner: text(spinner), buttons };
  const none = panel.querySelector('.nodevice');
  if (none) return { view: 'none', text: text(none), buttons };
  const grid = panel.querySelector('.device_list');
  if (!grid) return { view: 'blank' };
  const [header, ...rows] = Array.from(grid.children);
  return { view: 'list', header: Array.from(header.children, text),
           rows: rows.map((row) => Array.from(row.children, cell)), buttons };`;

export function readPanel(session) {
  return session.execute(READ_PANEL);
}

// The header row: logo, product name, version text and the system facts, in document order.
export function readHeader(session) {
  return session.execute(`
    const text = (node) => node.textContent.trim();
    const header = document.querySelector('.main').children[0];
    const [logo, product, version, facts] = header.children;
    return { logo: { src: logo.getAttribute('src'), alt: logo.alt, drawn: logo.complete && logo.naturalWidth > 0 },
             product: text(product), version: text(version), facts: Array.from(facts.children, text) };`);
}

// Polls the panel until `done(panel)` holds, and gives the distinct views seen on the way,
// in order, each with the time it was first seen (ms since the call).
export async function watchPanel(session, done, { timeoutMs = 30000 } = {}) {
  const start = Date.now();
  const seen = [];
  for (;;) {
    const panel = await readPanel(session);
    if (seen.at(-1)?.view !== panel.view) seen.push({ view: panel.view, at: Date.now() - start });
    if (done(panel)) return { panel, seen, views: seen.map((entry) => entry.view) };
    if (Date.now() - start > timeoutMs) {
      throw new Error(`timed out; views seen: ${JSON.stringify(seen)}, last: ${JSON.stringify(panel)}`);
    }
    await sleep(50);
  }
}

export const settled = (panel) => panel.view === 'list' || panel.view === 'none';

// Rewrites the scenario, attaching and detaching units, and waits for the refresh the page starts
// on its own when units come and go (once the burst is quiet, 2 s after it at most), so that
// nothing the test does next races it. Gives the views seen on the way.
export function changeUnits(session, scenario, modules) {
  scenario.write(modules);
  let loading = false;
  return watchPanel(session, (panel) => (loading ||= panel.view === 'loading') && settled(panel));
}

// A simulator scenario file; rewriting it between refreshes attaches and detaches units.
export class Scenario {
  constructor(folder) {
    this.path = join(folder, 'scenario.json');
  }

  // The simulator reads the file at every enumeration: replace it whole, never half-written.
  write(modules) {
    writeFileSync(`${this.path}.new`, JSON.stringify({ modules }));
    renameSync(`${this.path}.new`, this.path);
  }
}

export const ARTIFACTS = process.env.TESSARO_E2E_ARTIFACTS
  || join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'test-artifacts', 'e2e');

// Saves what the window shows on the screen, once the page has drawn its next frame, as
// test-artifacts/e2e/<name>.png. (WebDriver's own screenshot never answers from a web view
// without accelerated compositing.)
export async function saveScreenshot(session, name) {
  await session.command('POST', '/execute/async', {
    script: `const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(() => done(null)));`,
    args: [],
  });
  return grabWindow(productName, join(ARTIFACTS, `${name}.png`)).file;
}

// Shown X windows titled `title`: their id, size and position on the screen.
export function xWindows(title) {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  const ids = tree.split('\n').filter((line) => line.includes(`"${title}"`)).map((line) => line.trim().split(' ')[0]);
  return ids.map((id) => ({ id, info: execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' }) }))
    .filter(({ info }) => info.includes('Map State: IsViewable'))
    .map(({ id, info }) => {
      const number = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
      return { id, width: number('Width'), height: number('Height'), x: number('Absolute upper-left X'),
        y: number('Absolute upper-left Y') };
    });
}

// What the one window titled `title` shows on the screen, read back from the X server: unlike a
// WebDriver screenshot, which WebKit renders on request, this is only what was really painted.
// `file` gets a PNG; without it, the RGB pixels come back with a reader.
export function grabWindow(title, file) {
  const windows = xWindows(title);
  if (windows.length !== 1) throw new Error(`${windows.length} windows titled "${title}"`);
  const [{ id, width, height }] = windows;
  if (file) {
    mkdirSync(dirname(file), { recursive: true });
    execFileSync('import', ['-silent', '-window', id, `png:${file}`]);
    return { width, height, file };
  }
  const rgb = execFileSync('import', ['-silent', '-window', id, '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 });
  const pixel = (x, y) => {
    const at = (Math.round(y) * width + Math.round(x)) * 3;
    return [rgb[at], rgb[at + 1], rgb[at + 2]];
  };
  return { width, height, pixel };
}
