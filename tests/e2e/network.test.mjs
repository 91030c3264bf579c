// The page on a network that takes the connection to the stylesheet CDN and then never answers.
// The program reaches the CDN through a proxy on loopback that accepts and stays silent, so no
// request leaves this machine.
import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { ARTIFACTS, grabWindow } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';
import { productName } from './identity.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

const FALLBACK = '/bootstrap-5.2.1.min.css';
// Bootstrap's btn-secondary background: only the stylesheet draws it.
const BUTTON_GREY = [108, 117, 125];

// Accepts every connection, reads what comes, answers nothing; stops by itself after `lifeMs`.
async function silentServer(lifeMs) {
  const sockets = new Set();
  let received = '';
  const server = createServer((socket) => {
    sockets.add(socket);
    socket.on('data', (chunk) => { received += chunk.toString('latin1'); });
    socket.on('error', () => {});
    socket.on('close', () => sockets.delete(socket));
  });
  const stop = () => {
    clearTimeout(timer);
    for (const socket of sockets) socket.destroy();
    return new Promise((resolve) => server.close(() => resolve()));
  };
  const timer = setTimeout(stop, lifeMs);
  timer.unref();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { port: server.address().port, received: () => received, stop };
}

const READ_LAYOUT = `
  const cdn = document.querySelector('link[href^="https://cdn.jsdelivr.net/"]');
  const local = document.querySelector('link[href$="${FALLBACK}"]');
  const logo = document.querySelector('.main img').getBoundingClientRect();
  const button = document.querySelector('.panel button').getBoundingClientRect();
  return { logo: [logo.left, logo.top],
    button: { left: button.left, top: button.top, right: button.right, bottom: button.bottom },
    bodyMargin: getComputedStyle(document.body).margin,
    cdn: cdn && { integrity: cdn.integrity.slice(0, 7), crossOrigin: cdn.crossOrigin, rel: cdn.rel },
    localRules: local?.sheet?.cssRules.length ?? 0 };`;

// The first pixel of the screen, row by row, within 3 of `colour` in every channel.
function find(screen, colour) {
  for (let y = 0; y < screen.height; y += 1) {
    for (let x = 0; x < screen.width; x += 1) {
      if (screen.pixel(x, y).every((value, i) => Math.abs(value - colour[i]) <= 3)) return [x, y];
    }
  }
  return null;
}

describe('a network that accepts the connection and never answers', () => {
  let server;
  let session;

  before(async () => {
    server = await silentServer(240000);
    const proxy = `http://127.0.0.1:${server.port}`;
    session = await Session.start({ binary, env: {
      TESSARO_FRONTPANEL_SIM: undefined,
      https_proxy: proxy, http_proxy: proxy, no_proxy: 'localhost,127.0.0.1',
    } });
  });
  after(async () => {
    await session?.close();
    await server?.stop();
  });

  test('the window paints the page with its layout and the local Bootstrap copy', async () => {
    // Only the screen is read until the page shows: a script run by the driver can make WebKit
    // paint when it would not by itself.
    let screen;
    try {
      screen = await waitFor(() => {
        const grabbed = grabWindow(productName);
        return find(grabbed, BUTTON_GREY) && grabbed;
      }, 20000, 'the refresh button painted in Bootstrap\'s grey');
    } finally {
      grabWindow(productName, join(ARTIFACTS, 'silent-network.png'));
    }
    // The CDN was asked through the silent proxy, which never answered.
    assert.match(server.received(), /^CONNECT cdn\.jsdelivr\.net:443 /m);

    const layout = await session.execute(READ_LAYOUT);
    // The grey is the button's, where the layout put it.
    const [x, y] = find(screen, BUTTON_GREY);
    const { button } = layout;
    assert.ok(x >= button.left && x < button.right && y >= button.top && y < button.bottom,
      `grey at ${x},${y}; button ${JSON.stringify(button)}`);
    // Beyond the page's margin the window is the page's white, not something left undrawn.
    assert.deepEqual(screen.pixel(10, 10), [255, 255, 255]);
    // The page's own margins on Bootstrap's body margin of 0, from the local copy; the CDN link stays.
    assert.deepEqual(layout.logo, [20, 20]);
    assert.equal(layout.bodyMargin, '0px');
    assert.deepEqual(layout.cdn, { integrity: 'sha384-', crossOrigin: 'anonymous', rel: 'stylesheet' });
    // The local copy holds only the rules the page uses, a few dozen of them.
    assert.ok(layout.localRules > 0, `local copy in force: ${layout.localRules} rules`);
  });
});
