import js from '@eslint/js';
import prettier from 'eslint-config-prettier';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig } from 'eslint/config';
import globals from 'globals';
import tseslint from 'typescript-eslint';

/**
 * The page's layers, from the floor up. A folder imports only from the layers below it; the
 * pages share one floor and never import each other.
 */
const LAYERS = [
  { folders: ['bridge'], role: 'the floor (the host calls and every wire type)' },
  { folders: ['state'], role: "the core's mirror" },
  { folders: ['kit'], role: 'the shared kit' },
  { folders: ['archive', 'resume', 'agent'], role: 'a page' },
  { folders: ['app'], role: 'the frame' },
];

const BRIDGE_INDEX_ONLY = {
  regex: '(^|/)bridge/(?!index$).+',
  message: 'Import the bridge through its index (src/bridge).',
};

function below(level) {
  const folders = LAYERS.slice(0, level).flatMap((lower) => lower.folders);
  return folders.length ? folders.map((folder) => `src/${folder}`).join(', ') : 'no other folder';
}

/** One rule set per folder: what it may not import, and (outside the bridge) Qt's globals. */
function layerRules() {
  const testHelpers = {
    // The test helpers beside the folders (fake host, catalogue, fixtures).
    files: ['src/*.{ts,tsx}'],
    rules: {
      'no-restricted-imports': ['error', { patterns: [BRIDGE_INDEX_ONLY] }],
      ...QT_GLOBALS_REFUSED,
    },
  };
  const folders = LAYERS.flatMap((layer, level) =>
    layer.folders.map((folder) => {
      const above = LAYERS.slice(level + 1).flatMap((higher) => higher.folders);
      const beside = layer.folders.filter((other) => other !== folder);
      const refused = [...above, ...beside];
      const patterns = refused.length
        ? [
            {
              regex: `^\\.\\./(${refused.join('|')})(/|$)`,
              message: `src/${folder} is ${layer.role}: it imports only from ${below(level)}.`,
            },
          ]
        : [];
      if (folder !== 'bridge') patterns.push(BRIDGE_INDEX_ONLY);
      return {
        files: [`src/${folder}/**/*.{ts,tsx}`],
        rules: {
          'no-restricted-imports': ['error', { patterns }],
          ...(folder === 'bridge' ? {} : QT_GLOBALS_REFUSED),
        },
      };
    }),
  );
  const knownFolders = LAYERS.flatMap((layer) => layer.folders);
  const unknownFolder = {
    files: ['src/*/**/*.{ts,tsx}'],
    ignores: knownFolders.map((folder) => `src/${folder}/**`),
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: 'Program',
          message: `This folder is in no layer: put the file in ${knownFolders.map((folder) => `src/${folder}`).join(', ')} (eslint.config.js names the layers).`,
        },
      ],
    },
  };
  return [...folders, testHelpers, unknownFolder];
}

// Only src/bridge touches Qt's globals.
const QT_GLOBALS_REFUSED = {
  'no-restricted-globals': ['error', 'qt', 'QWebChannel'],
  'no-restricted-properties': [
    'error',
    { object: 'window', property: 'qt', message: 'Use the bridge (src/bridge).' },
    { object: 'window', property: 'QWebChannel', message: 'Use the bridge (src/bridge).' },
  ],
};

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
  ...layerRules(),
  prettier,
);
