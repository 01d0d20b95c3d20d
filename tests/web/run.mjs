// Usage: node tests/web/run.mjs ENGINE build-web/index.html [--only TEXT]
//
// Runs the page's checks, one table for every engine (chromium, firefox or webkit; engines.mjs), each
// on a fresh page: the program as a person uses it, its input from a mouse, a finger, a pen and the
// buttons, the clipper's panel, the lesson, the page on every screen, and its accessibility. A check
// that the engine cannot take says so and is skipped; any other failure fails the run. With --only,
// just the checks whose name contains TEXT (or one of TEXT's parts between |). Firefox and WebKit need a display: run them under
// tools/with-xvfb.sh.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {ENGINES, launch, withErrorRecorder} from './engines.mjs';
import {Failure, Page, Skip, serve} from './harness.mjs';
import {A11Y_CHECKS} from './checks/a11y.mjs';
import {BIG_PIXEL_CHECKS} from './checks/big_pixels.mjs';
import {HARDWARE_CHECKS} from './checks/hardware.mjs';
import {CHAPTER_CHECKS} from './checks/chapters.mjs';
import {INPUT_CHECKS} from './checks/input.mjs';
import {LAYOUT_CHECKS} from './checks/layout.mjs';
import {FRAME_CHECKS} from './checks/frames.mjs';
import {PANEL_CHECKS} from './checks/panel.mjs';
import {POLYGON_CHECKS} from './checks/polygon.mjs';
import {PROGRAM_CHECKS} from './checks/program.mjs';
import {QUESTION_CHECKS} from './checks/questions.mjs';
import {STEP_CHECKS} from './checks/steps.mjs';
import {TEACHER_CHECKS} from './checks/teachers.mjs';
import {WRITE_CHECKS} from './checks/write.mjs';

export const CHECKS = [...PROGRAM_CHECKS, ...INPUT_CHECKS, ...PANEL_CHECKS, ...STEP_CHECKS, ...POLYGON_CHECKS, ...FRAME_CHECKS,
                       ...CHAPTER_CHECKS, ...QUESTION_CHECKS, ...WRITE_CHECKS, ...BIG_PIXEL_CHECKS, ...HARDWARE_CHECKS, ...TEACHER_CHECKS, ...LAYOUT_CHECKS, ...A11Y_CHECKS];

const CHECK_SECONDS = 240;

function timeLimit(seconds) {
  let timer;
  const promise = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Failure(`the check took longer than ${seconds} s`)), seconds * 1000);
  });
  return {promise, clear: () => clearTimeout(timer)};
}

// A line on where the page was when a check failed: its address, scroll, focus, mode and what it
// reported; with the last presses and clicks where the engine records them.
async function pageThen(engine) {
  const seen = engine.evaluate(() => {
    const s = window.orlavaneDebug ? orlavaneDebug.state() : null;
    const focus = document.activeElement;
    return [location.hash || '(no fragment)', `scrolled ${Math.round(scrollX)},${Math.round(scrollY)}`,
            `focus ${focus ? focus.id || focus.tagName : 'none'}`,
            s ? `frame ${s.frame}, started ${s.started}, ended ${s.ended}, polygon ${!!s.polygon}, pass ${s.pass}, chapter ${s.chapter}`
              : 'no page state',
            `problems: ${(window.__orlavaneProblems || []).join('; ') || 'none recorded'}`,
            ...(window.__orlavanePresses ? [`presses: ${window.__orlavanePresses.join('; ') || 'none'}`] : [])].join(' | ');
  });
  const late = new Promise(resolve => setTimeout(() => resolve('the page did not answer'), 10000));
  return Promise.race([seen.catch(e => `the page could not be asked: ${String(e).split('\n')[0]}`), late]);
}

async function main(args) {
  const [engineName, pageFile] = args;
  const only = args.indexOf('--only') >= 0 ? args[args.indexOf('--only') + 1] : null;
  if (!ENGINES.includes(engineName) || !pageFile) {
    console.log(`usage: node tests/web/run.mjs ${ENGINES.join('|')} build-web/index.html [--only TEXT]`);
    return 2;
  }
  if (!fs.existsSync(pageFile)) {
    console.log(`FAIL: ${pageFile} does not exist; tools/web.sh builds it`);
    return 1;
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orlavane-checks-'));
  const fileUrl = pathToFileURL(path.resolve(pageFile)).href;
  // WebKit mutes every script error of a page opened from disk to "Script error.": its checks open
  // the page from a server on 127.0.0.1, a copy with the error recorder in it, so that a failure
  // says what threw. One check opens it from disk (fileUrl).
  let server = null, url = fileUrl;
  if (engineName === 'webkit') {
    const folder = fs.mkdtempSync(path.join(scratch, 'served-'));
    withErrorRecorder(path.resolve(pageFile), folder);
    server = await serve(folder);
    url = server.url(path.basename(pageFile));
  }
  const checks = CHECKS.filter(c => !only || only.split('|').some(part => c.name.includes(part)));
  const failed = [], skipped = [];
  let engine = null;
  try {
    for (const c of checks) {
      console.log('-- ' + c.name);
      if (!engine) engine = await launch(engineName);
      const t = {
        engine, url, fileUrl, pageFile: path.resolve(pageFile), scratch,
        open: (options = {}) => Page.open(engine, options.url || url, options),
        launch: options => launch(engineName, options),
      };
      const limit = timeLimit(CHECK_SECONDS);
      try {
        await Promise.race([c.run(t), limit.promise]);
      } catch (e) {
        if (e instanceof Skip) {
          console.log(`   not checked in ${engineName}: ${e.message}`);
          skipped.push(c.name);
        } else {
          console.log(e instanceof Failure ? `   FAIL: ${e.message}` : `   FAIL: ${e.stack || e}`);
          console.log(`   the page then: ${await pageThen(engine)}`);
          failed.push(c.name);
          // The browser may be stuck in the middle of what failed: the next check gets a fresh one.
          await engine.close();
          engine = null;
        }
      } finally {
        limit.clear();
      }
    }
  } finally {
    if (engine) await engine.close();
    if (server) await server.stop();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  const passed = checks.length - failed.length - skipped.length;
  console.log(`\n${engineName}: ${passed} passed, ${skipped.length} not checked in this engine, ${failed.length} failed`);
  failed.forEach(name => console.log('   failed: ' + name));
  console.log(failed.length ? 'FAIL' : 'PASS');
  return failed.length ? 1 : 0;
}

process.exitCode = await main(process.argv.slice(2));
