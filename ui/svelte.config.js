import adapter from '@sveltejs/adapter-static';

/** @type {import('@sveltejs/kit').Config} */
const config = {
  kit: {
    // Static files only: the native host serves them from its own origin.
    adapter: adapter({ pages: 'build', assets: 'build', fallback: undefined, precompress: false, strict: true }),
    // Absolute asset paths: the host answers any unknown path with the entry document, which
    // must then still find its scripts, however deep the path is.
    paths: { relative: false },
    output: { bundleStrategy: 'split' },
    // The build stamp is the build time; SOURCE_DATE_EPOCH pins it for a reproducible build.
    ...(process.env.SOURCE_DATE_EPOCH && {
      version: { name: String(Number(process.env.SOURCE_DATE_EPOCH) * 1000) }
    })
  }
};

export default config;
