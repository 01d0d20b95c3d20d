// The page's languages, without a browser: every language has every key English has and no other,
// with the same placeholders and the same markup; every key the page's markup and script name is
// in the tables; the page follows the reader's choice, then the browser's languages; and numbers
// are written each language's way.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {TABLES, chooseLanguage, count, number, setLanguage, text} from '../../../web/page/js/i18n.js';
import {CHAPTERS} from '../../../web/page/js/chapters.js';

const page = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../../web/page');
const EN = TABLES.en;

const placeholders = words => (words.match(/\{\w+\}/g) || []).sort().join(' ');
const markup = words => (words.match(/<\/?[a-z]+[^>]*>/g) || []).join('');

describe('every language', () => {
  for (const [language, table] of Object.entries(TABLES)) {
    it(`${language} has every key, with the same placeholders and markup, and nothing else`, () => {
      const missing = Object.keys(EN).filter(key => !(key in table));
      const extra = Object.keys(table).filter(key => !(key in EN));
      assert.deepEqual(missing, [], `${language} lacks ${missing.join(', ')}`);
      assert.deepEqual(extra, [], `${language} has keys English has not: ${extra.join(', ')}`);
      for (const key of Object.keys(EN)) {
        assert.equal(placeholders(table[key]), placeholders(EN[key]), `${language} ${key}: placeholders`);
        assert.equal(markup(table[key]), markup(EN[key]), `${language} ${key}: markup`);
        assert.ok(table[key].trim(), `${language} ${key} is empty`);
      }
    });
  }
});

describe('the keys the page names', () => {
  it('are all in English: the markup\'s data-text, data-html and data-label', () => {
    const html = fs.readFileSync(path.join(page, 'page.html'), 'utf8');
    const named = [...html.matchAll(/data-(?:text|html|label)="([^"]+)"/g)].map(m => m[1]);
    assert.ok(named.length > 50);
    for (const key of named) assert.ok(key in EN, `page.html names ${key}`);
  });

  it('are all in English: every text(\'...\') and say(\'...\') of the script, and each chapter\'s three', () => {
    const folder = path.join(page, 'js');
    for (const file of fs.readdirSync(folder).filter(f => f.endsWith('.js'))) {
      const source = fs.readFileSync(path.join(folder, file), 'utf8');
      for (const m of source.matchAll(/\b(?:text|say|ended)\('([a-zA-Z.-]+)'/g)) assert.ok(m[1] in EN, `${file} names ${m[1]}`);
    }
    for (const c of CHAPTERS) for (const field of ['title', 'description', 'text']) assert.ok(`chapter.${c.id}.${field}` in EN, c.id);
  });
});

describe('the language the page speaks', () => {
  // [chosen before, the browser's languages, the language shown]
  const CASES = [[null, ['de-DE', 'en'], 'de'], [null, ['de-AT'], 'de'], [null, ['fr-FR', 'de'], 'de'], [null, ['fr', 'es'], 'en'],
                 [null, [], 'en'], ['en', ['de'], 'en'], ['de', ['en-US'], 'de'], ['xx', ['de'], 'de'], [null, ['EN-gb'], 'en']];
  for (const [chosen, preferred, shown] of CASES) {
    it(`chosen ${chosen}, the browser's ${preferred.join(', ') || 'none'}: ${shown}`, () => {
      assert.equal(chooseLanguage(chosen, preferred), shown);
    });
  }

  it('writes numbers each language\'s way, and its words with their placeholders filled', () => {
    setLanguage('de');
    try {
      assert.equal(number(-0.5), '-0,5000');
      assert.equal(number(0.4121, {signed: true}), '+0,4121');
      assert.equal(count(16777216), '16.777.216');
      assert.match(text('status.framesRun', {last: count(16777216)}), /^Die Bilder reichen von 0 bis 16\.777\.216\.$/);
    } finally {
      setLanguage('en');
    }
    assert.equal(number(-0.5), '-0.5000');
    assert.equal(count(16777216), '16,777,216');
    assert.match(number(1.5e-9, {signed: true}), /^\+1\.5E-9$/);
  });
});
