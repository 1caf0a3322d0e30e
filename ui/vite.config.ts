import react from '@vitejs/plugin-react';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

// The host embeds the build output and serves it at the root of its own scheme, together with
// files that are not part of this project (qwebchannel.js, brand.svg, fonts). The output folder
// is chosen by the caller with --outDir.

/** The classic script in index.html that applies the colour scheme before the first frame. */
const THEME_BOOT = '/src/app/themeBoot.js';

/** A CSP source that allows the one inline script with this exact text. */
function hashSource(text: string): string {
  return `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

/** `text` matched literally inside a regular expression. */
function literally(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Escapes what would end the script element early; the same code in JavaScript. */
function scriptText(code: string): string {
  return code.replaceAll('</script', '<\\/script');
}

/**
 * Writes the page's scripts and styles into index.html: the host answers every request on
 * its GUI thread, which is busy drawing the first frame in software, so the first frame
 * waited 60–270 ms on four answers; now it waits on one. The inline scripts are allowed by
 * their hashes in the page's Content-Security-Policy, which keeps every other inline script out.
 */
function inlinePageFiles(): Plugin {
  return {
    name: 'kestrova-inline-page-files',
    apply: 'build',
    enforce: 'post',
    generateBundle(_options, bundle) {
      const page = bundle['index.html'];
      if (page?.type !== 'asset') return this.error('the build has no index.html');
      const hashes: string[] = [];
      let html = String(page.source);
      const replace = (tag: RegExp, element: string, fileName: string) => {
        if (!tag.test(html)) this.error(`index.html does not load ${fileName}`);
        html = html.replace(tag, () => element);
      };
      const inlineScript = (code: string, attributes: string) => {
        const text = scriptText(code);
        hashes.push(hashSource(text));
        return `<script${attributes}>${text}</script>`;
      };
      const themeBoot = readFileSync(new URL(`.${THEME_BOOT}`, import.meta.url), 'utf8');
      replace(
        new RegExp(`<script src="${literally(THEME_BOOT)}"></script>`),
        inlineScript(themeBoot, ''),
        THEME_BOOT,
      );
      for (const [fileName, file] of Object.entries(bundle)) {
        const source = new RegExp(`<[^>]+(src|href)="/${literally(fileName)}"[^>]*>(</script>)?`);
        if (file.type === 'chunk' && file.isEntry) {
          replace(source, inlineScript(file.code, ' type="module"'), fileName);
        } else if (file.type === 'asset' && fileName.endsWith('.css')) {
          replace(source, `<style>${String(file.source)}</style>`, fileName);
        } else {
          continue;
        }
        delete bundle[fileName];
      }
      html = html.replace("script-src 'self'", `script-src 'self' ${hashes.join(' ')}`);
      page.source = html;
    },
  };
}

export default defineConfig({
  base: '/',
  publicDir: false,
  plugins: [react(), inlinePageFiles()],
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
