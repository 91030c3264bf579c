// What a newcomer's first start must show: the program, with no scenario of its own, lists the
// simulator's demonstration set, the two NAVRO units, from the resources folder it found.
//
//   node tests/e2e/demonstration-listing.mjs <program> [<resources folder it must use>]
//
// As a module: demonstrationListing(program, resources) throws with the program's output when
// it does not, and returns the parsed listing.
import { spawnSync } from 'node:child_process';
import { realpathSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const demonstrationUnits = ['NAVRO Brisa', 'NAVRO Tivra'];

// The program's `--list --json` as from a terminal without a desktop session: { status, document, output }.
export function listing(program) {
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'TESSARO_FRONTPANEL_SIM']) delete env[name];
  const result = spawnSync(program, ['--list', '--json'], { env, encoding: 'utf8', timeout: 60000 });
  const output = `${program} --list --json: status ${result.status}${result.error ? `, ${result.error}` : ''}\n` +
    `standard output:\n${result.stdout}\nstandard error:\n${result.stderr}`;
  let document;
  try {
    document = JSON.parse(result.stdout);
  } catch (error) {
    throw new Error(`not one JSON document (${error.message})\n${output}`);
  }
  return { status: result.status, document, output };
}

// The resources folder a listing names, or null when the program found none.
export function resourcesFolder(document) {
  return document.diagnostics.fpga_file.folder;
}

export function demonstrationListing(program, resources) {
  const { document, output } = listing(program);
  const folder = resourcesFolder(document);
  const fail = (why) => { throw new Error(`${why}\n${output}`); };
  if (typeof folder !== 'string') fail('the program found no resources folder');
  if (resources && realpathSync(folder) !== realpathSync(resources)) {
    fail(`the program used the resources folder ${folder}, not ${resources}`);
  }
  const types = document.units.map((unit) => unit.navro_type);
  const missing = demonstrationUnits.filter((type) => !types.includes(type));
  if (missing.length) fail(`the demonstration units ${missing.join(' and ')} are not listed`);
  return document;
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const [program, resources] = process.argv.slice(2);
  if (!program) {
    console.error('usage: demonstration-listing.mjs <program> [<resources folder>]');
    process.exit(2);
  }
  try {
    const document = demonstrationListing(resolve(program), resources && resolve(resources));
    console.log(`${program} lists ${demonstrationUnits.join(' and ')} from ${resourcesFolder(document)}`);
  } catch (error) {
    console.error(`FAILED: ${program} does not list the demonstration units.\n${error.message}`);
    process.exit(1);
  }
}
