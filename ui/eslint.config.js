import js from '@eslint/js';
import prettier from 'eslint-config-prettier';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig } from 'eslint/config';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default defineConfig(
  { ignores: ['dist/'] },
  js.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    extends: [tseslint.configs.recommendedTypeChecked, reactHooks.configs.flat.recommended],
    languageOptions: {
      globals: globals.browser,
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
  },
  {
    files: ['eslint.config.js'],
    languageOptions: { globals: globals.node },
  },
  {
    // The host bridge is reached only through its index; only src/bridge touches Qt's globals.
    files: ['src/**/*.{ts,tsx}'],
    ignores: ['src/bridge/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              regex: '(^|/)bridge/(?!index$).+',
              message: 'Import the bridge through its index (src/bridge).',
            },
          ],
        },
      ],
      'no-restricted-globals': ['error', 'qt', 'QWebChannel'],
      'no-restricted-properties': [
        'error',
        { object: 'window', property: 'qt', message: 'Use the bridge (src/bridge).' },
        { object: 'window', property: 'QWebChannel', message: 'Use the bridge (src/bridge).' },
      ],
    },
  },
  prettier,
);
