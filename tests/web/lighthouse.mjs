// Usage: node tests/web/lighthouse.mjs build-web/index.html
//
// Lighthouse's audits of the page in Chromium, served on 127.0.0.1 as from any static host: the
// program's page with no fragment, and a chapter of the lesson. Accessibility, best practices and
// SEO must each score 100; the performance score is printed and held to nothing, since here it
// measures the software renderer (SwiftShader, on the CPU) that draws the page's WebGL, not the page.
// Run as a phone, as Lighthouse runs by default, but with no throttling simulated.
//
// One audit cannot run on this page and is skipped, said as such: robots-txt. Lighthouse fetches
// robots.txt from inside the page, and the page's Content-Security-Policy refuses every connection
// (connect-src 'none', which keeps a learner's code in chapter 9 from the network), so the audit
// would report the policy, not the file (Lighthouse's issue 4386). A static host's robots.txt is
// the host's business, not the page's.

import fs from 'node:fs';
import path from 'node:path';

import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';

import {freePort} from './engines.mjs';
import {serve} from './harness.mjs';

const CATEGORIES = ['accessibility', 'best-practices', 'seo', 'performance'];
const MUST_BE_FULL = ['accessibility', 'best-practices', 'seo'];
const PAGES = [['the program\'s page', ''], ['a chapter of the lesson', '#chapter=one-edge']];
const SKIPPED = {'robots-txt': 'Lighthouse fetches robots.txt from inside the page, whose Content-Security-Policy refuses every connection'};

async function main(args) {
  const pageFile = path.resolve(args[0] || 'build-web/index.html');
  if (!fs.existsSync(pageFile)) {
    console.log(`FAIL: ${pageFile} does not exist; tools/web.sh builds it`);
    return 1;
  }
  const server = await serve(path.dirname(pageFile));
  const port = await freePort();
  const browser = await puppeteer.launch({
    executablePath: fs.existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : 'chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-extensions', '--disable-quic', `--remote-debugging-port=${port}`],
  });
  let failed = 0;
  try {
    for (const [name, fragment] of PAGES) {
      const url = server.url(path.basename(pageFile)) + fragment;
      const result = await lighthouse(url, {port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES},
                                      {extends: 'lighthouse:default', settings: {throttlingMethod: 'provided', skipAudits: Object.keys(SKIPPED)}});
      const {categories, audits} = result.lhr;
      const scores = CATEGORIES.map(c => `${categories[c].title} ${Math.round(100 * categories[c].score)}`).join(', ');
      console.log(`-- ${name} (${fragment || 'no fragment'}): ${scores}`);
      for (const [id, why] of Object.entries(SKIPPED)) console.log(`   not checked: ${id} (${why})`);
      for (const category of MUST_BE_FULL) {
        if (categories[category].score === 1) continue;
        ++failed;
        const missed = categories[category].auditRefs.map(r => audits[r.id])
          .filter(a => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual');
        console.log(`   FAIL: ${categories[category].title} scores ${Math.round(100 * categories[category].score)}: ` +
                    missed.map(a => `${a.id} (${a.title})`).join('; '));
        for (const a of missed) {
          const items = (a.details && a.details.items) || [];
          for (const item of items.slice(0, 5)) console.log(`      ${JSON.stringify(item.node ? item.node.snippet || item.node.selector : item).slice(0, 200)}`);
        }
      }
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(failed ? 'FAIL' : 'PASS');
  return failed ? 1 : 0;
}

process.exitCode = await main(process.argv.slice(2));
