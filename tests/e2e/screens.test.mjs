// The views as the screen shows them, against reference pictures in tests/e2e/screens/RELEASE/,
// one folder for each Debian release (its fonts and its WebKitGTK draw text a little apart). The
// comparison lets the edges of glyphs and rounded corners be drawn a little differently, but not
// anything moved, resized, recoloured, added or left out. The pictures taken land in
// test-artifacts/e2e/screens/ (with a picture of the differences); to take new references, copy
// them over after looking at them.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { ARTIFACTS, REFRESH_BUTTON, changeUnits, grabWindow, readHeader, readPanel, settled, watchPanel } from './page.mjs';
import { brisa, programSession, tivra } from './session.mjs';
import { waitFor } from './webdriver.mjs';
import { productName } from './identity.mjs';

const RELEASE = readFileSync('/etc/os-release', 'utf8').match(/^VERSION_CODENAME=(.*)$/m)?.[1] ?? 'unknown';
const REFERENCES = fileURLToPath(new URL(`screens/${RELEASE}/`, import.meta.url));
// A pixel counts as changed when it differs by more than FUZZ: drawing with or without
// composited layers changes a few dozen glyph-edge pixels that much, the list moved by one pixel
// changes ten thousand, and text drawn in #606060 in place of #474747 changes every glyph.
const FUZZ = '8%';
const MAX_CHANGED = 300;

// Bootstrap's colour transitions run out, and the spinner stands still at its start. The line
// naming the FrontPanel library is hidden in place, also when it comes after this call: its path is
// wherever the build folder is.
async function still(session) {
  await session.command('POST', '/execute/async', {
    script: `const done = arguments[arguments.length - 1];
      const hide = new CSSStyleSheet();
      hide.replaceSync('.frontpanel_library { visibility: hidden }');
      document.adoptedStyleSheets = [...document.adoptedStyleSheets, hide];
      const running = document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity);
      for (const spin of document.getAnimations().filter((a) => !running.includes(a))) {
        spin.pause();
        spin.currentTime = 0;
      }
      Promise.all(running.map((a) => a.finished)).then(() =>
        requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`,
    args: [],
  });
}

// Changed pixels between the reference and the screen now (or why there is no count).
function compareWithReference(name) {
  const taken = join(ARTIFACTS, 'screens', `${name}.png`);
  grabWindow(productName, taken);
  const reference = join(REFERENCES, `${name}.png`);
  if (!existsSync(reference)) return `no reference for ${RELEASE} in ${REFERENCES}; taken: ${taken}`;
  const run = spawnSync('compare', ['-metric', 'AE', '-fuzz', FUZZ, reference, taken,
    join(ARTIFACTS, 'screens', `${name}.diff.png`)], { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 1, `compare failed: ${run.stderr}`);
  return Number(run.stderr.trim());
}

describe('the views on the screen', () => {
  // The first unit takes its time, so the loading view stays up to be looked at.
  const program = programSession({ modules: [{ ...brisa, configure_ms: 6000 }, tivra] });

  test('loading, list, no-unit and error views look as in the references', async (t) => {
    const { scenario, session } = program;
    // Taken once the line under the spinner names the first unit, which takes its time: before,
    // the loading view is still in the inventory's wait.
    await waitFor(async () => (await readPanel(session)).view === 'loading'
      && (await readHeader(session)).facts.length === 3
      && await session.execute("return document.querySelector('.bringing_up') !== null"), 10000,
    'the loading view with the header filled and the first unit named');
    await still(session);
    const changed = { loading: compareWithReference('loading') };

    await watchPanel(session, settled);
    await still(session);
    changed.list = compareWithReference('list');

    await changeUnits(session, scenario, []);
    await session.click(REFRESH_BUTTON);
    await watchPanel(session, settled);
    await still(session);
    changed['no-unit'] = compareWithReference('no-unit');

    await session.command('POST', '/url', { url: 'tessaro://localhost/settings' });
    await watchPanel(session, (p) => p.view === 'error');
    await still(session);
    changed.error = compareWithReference('error');

    t.diagnostic(`changed pixels: ${JSON.stringify(changed)}`);
    for (const [name, pixels] of Object.entries(changed)) {
      assert.ok(typeof pixels === 'number' && pixels <= MAX_CHANGED, `${name}: ${JSON.stringify(changed)}`);
    }
  });
});
