// The Debian package made from this build folder: its contents, its declared dependencies, and
// the installed program listing the simulated units from outside the build tree; and an install
// tree running another FrontPanel library dropped into its resources folder.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { saveScreenshot, settled, watchPanel } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';
import { bundleIdentifier, productName, version } from './identity.mjs';

const {
  TESSARO_BUILD_DIR: buildDir, TESSARO_CPACK: cpack, TESSARO_CMAKE: cmake, TESSARO_PACKAGING_DIR: packagingDir,
  TESSARO_DROP_IN_FRONTPANEL: dropIn,
} = process.env;
assert.ok(buildDir && cpack && cmake && packagingDir && dropIn,
  'TESSARO_BUILD_DIR, TESSARO_CPACK, TESSARO_CMAKE, TESSARO_PACKAGING_DIR and TESSARO_DROP_IN_FRONTPANEL are set');

const PACKAGE = 'fenwir-tessaro';
const isRoot = process.getuid() === 0;

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stdout}\n${result.stderr}`);
  return result.stdout;
}

describe('the Debian package', () => {
  let folder;
  let deb;

  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-package-'));
    run(cpack, ['-G', 'DEB', '-B', folder], { cwd: buildDir });
    const debs = readdirSync(folder).filter((name) => name.endsWith('.deb'));
    assert.equal(debs.length, 1, debs.join(' '));
    deb = join(folder, debs[0]);
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  test('holds the program, its resources, the desktop entry, the icon and the udev rule', () => {
    const entries = run('dpkg-deb', ['--contents', deb]).trim().split('\n').map((line) => {
      const fields = line.split(/\s+/);
      return { mode: fields[0], path: fields[5].replace(/^\./, '') };
    });
    const files = entries.filter((entry) => !entry.mode.startsWith('d'));
    assert.deepEqual(files.map((entry) => `${entry.mode} ${entry.path}`).sort(), [
      '-rw-r--r-- /usr/lib/fenwir-tessaro/resources/dalo7310a75.bit',
      '-rw-r--r-- /usr/lib/fenwir-tessaro/resources/libfenwir-tessaro-window.so',
      '-rw-r--r-- /usr/lib/fenwir-tessaro/resources/libokFrontPanel.so',
      '-rw-r--r-- /usr/lib/udev/rules.d/60-fenwir-tessaro.rules',
      '-rw-r--r-- /usr/share/applications/fenwir-tessaro.desktop',
      '-rw-r--r-- /usr/share/icons/hicolor/256x256/apps/fenwir-tessaro.png',
      '-rw-r--r-- /usr/share/man/man1/fenwir-tessaro.1.gz',
      '-rwxr-xr-x /usr/bin/fenwir-tessaro',
    ]);
  });

  test('declares the libraries the program links, and none for the FrontPanel library it carries', () => {
    const field = (name) => run('dpkg-deb', ['--field', deb, name]).trim();
    assert.equal(field('Package'), PACKAGE);
    assert.equal(field('Version'), version);
    assert.equal(field('Architecture'), run('dpkg', ['--print-architecture']).trim());
    const depends = field('Depends').split(/,\s*/).map((entry) => entry.split(' ')[0]);
    for (const name of ['libc6', 'libstdc++6', 'libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libbrotli1',
      'bubblewrap', 'xdg-dbus-proxy']) {
      assert.ok(depends.includes(name), `${name} in ${depends}`);
    }
    assert.ok(!depends.some((name) => /frontpanel/i.test(name)), depends.join(' '));
  });

  test('says in its description that it lists simulated units', () => {
    const description = run('dpkg-deb', ['--field', deb, 'Description']);
    assert.match(description.split('\n')[0], /\(simulated units\)$/);
    assert.match(description, /Simulated units: this build carries the FrontPanel simulator/);
  });

  test('its desktop entry is valid and starts the installed program with the installed icon', () => {
    const extracted = join(folder, 'tree');
    run('dpkg-deb', ['--extract', deb, extracted]);
    const entry = join(extracted, 'usr/share/applications/fenwir-tessaro.desktop');
    run('desktop-file-validate', [entry]);
    const text = readFileSync(entry, 'utf8');
    assert.ok(text.split('\n').includes(`Name=${productName}`), text);
    assert.match(text, /^Exec=\/usr\/bin\/fenwir-tessaro$/m);
    assert.match(text, /^Icon=fenwir-tessaro$/m);
    // The installed program finds FrontPanel through its run path, relative to itself.
    const dynamic = run('readelf', ['--dynamic', join(extracted, 'usr/bin/fenwir-tessaro')]);
    assert.match(dynamic, /\(RUNPATH\)\s+Library runpath: \[\$ORIGIN\/\.\.\/lib\/fenwir-tessaro\/resources\]/);
  });

  test('installed, the program lists the simulated demonstration units', { skip: !isRoot && 'needs root to install' },
    async () => {
      run('apt-get', ['install', '-y', '-qq', '--no-install-recommends', '--allow-downgrades', deb],
        { env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' } });
      let session;
      try {
        // The udev rule lands where udev reads the distribution's rules, as we wrote it.
        assert.equal(readFileSync('/usr/lib/udev/rules.d/60-fenwir-tessaro.rules', 'utf8'),
          readFileSync(join(packagingDir, 'linux', '60-fenwir-tessaro.rules'), 'utf8'));
        session = await Session.start({ binary: '/usr/bin/fenwir-tessaro', env: { TESSARO_FRONTPANEL_SIM: undefined } });
        const { panel } = await watchPanel(session, settled);
        assert.deepEqual(panel.rows, [
          ['NAVRO Brisa', '1A2B3C4D', ['128', '/', '512'], ['32', '/', '32']],
          ['NAVRO Tivra', '4D2F1', ['1024', '/', '1024'], ['128', '/', '128']],
        ]);
      } finally {
        await session?.close();
        run('dpkg', ['--purge', PACKAGE]);
      }
      assert.ok(!existsSync('/usr/lib/fenwir-tessaro'), 'removing the package takes its resources folder too');
      assert.ok(!existsSync('/usr/bin/fenwir-tessaro'));
      assert.ok(!existsSync('/usr/lib/udev/rules.d/60-fenwir-tessaro.rules'), 'and its udev rule');
    });
});

describe('another FrontPanel library dropped into an install tree', () => {
  let prefix;
  let session;

  before(() => {
    prefix = mkdtempSync(join(tmpdir(), 'tessaro-install-'));
    run(cmake, ['--install', buildDir, '--prefix', prefix]);
    // What a lab does with the vendor's library: put it in place of the simulator, no rebuild.
    copyFileSync(dropIn, join(prefix, 'lib/fenwir-tessaro/resources/libokFrontPanel.so'));
  });
  after(async () => {
    await session?.close();
    rmSync(prefix, { recursive: true, force: true });
  });

  test('the program lists what that library reports, and says which library and version it runs', async () => {
    session = await Session.start({ binary: join(prefix, 'bin/fenwir-tessaro'), env: { TESSARO_FRONTPANEL_SIM: undefined } });
    const { panel } = await watchPanel(session, settled);
    assert.deepEqual(panel.rows, [['NAVRO Tivra', 'C0FFEE', ['1024', '/', '1024'], ['128', '/', '128']]]);
    const read = () => session.execute(`
      const text = (node) => node?.textContent.replace(/\\s+/g, ' ').trim() ?? null;
      return { badge: text(document.querySelector('.header .simulated')),
               library: text(document.querySelector('.frontpanel_library')) };`);
    await waitFor(async () => (await read()).library !== null, 10000, 'the FrontPanel library line');
    const library = join(prefix, 'lib/fenwir-tessaro/resources/libokFrontPanel.so');
    assert.deepEqual(await read(), {
      badge: null,
      library: `FrontPanel library: ${library}, version 6.0.2. This is not a 5.x release: ` +
        'this program is written for FrontPanel 5.2.11, and units may not work.',
    });
    await saveScreenshot(session, 'drop-in-frontpanel');
  });
});

describe('the macOS bundle metadata', () => {
  test('names the bundle, its version, executable and icon', () => {
    const plist = readFileSync(join(buildDir, 'packaging', 'Info.plist'), 'utf8');
    const values = Object.fromEntries(
      [...plist.matchAll(/<key>([^<]+)<\/key>\s*<string>([^<]*)<\/string>/g)].map(([, key, value]) => [key, value]));
    assert.equal(values.CFBundleIdentifier, bundleIdentifier);
    assert.equal(values.CFBundleName, productName);
    assert.equal(values.CFBundleShortVersionString, version);
    assert.equal(values.CFBundleExecutable, 'fenwir-tessaro');
    assert.equal(values.CFBundleIconFile, 'icon.icns');
    assert.ok(!plist.includes('${'), 'every placeholder is filled in');
  });

  test('has the three icon files, each in its own format', () => {
    const head = (name) => readFileSync(join(packagingDir, 'icons', name)).subarray(0, 8);
    assert.equal(head('icon.icns').subarray(0, 4).toString('latin1'), 'icns');
    assert.deepEqual([...head('icon.ico').subarray(0, 4)], [0, 0, 1, 0]);
    assert.deepEqual([...head('icon.png')], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const png = readFileSync(join(packagingDir, 'icons', 'icon.png'));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [256, 256]);
  });
});
