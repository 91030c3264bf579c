// The Debian packages built from this source tree (debian/, as `make package` builds them): their
// contents, their declared dependencies, what Debian's and freedesktop's validators say of them,
// their maintainer scripts in a throwaway root, and the installed program listing the simulated
// units from outside the build tree, first without its window; and an install tree of this build
// folder running another FrontPanel library linked into its resources folder.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, realpathSync, rmSync, statSync,
  symlinkSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { saveScreenshot, settled, watchPanel, xWindows } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';
import { bundleIdentifier, productName, version } from './identity.mjs';
import { machineLock } from './machine-lock.mjs';

const {
  TESSARO_BUILD_DIR: buildDir, TESSARO_SOURCE_DIR: sourceDir, TESSARO_CMAKE: cmake,
  TESSARO_DROP_IN_FRONTPANEL: dropIn,
} = process.env;
assert.ok(buildDir && sourceDir && cmake && dropIn,
  'TESSARO_BUILD_DIR, TESSARO_SOURCE_DIR, TESSARO_CMAKE and TESSARO_DROP_IN_FRONTPANEL are set');
const packagingDir = join(sourceDir, 'packaging');

// The terminal program, and the window that depends on it.
const CLI = 'fenwir-tessaro-cli';
const WINDOW = 'fenwir-tessaro';
const isRoot = process.getuid() === 0;
const RESOURCES = '/usr/lib/fenwir-tessaro/resources';
const SIMULATOR = '/usr/lib/fenwir-tessaro/simulator/libokFrontPanel.so';
const STAND_IN = '/usr/lib/fenwir-tessaro/stand-in/dalo7310a75.bit';
const LOCK = machineLock;
// A user with no seat and no group beyond its own: a script's or an SSH login's.
const PLAIN_USER = 'nobody';
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256];
// The alternatives behind the two links, and what a lab registers in their place.
const FRONTPANEL = { name: 'fenwir-tessaro-frontpanel', link: `${RESOURCES}/libokFrontPanel.so`, packaged: SIMULATOR,
  lab: '/opt/FrontPanel/lib/libokFrontPanel.so' };
const FPGA_FILE = { name: 'fenwir-tessaro-fpga-file', link: `${RESOURCES}/dalo7310a75.bit`, packaged: STAND_IN,
  lab: '/opt/navro/dalo7310a75.bit' };

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stdout}\n${result.stderr}`);
  return result.stdout;
}

// What `appstreamcli validate` reports on a metainfo file, down to its pedantic notes. The
// developer block came with AppStream 1.0, which deprecates the older developer_name; a validator
// older than that (Debian 12's 0.16) does not know the block yet, and says only that.
function appstreamFindings(metainfo) {
  const validation = spawnSync('appstreamcli', ['validate', '--no-net', '--pedantic', metainfo], { encoding: 'utf8' });
  assert.equal(validation.status, 0, validation.stdout + validation.stderr);
  const [major] = spawnSync('appstreamcli', ['--version'], { encoding: 'utf8' }).stdout.match(/\d+/) ?? [];
  return validation.stdout.split('\n').filter((line) => /^[EWI]: /.test(line))
    .filter((line) => !(Number(major) < 1 && /: unknown-tag developer$/.test(line)));
}

// The errors and warnings lintian reports on `files` (packages, or a source package's .dsc), a
// line each; none when they are clean.
function lintianFindings(...files) {
  const output = run('lintian', ['--tag-display-limit', '0', ...files]);
  return output.split('\n').filter((line) => /^[EW]: /.test(line));
}

// The paths a package holds, each with its mode, links and folders left out.
function packageFiles(deb) {
  return run('dpkg-deb', ['--contents', deb]).trim().split('\n').map((line) => {
    const fields = line.split(/\s+/);
    return { mode: fields[0], path: fields[5].replace(/^\./, '') };
  }).filter((entry) => !entry.mode.startsWith('d')).map((entry) => `${entry.mode} ${entry.path}`).sort();
}

// What an alternative's link leads to, and the choices registered for it, in `root`: read from
// update-alternatives' own record, which --query would show without the choices whose file is gone.
function alternative(root, { name }) {
  const record = join(root, 'var/lib/dpkg/alternatives', name);
  if (!existsSync(record)) return { value: null, choices: [] };
  // The mode, the link, no followers, a blank line, then each choice's path and priority.
  const lines = readFileSync(record, 'utf8').split('\n');
  const choices = [];
  for (let i = lines.indexOf('', 2) + 1; i + 1 < lines.length && lines[i] !== ''; i += 2) {
    choices.push(`${lines[i]} ${lines[i + 1]}`);
  }
  return { value: readlinkSync(join(root, 'etc/alternatives', name)), choices: choices.sort() };
}

describe('the Debian packages', () => {
  let folder;
  // Each package's file and its files extracted, by package name.
  const debs = {};
  const extracted = {};
  let udevRule;

  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-package-'));
    run(join(sourceDir, 'tools', 'build-packages.sh'), [join(folder, 'debs')], { cwd: sourceDir, stdio: 'inherit' });
    const arch = run('dpkg', ['--print-architecture']).trim();
    for (const name of [CLI, WINDOW]) {
      debs[name] = join(folder, 'debs', `${name}_${version}_${arch}.deb`);
      extracted[name] = join(folder, name);
      run('dpkg-deb', ['--extract', debs[name], extracted[name]]);
    }
    // Where this release's debhelper puts udev rules: /lib on Debian 12, /usr/lib after.
    udevRule = ['/lib', '/usr/lib'].map((prefix) => `${prefix}/udev/rules.d/60-fenwir-tessaro.rules`)
      .find((path) => existsSync(join(extracted[CLI], path)));
    assert.ok(udevRule, 'the udev rule is in the terminal package');
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  test('the terminal package holds the program, its files under their own names, its documents and udev rule', () => {
    // No link in the resources folder: the alternatives make them, so dpkg owns none.
    assert.deepEqual(packageFiles(debs[CLI]), [
      `-rw-r--r-- ${STAND_IN}`,
      `-rw-r--r-- ${SIMULATOR}`,
      `-rw-r--r-- ${udevRule}`,
      `-rw-r--r-- /usr/lib/tmpfiles.d/${CLI}.conf`,
      `-rw-r--r-- /usr/share/doc/${CLI}/changelog.gz`,
      `-rw-r--r-- /usr/share/doc/${CLI}/copyright`,
      '-rw-r--r-- /usr/share/fenwir-tessaro/fenwir-tessaro-list.schema.json',
      '-rw-r--r-- /usr/share/man/man1/fenwir-tessaro.1.gz',
      `-rw-r--r-- /usr/share/metainfo/${bundleIdentifier}.cli.metainfo.xml`,
      '-rwxr-xr-x /usr/bin/fenwir-tessaro',
    ].sort());
  });

  test('the manual page is compressed without a file name or time stamp', () => {
    const header = readFileSync(join(extracted[CLI], 'usr/share/man/man1/fenwir-tessaro.1.gz')).subarray(0, 10);
    assert.deepEqual([...header.subarray(0, 2)], [0x1f, 0x8b]);
    assert.equal(header[3] & 0x08, 0, 'no file name stored');
    assert.deepEqual([...header.subarray(4, 8)], [0, 0, 0, 0], 'no time stamp stored');
  });

  test('the window package holds the window module, desktop entry, metainfo and icons', () => {
    assert.deepEqual(packageFiles(debs[WINDOW]), [
      `-rw-r--r-- ${RESOURCES}/libfenwir-tessaro-window.so`,
      `-rw-r--r-- /usr/share/applications/${bundleIdentifier}.desktop`,
      `-rw-r--r-- /usr/share/doc/${WINDOW}/changelog.gz`,
      `-rw-r--r-- /usr/share/doc/${WINDOW}/copyright`,
      ...ICON_SIZES.map((size) => `-rw-r--r-- /usr/share/icons/hicolor/${size}x${size}/apps/${bundleIdentifier}.png`),
      `-rw-r--r-- /usr/share/icons/hicolor/scalable/apps/${bundleIdentifier}.svg`,
      `-rw-r--r-- /usr/share/lintian/overrides/${WINDOW}`,
      `-rw-r--r-- /usr/share/metainfo/${bundleIdentifier}.metainfo.xml`,
    ].sort());
  });

  test('declare the libraries they link, nothing graphical for the terminal program, and none for FrontPanel', () => {
    const field = (name, key) => run('dpkg-deb', ['--field', debs[name], key]).trim();
    const depends = (name) => field(name, 'Depends').split(/,\s*/);
    const names = (name) => depends(name).map((entry) => entry.split(' ')[0]);
    for (const name of [CLI, WINDOW]) {
      assert.equal(field(name, 'Package'), name);
      assert.equal(field(name, 'Version'), version);
      assert.equal(field(name, 'Architecture'), run('dpkg', ['--print-architecture']).trim());
      assert.ok(!names(name).some((entry) => /frontpanel/i.test(entry)), names(name).join(' '));
    }
    for (const library of ['libc6', 'libstdc++6', 'libbrotli1']) assert.ok(names(CLI).includes(library), library);
    assert.ok(!names(CLI).some((entry) => /gtk|webkit|gdk|cairo|pango|gstreamer|x11|wayland|bubblewrap/i.test(entry)),
      names(CLI).join(' '));
    for (const library of ['libgtk-3-0', 'libwebkit2gtk-4.1-0', 'bubblewrap', 'xdg-dbus-proxy']) {
      assert.ok(names(WINDOW).some((entry) => entry.startsWith(library)), `${library} in ${names(WINDOW)}`);
    }
    assert.ok(depends(WINDOW).includes(`${CLI} (= ${version})`), depends(WINDOW).join(', '));
  });

  test('say in their descriptions, whole, that they list simulated units', () => {
    const description = run('dpkg-deb', ['--field', debs[CLI], 'Description']);
    assert.match(description.split('\n')[0], /\(simulated units\)$/);
    for (const name of [CLI, WINDOW]) {
      // Every sentence whole: no part of it taken for a list separator.
      assert.match(run('dpkg-deb', ['--field', debs[name], 'Description']).replace(/\s+/g, ' '),
        /Simulated units: this build carries the FrontPanel simulator and lists simulated units only, never real ones, and its window says so\./);
    }
  });

  test('lintian finds nothing in them', () => {
    assert.deepEqual(lintianFindings(debs[CLI], debs[WINDOW]), []);
  });

  test('lintian finds nothing in the source package', () => {
    const source = join(folder, 'source');
    run(join(sourceDir, 'tools', 'build-source-package.sh'), [source], { cwd: sourceDir });
    const [dsc] = readdirSync(source).filter((name) => name.endsWith('.dsc'));
    assert.deepEqual(lintianFindings(join(source, dsc)), []);
  });

  test('its desktop entry and metainfo are valid, name the application id and start the installed program', () => {
    const entry = join(extracted[WINDOW], `usr/share/applications/${bundleIdentifier}.desktop`);
    run('desktop-file-validate', [entry]);
    const text = readFileSync(entry, 'utf8');
    assert.ok(text.split('\n').includes(`Name=${productName}`), text);
    assert.match(text, /^Exec=\/usr\/bin\/fenwir-tessaro$/m);
    assert.ok(text.split('\n').includes(`Icon=${bundleIdentifier}`), text);

    const metainfo = join(extracted[WINDOW], `usr/share/metainfo/${bundleIdentifier}.metainfo.xml`);
    assert.deepEqual(appstreamFindings(metainfo), []);
    assert.deepEqual(appstreamFindings(join(extracted[CLI], `usr/share/metainfo/${bundleIdentifier}.cli.metainfo.xml`)), []);
    const xml = readFileSync(metainfo, 'utf8');
    assert.match(xml, new RegExp(`<id>${bundleIdentifier}</id>`));
    assert.match(xml, new RegExp(`<launchable type="desktop-id">${bundleIdentifier}.desktop</launchable>`));
    assert.match(xml, /<modalias>usb:v151Fp\*<\/modalias>/);
    assert.match(xml, /<metadata_license>MIT<\/metadata_license>/);
    assert.match(xml, /<project_license>MIT<\/project_license>/);
    // The newest release is this version; the changelog's newest entry too.
    assert.equal(xml.match(/<release version="([^"]+)"/)[1], version);
    const changelog = run('gzip', ['-dc', join(extracted[CLI], `usr/share/doc/${CLI}/changelog.gz`)]);
    assert.equal(changelog.split('\n')[0], `${WINDOW} (${version}) unstable; urgency=medium`);
    // Each screenshot is one of ours.
    const shots = [...xml.matchAll(/<image>[^<]*\/([^/<]+)<\/image>/g)].map(([, name]) => name);
    assert.ok(shots.length > 0);
    for (const name of shots) assert.ok(existsSync(join(sourceDir, 'docs', 'screenshots', name)), name);

    // The installed program finds FrontPanel through its run path, relative to itself.
    const dynamic = run('readelf', ['--dynamic', join(extracted[CLI], 'usr/bin/fenwir-tessaro')]);
    assert.match(dynamic, /\(RUNPATH\)\s+Library runpath: \[\$ORIGIN\/\.\.\/lib\/fenwir-tessaro\/resources\]/);
  });

  test('its icons are drawn at the size of the folder they are in', () => {
    for (const size of ICON_SIZES) {
      const png = readFileSync(join(extracted[WINDOW], `usr/share/icons/hicolor/${size}x${size}/apps/${bundleIdentifier}.png`));
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `${size}x${size}`);
    }
    const svg = readFileSync(join(extracted[WINDOW], `usr/share/icons/hicolor/scalable/apps/${bundleIdentifier}.svg`), 'utf8');
    assert.match(svg, /^<svg [^>]*viewBox="0 0 256 256"/);
  });

  describe('its maintainer scripts, in a throwaway root', () => {
    let root;
    let control;
    // The terminal package's files, put where dpkg unpacks them.
    const unpack = () => run('dpkg-deb', ['--extract', debs[CLI], root]);
    const script = (name, ...args) => run(join(control, name), args, { env: { ...process.env, DPKG_ROOT: root } });
    const labRegisters = (which) => {
      mkdirSync(join(root, dirname(which.lab)), { recursive: true });
      writeFileSync(join(root, which.lab), `the lab's ${which.name}`);
      run('update-alternatives', ['--root', root, '--install', which.link, which.name, which.lab, '50']);
    };

    before(() => {
      root = join(folder, 'root');
      control = join(folder, 'control');
      run('dpkg-deb', ['--control', debs[CLI], control]);
      for (const path of ['var/lib/dpkg/alternatives', 'etc/alternatives', 'var/log']) {
        mkdirSync(join(root, path), { recursive: true });
      }
      unpack();
    });

    test("link the package's own files, then keep a lab's through a reinstall and a removal", () => {
      script('postinst', 'configure');
      if (isRoot) {
        // The lock, made by root and read-only for everyone else.
        const lock = statSync(join(root, LOCK));
        assert.deepEqual({ file: lock.isFile(), mode: lock.mode & 0o7777, uid: lock.uid, gid: lock.gid },
          { file: true, mode: 0o644, uid: 0, gid: 0 });
      }
      for (const which of [FRONTPANEL, FPGA_FILE]) {
        assert.equal(readlinkSync(join(root, which.link)), `/etc/alternatives/${which.name}`);
        assert.deepEqual(alternative(root, which), { value: which.packaged, choices: [`${which.packaged} 10`] });
        labRegisters(which);
        assert.equal(alternative(root, which).value, which.lab);
      }

      // A reinstall or an upgrade: the old package's prerm, the new one's files and postinst.
      script('prerm', 'upgrade', version);
      unpack();
      script('postinst', 'configure', version);
      for (const which of [FRONTPANEL, FPGA_FILE]) {
        assert.deepEqual(alternative(root, which), { value: which.lab,
          choices: [`${which.lab} 50`, `${which.packaged} 10`].sort() });
      }

      // Removal takes the package's registrations and files, the lab's stay.
      script('prerm', 'remove');
      rmSync(join(root, dirname(SIMULATOR)), { recursive: true });
      rmSync(join(root, dirname(STAND_IN)), { recursive: true });
      script('postrm', 'remove');
      for (const which of [FRONTPANEL, FPGA_FILE]) {
        assert.deepEqual(alternative(root, which), { value: which.lab, choices: [`${which.lab} 50`] });
        assert.equal(readlinkSync(join(root, which.link)), `/etc/alternatives/${which.name}`);
      }

      // Installed again, and the lab goes back with one command each.
      unpack();
      script('postinst', 'configure');
      for (const which of [FRONTPANEL, FPGA_FILE]) {
        assert.equal(alternative(root, which).value, which.lab);
        run('update-alternatives', ['--root', root, '--remove', which.name, which.lab]);
        assert.deepEqual(alternative(root, which), { value: which.packaged, choices: [`${which.packaged} 10`] });
      }
    });

    test('make the lock themselves where no systemd-tmpfiles is there to make it from the package\'s entry',
      { skip: !isRoot && 'needs root to make a file root\'s' }, () => {
        // Without systemd nothing has made /run/lock either.
        const bare = join(folder, 'root-without-systemd');
        for (const path of ['run', 'var/lib/dpkg/alternatives', 'etc/alternatives', 'var/log']) {
          mkdirSync(join(bare, path), { recursive: true });
        }
        run('dpkg-deb', ['--extract', debs[CLI], bare]);
        // Only what the script runs besides systemd-tmpfiles, as on a machine without systemd.
        const tools = join(folder, 'tools-without-systemd');
        mkdirSync(tools);
        for (const tool of ['update-alternatives', 'install']) {
          symlinkSync(run('sh', ['-c', `command -v ${tool}`]).trim(), join(tools, tool));
        }
        run(join(control, 'postinst'), ['configure'], { env: { ...process.env, DPKG_ROOT: bare, PATH: tools } });
        const lock = statSync(join(bare, LOCK));
        assert.deepEqual({ file: lock.isFile(), mode: lock.mode & 0o7777, uid: lock.uid, gid: lock.gid },
          { file: true, mode: 0o644, uid: 0, gid: 0 });
        const lockFolder = statSync(join(bare, dirname(LOCK)));
        assert.deepEqual({ mode: lockFolder.mode & 0o7777, uid: lockFolder.uid }, { mode: 0o1777, uid: 0 });
      });

    test('send udev\'s change event to the USB vendor the rule and the metainfo name, with no template left', () => {
      const triggered = (name) => {
        const text = readFileSync(join(control, name), 'utf8');
        assert.doesNotMatch(text, /@[A-Z_]+@/, name);
        return [...text.matchAll(/udevadm trigger .*--attr-match=idVendor=(\w+)/g)].map(([, vendor]) => vendor);
      };
      const [, vendor] = readFileSync(join(extracted[CLI], udevRule), 'utf8').match(/ATTR\{idVendor\}=="(\w+)"/);
      assert.deepEqual([...triggered('postinst'), ...triggered('postrm')], [vendor, vendor]);
      const xml = readFileSync(join(extracted[CLI], `usr/share/metainfo/${bundleIdentifier}.cli.metainfo.xml`), 'utf8');
      assert.match(xml, new RegExp(`<modalias>usb:v${vendor.toUpperCase()}p\\*</modalias>`));
    });
  });

  test('installed, the terminal program alone lists the units for any user and says how to add the window; ' +
    'with the window, it lists them with its icon and keeps a lab\'s choice',
  { skip: !isRoot && 'needs root to install' }, async () => {
    const apt = (...args) => run('apt-get', ['-y', '-qq', '--no-install-recommends', ...args],
      { env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' } });
    const install = (...names) => apt('install', '--allow-downgrades', '--reinstall', ...names.map((name) => debs[name]));
    const terminal = { ...process.env };
    for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'TESSARO_FRONTPANEL_SIM']) delete terminal[name];
    let session;
    const lab = mkdtempSync(join(tmpdir(), 'tessaro-lab-'));
    try {
      install(CLI);
      // The udev rule lands where udev reads the distribution's rules, as we wrote it.
      assert.equal(readFileSync(udevRule, 'utf8'), readFileSync(process.env.TESSARO_UDEV_RULE, 'utf8'));
      assert.equal(realpathSync(FRONTPANEL.link), SIMULATOR);
      assert.equal(realpathSync(FPGA_FILE.link), STAND_IN);
      const lock = statSync(LOCK);
      assert.deepEqual({ mode: lock.mode & 0o7777, uid: lock.uid }, { mode: 0o644, uid: 0 });

      // A user with no seat lists the demonstration set, from outside any build tree.
      const listing = spawnSync('runuser', ['-u', PLAIN_USER, '--', '/usr/bin/fenwir-tessaro', '--list'],
        { encoding: 'utf8', cwd: '/', env: terminal, timeout: 60000 });
      assert.match(listing.stdout, /^NAVRO Brisa +1A2B3C4D +128 \/ 512 +32 \/ 32$/m, listing.stdout + listing.stderr);
      assert.match(listing.stdout, /^NAVRO Tivra +4D2F1 +1024 \/ 1024 +128 \/ 128$/m, listing.stdout);
      // Without the window, the program started without options says so in one line.
      const bare = spawnSync('/usr/bin/fenwir-tessaro', [], { encoding: 'utf8', cwd: '/', env: process.env, timeout: 60000 });
      assert.deepEqual({ status: bare.status, stdout: bare.stdout, stderr: bare.stderr }, {
        status: 101, stdout: '',
        stderr: "fenwir-tessaro: this installation has no window: the package fenwir-tessaro adds it; " +
          "'fenwir-tessaro --list' lists the units\n",
      });

      install(CLI, WINDOW);
      session = await Session.start({ binary: '/usr/bin/fenwir-tessaro', env: { TESSARO_FRONTPANEL_SIM: undefined } });
      const { panel } = await watchPanel(session, settled);
      assert.deepEqual(panel.rows, [
        ['NAVRO Brisa', '1A2B3C4D', ['128', '/', '512'], ['32', '/', '32']],
        ['NAVRO Tivra', '4D2F1', ['1024', '/', '1024'], ['128', '/', '128']],
      ]);
      // The window carries the installed icon, drawn at several sizes.
      const [window] = xWindows(productName);
      const icon = run('xprop', ['-id', window.id, '_NET_WM_ICON']);
      assert.match(icon, /^_NET_WM_ICON\(CARDINAL\) = \s*Icon \(\d+ x \d+\):/, icon.slice(0, 200));
      await saveScreenshot(session, 'installed-packages');
      await session.close();
      session = undefined;

      // A lab's FPGA file, registered higher, outlives a reinstall, and dpkg finds its own files intact.
      const fpgaFile = join(lab, 'dalo7310a75.bit');
      writeFileSync(fpgaFile, "NAVRO's design");
      run('update-alternatives', ['--install', FPGA_FILE.link, FPGA_FILE.name, fpgaFile, '50']);
      install(CLI, WINDOW);
      assert.equal(realpathSync(FPGA_FILE.link), fpgaFile);
      assert.equal(run('dpkg', ['--verify', CLI, WINDOW]), '');
      run('update-alternatives', ['--remove', FPGA_FILE.name, fpgaFile]);
      assert.equal(realpathSync(FPGA_FILE.link), STAND_IN);
    } finally {
      await session?.close();
      run('dpkg', ['--purge', WINDOW, CLI]);
      rmSync(lab, { recursive: true, force: true });
    }
    assert.ok(!existsSync('/usr/lib/fenwir-tessaro'), 'removing the packages takes the resources folder too');
    assert.ok(!existsSync('/usr/bin/fenwir-tessaro'));
    assert.ok(!existsSync(udevRule), 'and the udev rule');
    assert.equal(alternative('/', FRONTPANEL).value, null, 'and the alternatives');
  });
});

describe('another FrontPanel library linked into an install tree', () => {
  let prefix;
  let session;

  before(() => {
    prefix = mkdtempSync(join(tmpdir(), 'tessaro-install-'));
    run(cmake, ['--install', buildDir, '--prefix', prefix]);
    // An installed program takes the machine's inventory lock, which the package's tmpfiles entry
    // makes (root's, 0644) and its purge above removed; without it no unit is looked for.
    const machineLock = '/run/lock/fenwir-tessaro-inventory.lock';
    if (!existsSync(machineLock)) {
      writeFileSync(machineLock, '', { mode: 0o644 });
      chmodSync(machineLock, 0o644);
    }
    // The plain install links the build's own files, as the package's scripts do.
    const resources = join(prefix, 'lib/fenwir-tessaro/resources');
    assert.equal(readlinkSync(join(resources, 'libokFrontPanel.so')), '../simulator/libokFrontPanel.so');
    assert.equal(readlinkSync(join(resources, 'dalo7310a75.bit')), '../stand-in/dalo7310a75.bit');
    // What a lab does with the vendor's library: link it in place of the simulator, no rebuild.
    rmSync(join(resources, 'libokFrontPanel.so'));
    symlinkSync(dropIn, join(resources, 'libokFrontPanel.so'));
  });
  after(async () => {
    await session?.close();
    rmSync(prefix, { recursive: true, force: true });
  });

  test('the program lists what that library reports, says which library it runs, and that the FPGA file is the stand-in',
    async () => {
      session = await Session.start({ binary: join(prefix, 'bin/fenwir-tessaro'), env: { TESSARO_FRONTPANEL_SIM: undefined } });
      const { panel } = await watchPanel(session, settled);
      assert.deepEqual(panel.rows, [['NAVRO Tivra', 'C0FFEE', ['1024', '/', '1024'], ['128', '/', '128']]]);
      const read = () => session.execute(`
        const text = (node) => node?.textContent.replace(/\\s+/g, ' ').trim() ?? null;
        const section = document.querySelector('section[aria-label="Attached modules that are not listed"]');
        return { badge: text(document.querySelector('.header .simulated')),
                 library: text(document.querySelector('.frontpanel_library')),
                 lines: section ? Array.from(section.querySelectorAll('.problem'), text) : [] };`);
      await waitFor(async () => (await read()).library !== null, 10000, 'the FrontPanel library line');
      const folder = join(prefix, 'lib/fenwir-tessaro/resources');
      assert.deepEqual(await read(), {
        badge: null,
        // The library the link leads to.
        library: `FrontPanel library: ${realpathSync(dropIn)}, version 6.0.2. This is not a 5.x release: ` +
          'this program is written for FrontPanel 5.2.11, and units may not work.',
        lines: [`The FPGA file dalo7310a75.bit in ${folder} is the development stand-in, not NAVRO's, ` +
          "so no unit can be configured. Put NAVRO's dalo7310a75.bit in its place.",
        // The minimal library's second module.
        '1 attached module is a different board (model 44), not a NAVRO unit.'],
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
