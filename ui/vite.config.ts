import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// The host embeds the build output and serves it at the root of its own scheme, together with
// files that are not part of this project (qwebchannel.js, brand.svg, fonts). public/ holds
// only the classic script that applies the colour scheme before the first frame. The output
// folder is chosen by the caller with --outDir.
export default defineConfig({
  base: '/',
  publicDir: 'public',
  plugins: [react()],
  build: {
    target: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/testSetup.ts'],
    // Room for the five-second waits of testSetup.ts on a loaded machine.
    testTimeout: 15_000,
  },
});
