// The program as each build a user meets starts it: this development build with the tests, the
// one `make run` configures without them, a release installed into a tree of its own, and that
// release in its bare build folder, which must refuse. Each lists the demonstration units from
// the resources folder of its own layout, or refuses and says why. The two other builds live in
// folders of their own under this build folder, configured from the presets as `make run` and
// `make package` do, so that a later run only rebuilds what changed.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { demonstrationListing, listing, resourcesFolder } from './demonstration-listing.mjs';
import { makeMachineLock } from './machine-lock.mjs';

const environment = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} is set`);
  return value;
};
const binary = environment('TESSARO_BINARY');
const cmake = environment('TESSARO_CMAKE');
const sourceDir = environment('TESSARO_SOURCE_DIR');
const builds = environment('TESSARO_CONFIGURATIONS_DIR');
// The same compilers and page as this build.
const common = [`-DCMAKE_C_COMPILER=${environment('TESSARO_C_COMPILER')}`,
  `-DCMAKE_CXX_COMPILER=${environment('TESSARO_CXX_COMPILER')}`, `-DTESSARO_PAGE_DIR=${environment('TESSARO_PAGE_DIR')}`];

// Runs cmake from the source tree, where the presets are; { status, output }.
function cmakeRun(args) {
  const result = spawnSync(cmake, args, { cwd: sourceDir, encoding: 'utf8', maxBuffer: 64 << 20 });
  assert.equal(result.error, undefined, String(result.error));
  return { status: result.status, output: `${result.stdout}${result.stderr}` };
}

function cmakeOk(args) {
  const { status, output } = cmakeRun(args);
  // The end of a build's output holds the failing step.
  assert.equal(status, 0, `cmake ${args.join(' ')}:\n${output.slice(-6000)}`);
  return output;
}

function cacheValue(folder, name) {
  const line = readFileSync(join(folder, 'CMakeCache.txt'), 'utf8').split('\n').find((l) => l.startsWith(`${name}:`));
  return line?.split('=')[1];
}

test('dev with the tests (this build folder) runs from its build folder', () => {
  demonstrationListing(binary, join(dirname(binary), 'resources'));
});

test('dev without the tests, as `make run` configures it, runs from its build folder', () => {
  const folder = join(builds, 'dev-without-tests');
  cmakeOk(['--preset', 'dev', '-B', folder, '-DTESSARO_BUILD_TESTS=OFF', ...common]);
  assert.equal(cacheValue(folder, 'TESSARO_BUILD_TESTS'), 'OFF');
  cmakeOk(['--build', folder, '--target', 'fenwir-tessaro', '-j', '2']);
  demonstrationListing(join(folder, 'fenwir-tessaro'), join(folder, 'resources'));
});

describe('release', () => {
  const folder = join(builds, 'release');
  let prefix;
  before(() => {
    cmakeOk(['--preset', 'release', '-B', folder, ...common]);
    cmakeOk(['--build', folder, '-j', '2']);
    prefix = mkdtempSync(join(tmpdir(), 'tessaro-release-'));
    cmakeOk(['--install', folder, '--prefix', prefix]);
    // An installed program takes the machine's inventory lock, which the package makes.
    makeMachineLock();
  });
  after(() => prefix && rmSync(prefix, { recursive: true, force: true }));

  test('installed into a tree of its own, it runs from that tree', () => {
    demonstrationListing(join(prefix, 'bin/fenwir-tessaro'), join(prefix, 'lib/fenwir-tessaro/resources'));
  });

  test('the installed program holds no path of its build folder', () => {
    const program = readFileSync(join(prefix, 'bin/fenwir-tessaro'));
    assert.equal(program.indexOf(folder), -1, `the release program names ${folder}`);
  });

  test('in its bare build folder it refuses, and says how to install it', () => {
    assert.ok(existsSync(join(folder, 'resources', 'libokFrontPanel.so')), 'the build folder holds resources/');
    const { status, document, output } = listing(join(folder, 'fenwir-tessaro'));
    // The installation status: a program that cannot look for units.
    assert.equal(status, 3, output);
    assert.equal(resourcesFolder(document), null, output);
    assert.deepEqual(document.units, [], output);
    const advice = document.diagnostics.advice.map((line) => line.parts.map((part) => part.text).join(''));
    assert.ok(advice.some((line) => line.includes(`cmake --install ${folder}`)), output);
  });
});

test('a release configure without a built page fails, naming the command that builds it', () => {
  const work = mkdtempSync(join(tmpdir(), 'tessaro-no-page-'));
  try {
    const noPage = join(work, 'page');
    mkdirSync(noPage);
    const { status, output } = cmakeRun(['--preset', 'release', '-B', join(work, 'build'), ...common,
      `-DTESSARO_PAGE_DIR=${noPage}`]);
    assert.notEqual(status, 0, output);
    // CMake wraps its messages.
    const said = output.replace(/\s+/g, ' ');
    assert.match(said, /No built page: TESSARO_PAGE_DIR \(.*\) has no index\.html\. Build it with `make ui`/, output);
    assert.doesNotMatch(said, /fixture page/, output);
    assert.ok(!existsSync(join(work, 'build', 'build.ninja')), 'no build was generated');
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
