// Usage: tools/with-xvfb.sh node bench/first_frame.mjs BEFORE.html AFTER.html [LOADS] [ENGINE...]
//
// Two builds of the page side by side in each engine (chromium, firefox and webkit by default):
// fresh loads of one and then the other, alternating, LOADS (15) of each, each timed from the
// navigation to the program's first drawn frame (the page's mark 'orlavane-first-frame'). Prints
// each one's median and the second's against the first. Alternating keeps a machine whose speed
// drifts from minute to minute from favouring either.

import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {ENGINES, launch} from '../tests/web/engines.mjs';
import {waitUntil} from '../tests/web/harness.mjs';

function firstFrame() {
  const mark = performance.getEntriesByName('orlavane-first-frame')[0];
  return mark ? mark.startTime : null;
}

async function compare(engineName, urls, loads) {
  const engine = await launch(engineName);
  try {
    const times = urls.map(() => []);
    for (let i = 0; i < loads; ++i) {
      for (const [k, url] of urls.entries()) {
        await engine.open(url, {width: 1000, height: 800});
        times[k].push(await waitUntil(() => engine.evaluate(firstFrame), 'the first frame'));
      }
    }
    return times.map(t => t.sort((a, b) => a - b)[t.length >> 1]);
  } finally {
    await engine.close();
  }
}

async function main(args) {
  const [before, after] = args;
  if (!before || !after) {
    console.log('usage: node bench/first_frame.mjs BEFORE.html AFTER.html [LOADS] [ENGINE...]');
    return 2;
  }
  const loads = Number(args[2] || 15), engines = args.length > 3 ? args.slice(3) : ENGINES;
  const urls = [before, after].map(file => pathToFileURL(path.resolve(file)).href);
  console.log(`| Engine | ${before} | ${after} | Ratio |`);
  console.log('|---|---|---|---|');
  for (const name of engines) {
    const [a, b] = await compare(name, urls, loads);
    console.log(`| ${name} | ${a.toFixed(0)} ms | ${b.toFixed(0)} ms | ${(b / a).toFixed(2)} |`);
  }
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
