// Vite plugin for the Bootstrap stylesheet: the page links it from a public CDN with an
// integrity hash, and keeps a copy at its own origin for computers without network access.
// Both come from the pinned npm package, so they cannot drift apart. The copy holds only the
// rules the built page can use: WebKit parses the whole 195 KB file on every start otherwise.
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { PurgeCSS } from 'purgecss';

export const BOOTSTRAP_VERSION = '5.2.1';
export const FALLBACK_FILE = `bootstrap-${BOOTSTRAP_VERSION}.min.css`;
export const CDN_HREF = `https://cdn.jsdelivr.net/npm/bootstrap@${BOOTSTRAP_VERSION}/dist/css/bootstrap.min.css`;

const VIRTUAL_ID = 'virtual:bootstrap-stylesheet';
const RESOLVED_ID = '\0' + VIRTUAL_ID;

export function readBootstrap() {
  const require = createRequire(import.meta.url);
  const { version } = require('bootstrap/package.json');
  if (version !== BOOTSTRAP_VERSION) {
    throw new Error(`bootstrap ${BOOTSTRAP_VERSION} expected in node_modules, found ${version}`);
  }
  const css = readFileSync(require.resolve('bootstrap/dist/css/bootstrap.min.css'));
  const integrity = 'sha384-' + createHash('sha384').update(css).digest('base64');
  return { css, integrity };
}

/**
 * The rules of `css` that the built scripts can match, with the custom properties and
 * keyframes those rules use.
 * @param {Buffer} css
 * @param {Array<{ code: string }>} scripts
 */
export async function usedRules(css, scripts) {
  const [result] = await new PurgeCSS().purge({
    content: scripts.map((script) => ({ raw: script.code, extension: 'js' })),
    css: [{ raw: css.toString() }],
    // The Button component composes its colour and size classes at run time ("btn-" + color).
    safelist: { standard: [/^btn-[a-z]+$/] },
    variables: true,
    keyframes: true
  });
  return result.css;
}

export function bootstrapStylesheet() {
  let bootstrap;
  let serverBuild = false;
  const load = () => (bootstrap ??= readBootstrap());
  return {
    name: 'tessaro-bootstrap-stylesheet',
    configResolved(config) {
      serverBuild = Boolean(config.build.ssr);
    },
    resolveId(id) {
      return id === VIRTUAL_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      if (id !== RESOLVED_ID) return undefined;
      const { integrity } = load();
      return [
        `export const cdnHref = ${JSON.stringify(CDN_HREF)};`,
        `export const integrity = ${JSON.stringify(integrity)};`,
        `export const fallbackFile = ${JSON.stringify(FALLBACK_FILE)};`
      ].join('\n');
    },
    configureServer(server) {
      server.middlewares.use(`/${FALLBACK_FILE}`, (_req, res) => {
        res.setHeader('Content-Type', 'text/css');
        res.end(load().css);
      });
    },
    async generateBundle(_options, bundle) {
      // Only the client build lands in the page's output folder.
      if (serverBuild) return;
      const scripts = Object.values(bundle).filter((file) => file.type === 'chunk');
      this.emitFile({ type: 'asset', fileName: FALLBACK_FILE, source: await usedRules(load().css, scripts) });
    }
  };
}
