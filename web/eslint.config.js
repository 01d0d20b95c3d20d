// ESLint's flat config for the page's script (web/page/js) and for its tests (tests/web: the
// harness, the engines, the checks in three browsers, and the unit tests without one): the
// recommended rules, and a few that keep the modules plain. no-undef is left to TypeScript's check
// (web/tsconfig.json), which knows the browser's names; the tests' functions that run in the page
// name the page's globals. Paths are from the repository's root, where it runs:
//   web/node_modules/.bin/eslint --config web/eslint.config.js web/page/js tests/web

import js from '@eslint/js';

const PLAIN = {
  ...js.configs.recommended.rules,
  'no-undef': 'off',
  'eqeqeq': ['error', 'always'],
  'no-var': 'error',
  'prefer-const': 'error',
  'no-unused-vars': ['error', {args: 'none', caughtErrors: 'none'}],
  'no-shadow': 'error',
  'no-implicit-coercion': ['error', {boolean: false}],
};

export default [
  {
    files: ['web/page/js/**/*.js', 'web/page/editor/**/*.js', 'tests/web/**/*.mjs'],
    languageOptions: {ecmaVersion: 2022, sourceType: 'module'},
    rules: PLAIN,
  },
  {
    files: ['web/page/js/**/*.js'],
    rules: {
      'no-restricted-globals': ['error', {name: 'Module', message: 'the program is reached through program.js alone'}],
      'no-restricted-properties': ['error',
        {property: 'HEAPF32', message: 'the program\'s heap is read by program.js alone'},
        {property: 'HEAPU8', message: 'the program\'s heap is read by program.js alone'}],
      'no-restricted-syntax': ['error', {
        selector: 'MemberExpression[property.name=/^_orlavane/]',
        message: 'the program\'s functions are called by program.js alone',
      }],
    },
  },
  {
    // The one reader of the program's memory.
    files: ['web/page/js/program.js'],
    rules: {'no-restricted-properties': 'off', 'no-restricted-syntax': 'off'},
  },
];
