import { sveltekit } from '@sveltejs/kit/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vite';
import { bootstrapStylesheet } from './tools/bootstrap-stylesheet.js';
import { identity } from './tools/identity.js';

export default defineConfig({
  plugins: [sveltekit(), bootstrapStylesheet(), identity(), process.env.VITEST && svelteTesting()],
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.js'],
    setupFiles: ['tests/setup.js']
  }
});
