// Markup injected into the live page runs nothing and fetches nothing: the page is served with a
// content security policy that lets only its own files and the entry document's own inline
// script run. The page itself keeps working under it.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { REFRESH_BUTTON, readHeader, settled, watchPanel } from './page.mjs';
import { Session } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

// What an attacker's markup would try: handlers, inline and remote scripts, a beacon.
const INJECT = `
  const [origin] = arguments;
  window.__ran = [];
  document.body.insertAdjacentHTML('beforeend',
    '<img src="x" onerror="window.__ran.push(\\'onerror\\')">' +
    '<img src="' + origin + '/beacon.png">' +
    '<a id="injected-link" href="javascript:window.__ran.push(\\'javascript: link\\')">x</a>' +
    '<p id="injected-style" style="color: rgb(1, 2, 3)">styled</p>');
  const inline = document.createElement('script');
  inline.textContent = "window.__ran.push('inline script')";
  document.body.append(inline);
  const remote = document.createElement('script');
  remote.src = origin + '/remote.js';
  document.body.append(remote);
  document.getElementById('injected-link').click();
  fetch(origin + '/fetch').catch(() => {});`;

describe('the page under its content security policy', () => {
  let server;
  let origin;
  const requests = [];
  let session;

  before(async () => {
    // A real server the injected markup would reach: it must never be asked.
    server = createServer((request, response) => {
      requests.push(request.url);
      response.setHeader('content-type', request.url.endsWith('.js') ? 'text/javascript' : 'image/png');
      response.end(request.url.endsWith('.js') ? "window.__ran.push('remote script')" : '');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    session = await Session.start({ binary, env: { TESSARO_FRONTPANEL_SIM: undefined } });
  });
  after(async () => {
    await session?.close();
    server?.close();
  });

  test('every page response carries the policy', async () => {
    await watchPanel(session, settled);
    const policies = await session.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.all(['/', '/favicon.png', '/_app/version.json'].map((path) =>
          fetch(path).then((reply) => reply.headers.get('content-security-policy')))).then(done);`,
      args: [],
    });
    for (const policy of policies) {
      assert.match(policy ?? '', /(^|; )default-src 'none'(;|$)/);
      assert.match(policy, /(^|; )script-src 'self' 'sha256-[A-Za-z0-9+/]{43}='(;|$)/);
    }
  });

  test('injected handlers, scripts and fetches stay inert while the page lists its units', async () => {
    const { panel } = await watchPanel(session, settled);
    assert.equal(panel.view, 'list');

    await session.execute(INJECT, [origin]);
    await sleep(1500);
    assert.deepEqual(await session.execute('return window.__ran;'), []);
    assert.deepEqual(requests, []);
    // Injected style attributes do not apply; the entry document's own container does its part.
    const [injectedColour, bodyColour, container] = await session.execute(`return [
      getComputedStyle(document.getElementById('injected-style')).color, getComputedStyle(document.body).color,
      getComputedStyle(document.body.firstElementChild).display];`);
    assert.notEqual(injectedColour, 'rgb(1, 2, 3)');
    assert.equal(injectedColour, bodyColour);
    assert.equal(container, 'contents');

    // The page's own scripts still run: the header is filled and a refresh lists the units again.
    assert.equal((await readHeader(session)).facts.length, 3);
    await session.click(REFRESH_BUTTON);
    const refreshed = await watchPanel(session, (seen) => seen.view === 'loading');
    assert.equal(refreshed.panel.view, 'loading');
    assert.equal((await watchPanel(session, settled)).panel.view, 'list');
  });
});
