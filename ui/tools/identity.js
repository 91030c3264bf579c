// The program's identity for the page's development stand-in, read at build time from the one
// place it is written, cmake/Identity.cmake: `import { productName, version } from 'virtual:identity'`.
import { readFileSync } from 'node:fs';

const VIRTUAL_ID = 'virtual:identity';
const RESOLVED_ID = '\0' + VIRTUAL_ID;
const IDENTITY_FILE = new URL('../../cmake/Identity.cmake', import.meta.url);

/** The value of `set(NAME value)` or `set(NAME "value")` in CMake text. */
export function cmakeValue(text, name) {
  const match = new RegExp(`^set\\(${name}\\s+(?:"([^"]*)"|([^\\s)]+))\\)`, 'm').exec(text);
  if (!match) throw new Error(`cmake/Identity.cmake sets no ${name}`);
  return match[1] ?? match[2];
}

export function identity() {
  return {
    name: 'tessaro-identity',
    resolveId(id) {
      return id === VIRTUAL_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      if (id !== RESOLVED_ID) return undefined;
      this.addWatchFile(IDENTITY_FILE.pathname);
      const text = readFileSync(IDENTITY_FILE, 'utf8');
      return [
        `export const productName = ${JSON.stringify(cmakeValue(text, 'TESSARO_PRODUCT_NAME'))};`,
        `export const version = ${JSON.stringify(cmakeValue(text, 'TESSARO_VERSION'))};`
      ].join('\n');
    }
  };
}
