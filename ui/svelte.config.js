import adapter from '@sveltejs/adapter-static';

/** @type {import('@sveltejs/kit').Config} */
const config = {
  kit: {
    // Static files only: the native host serves them from its own origin.
    adapter: adapter({ pages: 'build', assets: 'build', fallback: undefined, precompress: false, strict: true }),
    // The inline start script computes the base from the document's own folder.
    paths: { relative: true },
    output: { bundleStrategy: 'split' }
  }
};

export default config;
