import adapter from '@sveltejs/adapter-static';

/** @type {import('@sveltejs/kit').Config} */
const config = {
  kit: {
    // Static files only: the native host serves them from its own origin.
    adapter: adapter({ pages: 'build', assets: 'build', fallback: undefined, precompress: false, strict: true }),
    // The inline start script computes the base from the document's own folder.
    paths: { relative: true },
    output: { bundleStrategy: 'split' },
    // The build stamp is the build time; SOURCE_DATE_EPOCH pins it for a reproducible build.
    ...(process.env.SOURCE_DATE_EPOCH && {
      version: { name: String(Number(process.env.SOURCE_DATE_EPOCH) * 1000) }
    })
  }
};

export default config;
