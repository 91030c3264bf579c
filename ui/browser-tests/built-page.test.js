// The built page as the host embeds it: the files of the output folder, and the page itself
// in Chromium with a stand-in host, with and without the CDN.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { JSDOM } from 'jsdom';
import {
  ARTIFACTS_DIR,
  BOOTSTRAP_CSS,
  BUILD_DIR,
  BUILTIN_REPLIES,
  ORIGIN,
  launchBrowser,
  openPage
} from './harness.js';

const FALLBACK = 'bootstrap-5.2.1.min.css';

const filesUnder = (dir) =>
  readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(BUILD_DIR, join(entry.parentPath, entry.name)))
    .sort();

const pngSize = (file) => {
  const bytes = readFileSync(join(BUILD_DIR, file));
  assert.equal(bytes.subarray(1, 4).toString(), 'PNG', `${file} is a PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
};

const unit = (navro_type, navro_serial, rhd, max_rhd, rhs, max_rhs) => ({
  fpga_serial: `F-${navro_serial}`,
  max_rhd,
  max_rhs,
  navro_serial,
  navro_type,
  rhd,
  rhs
});
const UNITS = [
  unit('NAVRO Brisa', '1A2B3C4D', 128, 512, 32, 32),
  unit('Unknown', '', 0, 0, 0, 0),
  unit('NAVRO Tivra', 'C0FFEE', 0, 1024, 128, 128)
];

describe('build output', () => {
  const files = filesUnder(BUILD_DIR);

  it('holds exactly the files the host embeds', () => {
    const fixed = ['Fenwir-logo.png', '_app/version.json', FALLBACK, 'favicon.png', 'index.html'];
    assert.deepEqual(
      files.filter((f) => !f.startsWith('_app/immutable/')),
      fixed
    );
    const immutable = files.filter((f) => f.startsWith('_app/immutable/'));
    assert.ok(immutable.every((f) => /^_app\/immutable\/(entry|chunks|nodes|assets)\/[\w.-]+\.(js|css)$/.test(f)), immutable.join('\n'));
    assert.equal(immutable.filter((f) => f.endsWith('.css')).length, 1);
    assert.ok(immutable.some((f) => f.startsWith('_app/immutable/entry/start.')));
    assert.match(readFileSync(join(BUILD_DIR, '_app/version.json'), 'utf8'), /^\{"version":"\d+"\}$/);
    assert.deepEqual(pngSize('favicon.png'), [209, 209]);
    assert.deepEqual(pngSize('Fenwir-logo.png'), [401, 101]);
    // the pinned Bootstrap file cut to the rules the page uses (the looks are compared below)
    const fallback = readFileSync(join(BUILD_DIR, FALLBACK), 'utf8');
    assert.ok(fallback.startsWith(BOOTSTRAP_CSS.toString().slice(0, 100)), 'fallback starts as the pinned Bootstrap file');
    assert.ok(fallback.length < BOOTSTRAP_CSS.length / 4, `fallback is cut: ${fallback.length} bytes`);
  });

  it('leaves the development stand-in host out', () => {
    for (const file of files.filter((f) => f.endsWith('.js'))) {
      const text = readFileSync(join(BUILD_DIR, file), 'utf8');
      assert.doesNotMatch(text, /SIM-DEMO|simulatedInvoke|builtin:os\.tempdir/, file);
    }
  });

  it('has the entry document the start needs and nothing more', () => {
    const html = readFileSync(join(BUILD_DIR, 'index.html'), 'utf8');
    const { document } = new JSDOM(html).window;
    assert.equal(document.documentElement.getAttribute('lang'), 'en');
    assert.equal(document.querySelector('title'), null);

    const head = [...document.head.children];
    const describe = (el) =>
      el.tagName === 'META'
        ? `meta ${['charset', 'name', 'http-equiv'].map((a) => el.getAttribute(a)).find(Boolean)}=${el.getAttribute('content') ?? ''}`
        : `link ${el.getAttribute('rel')}`;
    assert.deepEqual(head.slice(0, 4).map(describe), [
      'meta utf-8=',
      'link icon',
      'meta viewport=width=device-width',
      'meta content-security-policy='
    ]);
    assert.equal(head[1].getAttribute('href'), '/favicon.png');

    const preloads = head.filter((el) => el.getAttribute('rel') === 'modulepreload').map((el) => el.getAttribute('href'));
    assert.ok(preloads.length >= 4);
    for (const href of preloads) {
      assert.match(href, /^\/_app\/immutable\//);
      assert.ok(files.includes(href.slice(1)), `${href} exists`);
    }

    const body = [...document.body.children];
    assert.equal(body.length, 1);
    assert.equal(body[0].getAttribute('style'), 'display: contents');
    const scripts = [...body[0].children];
    assert.deepEqual(scripts.map((el) => el.tagName), ['SCRIPT']);
    const start = scripts[0].textContent;
    // absolute paths from the origin's root, so the entry document works at any path it is served
    assert.match(start, /base: ""/);
    const imports = [...start.matchAll(/import\("(\/[^"]+)"\)/g)].map((m) => m[1]);
    assert.equal(imports.length, 2);
    for (const href of imports) assert.ok(preloads.includes(href), `${href} is preloaded`);
  });
});

describe('page in Chromium', () => {
  let browser;
  before(async () => {
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  // Bootstrap is in force, and the colour transitions it starts on the buttons have run out
  // (the loading view's spinner turns for ever).
  const bootstrapApplied = async (page) => {
    await page.waitForFunction(() => getComputedStyle(document.body).margin === '0px');
    await page.evaluate(() =>
      Promise.all(
        document
          .getAnimations()
          .filter((animation) => animation.effect.getTiming().iterations !== Infinity)
          .map((animation) => animation.finished)
      )
    );
  };

  // The local copy holds only the rules the page uses: every view must look the same with it.
  it('looks the same with the local Bootstrap copy as with the CDN file', async () => {
    const views = [
      ['list', '/', { device_list: { ok: UNITS } }, ['.device_list', '.facts p']],
      ['no-unit', '/', { device_list: { ok: [UNITS[1]] } }, ['.nodevice', '.facts p']],
      ['loading', '/', { device_list: { pending: true } }, ['.spinner-border', '.facts p']]
    ];
    for (const [name, path, replies, selectors] of views) {
      const shots = [];
      for (const cdn of ['reachable', 'unreachable']) {
        const { page } = await openPage(browser.context, { replies: { ...BUILTIN_REPLIES, ...replies }, cdn });
        await page.goto(`${ORIGIN}${path}`);
        for (const selector of selectors) await page.waitForSelector(selector);
        await bootstrapApplied(page);
        // the spinner is shown at its first frame
        const shot = await page.screenshot({ animations: 'disabled' });
        writeFileSync(join(ARTIFACTS_DIR, `${name}-view-cdn-${cdn}.png`), shot);
        shots.push(shot);
        await page.close();
      }
      assert.ok(shots[0].equals(shots[1]), `the ${name} view differs without the CDN (see ${ARTIFACTS_DIR})`);
    }
  });

  it('lays out the header and the list offline, with the local Bootstrap copy', async () => {
    const { page, requests, consoleErrors } = await openPage(browser.context, {
      replies: { ...BUILTIN_REPLIES, device_list: { ok: UNITS }, device_diagnostics: { ok: null } },
      cdn: 'unreachable'
    });
    await page.goto(`${ORIGIN}/`);
    await page.waitForSelector('.device_list');
    await page.waitForSelector('.facts p');
    await bootstrapApplied(page);

    assert.ok(requests.some((url) => url.startsWith('https://cdn.jsdelivr.net/npm/bootstrap@5.2.1/')));
    assert.ok(requests.includes(`${ORIGIN}/${FALLBACK}`));
    assert.deepEqual(consoleErrors, ['Failed to load resource: net::ERR_INTERNET_DISCONNECTED']);

    const layout = await page.evaluate(() => {
      const style = (selector, ...props) => {
        const computed = getComputedStyle(document.querySelector(selector));
        return Object.fromEntries(props.map((p) => [p, computed[p]]));
      };
      const rect = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
      const rows = [...document.querySelectorAll('.device_list > *')];
      return {
        rootVars: ['--fenwir-dark-color', '--fenwir-brand-color', '--fenwir-font-family'].map((v) =>
          getComputedStyle(document.documentElement).getPropertyValue(v).trim()
        ),
        main: style('.main', 'display', 'margin', 'color', 'gridTemplateColumns'),
        header: style('.header', 'display', 'alignItems', 'color'),
        logo: { ...style('.header img', 'height', 'marginRight'), loaded: document.querySelector('.header img').naturalWidth },
        product: style('.product', 'display', 'fontWeight', 'fontSize', 'color', 'fontFamily'),
        version: { ...style('.version', 'alignSelf', 'marginBottom', 'marginLeft', 'color'), text: document.querySelector('.version').textContent },
        facts: { ...style('.facts', 'position', 'right'), rect: rect('.facts') },
        headerMiddle: (rect('.header').top + rect('.header').bottom) / 2,
        fact: style('.facts p', 'margin', 'padding', 'fontSize', 'color'),
        factTexts: [...document.querySelectorAll('.facts p')].map((p) => p.textContent),
        panel: style('.main > div:last-child > div', 'marginTop', 'marginLeft', 'color'),
        list: style('.device_list', 'display', 'rowGap'),
        rowGaps: rows.slice(1).map((row, i) => row.getBoundingClientRect().top - rows[i].getBoundingClientRect().bottom),
        rows: rows.map((row) => getComputedStyle(row).gridTemplateColumns),
        rowMaxWidth: getComputedStyle(rows[0]).maxWidth,
        cell: style('.device_list .unit > div', 'display', 'alignItems', 'justifyContent', 'color', 'fontFamily'),
        channel: style('.hs_channel', 'display', 'gridTemplateColumns', 'color'),
        channelHeader: style('.hs_channel_header', 'display', 'gridTemplateColumns', 'fontWeight'),
        titleSpan: getComputedStyle(document.querySelector('.hs_channel_header > :first-child')).gridColumn,
        button: style('.btn-secondary', 'marginTop', 'backgroundColor', 'color'),
        buttonBelowGrid: rect('.btn-secondary').top >= rect('.device_list').bottom
      };
    });

    assert.deepEqual(layout.rootVars, ['#474747', '#ba9c5a', '"Roboto", sans-serif']);
    const dark = 'rgb(71, 71, 71)';
    assert.deepEqual(layout.main, { display: 'grid', margin: '20px', color: dark, gridTemplateColumns: '960px' });
    assert.deepEqual(layout.header, { display: 'flex', alignItems: 'center', color: dark });
    assert.deepEqual(layout.logo, { height: '58px', marginRight: '20px', loaded: 401 });
    assert.deepEqual(layout.product, { display: 'flex', fontWeight: '600', fontSize: '32px', color: dark, fontFamily: 'Roboto, sans-serif' });
    assert.deepEqual(layout.version, { alignSelf: 'end', marginBottom: '8px', marginLeft: '16px', color: 'rgb(96, 96, 96)', text: '0.1.3' });
    assert.equal(layout.facts.position, 'absolute');
    assert.equal(layout.facts.right, '32px');
    assert.equal(layout.facts.rect.right, 1000 - 32);
    const factsMiddle = (layout.facts.rect.top + layout.facts.rect.bottom) / 2;
    assert.ok(Math.abs(factsMiddle - layout.headerMiddle) < 1, `facts centred on the header row: ${factsMiddle} vs ${layout.headerMiddle}`);
    assert.deepEqual(layout.fact, { margin: '0px', padding: '0px', fontSize: '13px', color: 'rgb(112, 112, 112)' });
    assert.deepEqual(layout.factTexts, ['Arch: x86_64', 'Platform: linux', 'Version: 12']);
    assert.deepEqual(layout.panel, { marginTop: '40px', marginLeft: '20px', color: dark });
    assert.deepEqual(layout.list, { display: 'grid', rowGap: '10px' });
    assert.ok(layout.rowGaps.every((gap) => Math.abs(gap - 10) < 0.5), `row gaps ${layout.rowGaps}`);
    assert.deepEqual(layout.rows, Array(3).fill('96px 128px 224px 224px'));
    assert.equal(layout.rowMaxWidth, 'fit-content');
    assert.deepEqual(layout.cell, { display: 'flex', alignItems: 'start', justifyContent: 'center', color: dark, fontFamily: 'Roboto, sans-serif' });
    assert.deepEqual(layout.channel, { display: 'grid', gridTemplateColumns: '96px 32px 96px', color: dark });
    assert.deepEqual(layout.channelHeader, { display: 'grid', gridTemplateColumns: '96px 32px 96px', fontWeight: '700' });
    assert.equal(layout.titleSpan, '1 / span 3');
    // drawn by Bootstrap's btn-secondary, so the local copy is in force
    assert.deepEqual(layout.button, { marginTop: '20px', backgroundColor: 'rgb(108, 117, 125)', color: 'rgb(255, 255, 255)' });
    assert.ok(layout.buttonBelowGrid);

    await page.screenshot({ path: join(ARTIFACTS_DIR, 'list-view.png') });
    await page.close();
  });

  it('centres the no-unit view and uses the CDN stylesheet when it is reachable', async () => {
    const { page, requests, consoleErrors } = await openPage(browser.context, {
      replies: { ...BUILTIN_REPLIES, device_list: { ok: [UNITS[1], UNITS[1]] }, device_diagnostics: { ok: null } },
      cdn: 'reachable'
    });
    await page.goto(`${ORIGIN}/`);
    await page.waitForSelector('.nodevice');
    await bootstrapApplied(page);

    const view = await page.evaluate(() => {
      const row = document.querySelector('.nodevice');
      const [text, button] = row.children;
      const box = (el) => el.getBoundingClientRect();
      const cdn = document.querySelector('link[href^="https://cdn.jsdelivr.net/"]');
      return {
        style: ['display', 'justifyContent', 'alignItems', 'columnGap'].map((p) => getComputedStyle(row)[p]),
        contentCentre: (box(text).left + box(button).right) / 2,
        rowCentre: (box(row).left + box(row).right) / 2,
        gap: box(button).left - box(text).right,
        middles: [text, button].map((el) => box(el).top + box(el).height / 2),
        cdnRules: cdn.sheet.cssRules.length,
        fallbackLinks: document.querySelectorAll('link[href$="bootstrap-5.2.1.min.css"]').length,
        buttonColour: getComputedStyle(button).backgroundColor
      };
    });
    assert.deepEqual(view.style, ['flex', 'center', 'center', '10px']);
    assert.ok(Math.abs(view.contentCentre - view.rowCentre) < 1, `centred: ${view.contentCentre} vs ${view.rowCentre}`);
    assert.ok(Math.abs(view.gap - 10) < 0.5);
    assert.ok(Math.abs(view.middles[0] - view.middles[1]) < 1, 'text and button share a centre line');
    // the integrity hash matched the real file, or Chromium would have refused it
    assert.ok(view.cdnRules > 100);
    assert.equal(view.fallbackLinks, 0);
    assert.ok(!requests.includes(`${ORIGIN}/${FALLBACK}`));
    assert.equal(view.buttonColour, 'rgb(108, 117, 125)');
    assert.deepEqual(consoleErrors, []);

    await page.screenshot({ path: join(ARTIFACTS_DIR, 'no-unit-view.png') });
    await page.close();
  });

  it('shows the error view for a path other than the root, however deep', async () => {
    for (const path of ['/elsewhere', '/a/b/c', '/a/b/']) {
      const { page, consoleErrors } = await openPage(browser.context, { replies: BUILTIN_REPLIES, cdn: 'unreachable' });
      await page.goto(`${ORIGIN}${path}`);
      await page.waitForSelector('h1');
      assert.deepEqual(await page.$$eval('body h1, body p', (els) => els.map((el) => [el.tagName, el.textContent])), [
        ['H1', '404'],
        ['P', 'Not Found']
      ], path);
      assert.ok(consoleErrors.some((text) => text.includes(`Not found: ${path}`)), consoleErrors.join('\n'));
      await page.close();
    }
  });
});
