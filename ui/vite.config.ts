import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// The host embeds the build output and serves it at the root of its own scheme, together with
// files that are not part of this project (qwebchannel.js, brand.svg, fonts), so nothing is
// copied from a public folder. The output folder is chosen by the caller with --outDir.
export default defineConfig({
  base: '/',
  publicDir: false,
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
  },
});
