// The doors teachers use: the licence and the line that credits the lesson; a figure embedded in
// another page (each kind, from disk and from a server, in a frame sandboxed to scripts alone), its
// host neither scrolled nor navigated by what is done in it, its keys its own, and "Copy embed
// code" giving a snippet that shows the same thing; and the page in a course's learning management
// system, with a real LMS run-time (scorm-again) recording its status, score and place and giving
// the place back on the next launch, and with APIs that refuse every call or throw.

import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {ERROR_RECORDER, withErrorRecorder} from '../engines.mjs';
import {Skip, check, serve, step, waitUntil} from '../harness.mjs';
import {CHAPTER_IDS} from './chapters.mjs';
import {noProblems} from './shared.mjs';

// scorm-again's run-times as an LMS's page loads them (its package exports no file path: found
// beside its main file).
const require = createRequire(import.meta.url);
const runtime = file => fs.readFileSync(path.join(path.dirname(require.resolve('scorm-again')), file), 'utf8');

// Each version of SCORM as its LMS speaks it: the run-time, the API it puts in the window (given
// what an LMS recorded, as the next launch's data), and what the LMS has recorded, read from it.
const SCORM_VERSIONS = [
  {name: 'SCORM 1.2', file: 'scorm12.js', runtime: runtime('scorm12.min.js'),
   api: data => `window.API = new Scorm12API({logLevel: 5, autocommit: false});
${data ? `window.API.loadFromJSON(${JSON.stringify({core: {lesson_status: data.status, entry: 'resume'}, suspend_data: data.suspend})});` : ''}`,
   record: () => ({status: API.cmi.core.lesson_status, score: API.cmi.core.score.raw, suspend: API.cmi.suspend_data,
                   initialized: API.isInitialized()})},
  {name: 'SCORM 2004', file: 'scorm2004.js', runtime: runtime('scorm2004.min.js'),
   api: data => `window.API_1484_11 = new Scorm2004API({logLevel: 5, autocommit: false});
${data ? `window.API_1484_11.loadFromJSON(${JSON.stringify({completion_status: data.status, entry: 'resume', suspend_data: data.suspend})});` : ''}`,
   record: () => ({status: API_1484_11.cmi.completion_status, score: API_1484_11.cmi.score.raw, suspend: API_1484_11.cmi.suspend_data,
                   initialized: API_1484_11.isInitialized()})},
];

// Each kind of embed: its fragment, and what of the page must be shown and set aside in its frame.
const EMBEDS = [
  ['program', 'embed=program', {shown: ['#canvas', '#view-button'], aside: ['header', '#lesson', '#panel-column', '#copy-link']}],
  ['pass', 'embed=pass&frame=19&view=world&pitch=0&yaw=0&pass=left&edge=1', {shown: ['#pass-canvas', '#pass-title'],
    aside: ['header', '#stage', '#stepper', '#panel .diagrams', '#corner-view']}],
  ['stepper', 'embed=stepper&frame=19&view=world&pitch=0&yaw=0&pass=left&edge=1', {shown: ['#pass-canvas', '#stepper', '#edge-on'],
    aside: ['header', '#stage', '#panel .diagrams']}],
  ['corner', 'embed=corner&frame=60&view=world&pitch=0&yaw=0&corner=0', {shown: ['#canvas', '#corner-journey'],
    aside: ['header', '#lesson', '#panel .diagrams']}],
  ['figure', 'embed=figure&chapter=six-planes', {shown: ['#canvas', '#panel .diagrams', '#pass-view'], aside: ['header', '#lesson', '#chapter-list']}],
  ['question', 'embed=question&chapter=one-edge&question=edge-case.4711', {shown: ['#question-prompt', '#question-check'],
    aside: ['header', '#chapter-list', '#chapter-text', '#panel .diagrams']}],
];

// A host page: words above and below the frame, so that it scrolls, and the frame sandboxed to
// scripts alone.
function hostPage(src, [width, height] = [900, 700], sandbox = 'allow-scripts') {
  return `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>A course page</title><link rel="icon" href="data:,">${ERROR_RECORDER}</head>
<body style="margin:0; font: 16px sans-serif"><h1>A course page</h1><p style="height: 600px">Words of the course.</p>
<iframe id="embedded" title="Orlavane" src="${src}" width="${width}" height="${height}" ${sandbox ? `sandbox="${sandbox}"` : ''} style="border: 0"></iframe>
<p style="height: 1200px">More words of the course.</p></body></html>`;
}

// What the embedded page shows: its kind, its moment, and which of the selectors are shown.
function inFrame(engine, selectors) {
  return engine.evaluateInFrame(list => {
    if (!window.orlavaneDebug || !orlavaneDebug.state().started) return null;
    const shown = s => { const e = document.querySelector(s); return !!e && e.getClientRects().length > 0; };
    return {embed: document.body.getAttribute('data-embed'), state: orlavaneDebug.state(), view: orlavaneDebug.view(),
            shown: Object.fromEntries(list.map(s => [s, shown(s)])), scroll: scrollY};
  }, selectors);
}

async function checkEmbed(t, kind, fragment, expect, pageUrl, host) {
  const [hostFile, hostUrl] = host(`${pageUrl}#${fragment}`);
  await t.engine.open(hostUrl, {width: 1000, height: 800});
  const selectors = [...expect.shown, ...expect.aside];
  const seen = await waitUntil(() => inFrame(t.engine, selectors), `the ${kind} embed in ${hostFile}`);
  check(seen.embed === kind, `#${fragment} is embedded as ${seen.embed}`);
  expect.shown.forEach(s => check(seen.shown[s], `the ${kind} embed does not show ${s}`));
  expect.aside.forEach(s => check(!seen.shown[s], `the ${kind} embed shows ${s}`));
  const frame = /frame=(\d+)/.exec(fragment);
  if (frame) await waitUntil(async () => (await inFrame(t.engine, [])).state.frame === Number(frame[1]), `the embed at frame ${frame[1]}`);
  // The host scrolled to the frame: a click and keys in the frame leave its scroll and address alone.
  const before = await t.engine.evaluate(() => {
    const frameBox = document.getElementById('embedded').getBoundingClientRect();
    scrollTo(0, scrollY + frameBox.top - 20);
    return {href: location.href, scroll: scrollY};
  });
  const box = await t.engine.evaluate(() => {
    const r = document.getElementById('embedded').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  const target = await t.engine.evaluateInFrame(() => {
    const e = document.querySelector('#edge-on:not([disabled]), #view-button, #question-answer input, #canvas');
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + Math.min(r.height / 2, 10)];
  });
  await t.engine.pointer('mouse', [{move: [box[0] + target[0], box[1] + target[1]]}, {down: 'left'}, {up: 'left'}]);
  for (const key of ['ArrowRight', 'ArrowDown', 'space', 'End']) await t.engine.key(key);
  await new Promise(resolve => setTimeout(resolve, 400));
  const after = await t.engine.evaluate(() => ({href: location.href, scroll: scrollY}));
  check(after.href === before.href, `a click and keys in the ${kind} embed changed its host's address to ${after.href}`);
  check(after.scroll === before.scroll, `a click and keys in the ${kind} embed scrolled its host from ${before.scroll} to ${after.scroll}`);
  const problems = await t.engine.problems();
  check(problems.length === 0, `the ${kind} embed: the console reported ${problems.join('; ')}`);
  return seen;
}

// A folder served on 127.0.0.1 with a copy of the page (and its error recorder) and host pages.
async function servedFolder(t, name) {
  const folder = fs.mkdtempSync(path.join(t.scratch, `${name}-`));
  withErrorRecorder(t.pageFile, folder);
  const server = await serve(folder);
  return {folder, server, page: server.url('index.html')};
}

// An LMS's page: an API (scorm-again's, or one written into `api`) in the window, and the package's
// page in a frame, as an LMS launches it.
function lmsPage(api, version = SCORM_VERSIONS[0]) {
  return `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>An LMS</title><link rel="icon" href="data:,">${ERROR_RECORDER}
<script src="${version.file}"></script><script>${api}</script></head>
<body style="margin:0"><iframe id="sco" title="The lesson" src="package/index.html" width="980" height="760" style="border:0"></iframe></body></html>`;
}

async function lmsFolder(t) {
  const folder = fs.mkdtempSync(path.join(t.scratch, 'lms-'));
  fs.mkdirSync(path.join(folder, 'package'));
  withErrorRecorder(t.pageFile, path.join(folder, 'package'));
  for (const version of SCORM_VERSIONS) fs.writeFileSync(path.join(folder, version.file), version.runtime);
  return {folder, server: await serve(folder)};
}

export const TEACHER_CHECKS = [
  {
    name: 'the licence: the code MIT, the lesson CC BY 4.0, with the line that credits it at the foot of the page and in the handout',
    async run(t) {
      const page = await t.open();
      const foot = await t.engine.evaluate(() => document.getElementById('licence').textContent);
      check(foot.includes('MIT licence') && foot.includes('CC BY 4.0') && foot.includes('\u201cOrlavane: clipping in homogeneous clip space\u201d by the Orlavane authors'),
            `the page's foot says: ${foot}`);
      check(foot.includes(await t.engine.evaluate(() => location.href.split('#')[0])), 'the credit line does not name where the lesson was found');
      await t.engine.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
      const handout = await t.engine.evaluate(() => document.querySelector('#handout .handout-licence').textContent);
      check(handout.includes('CC BY 4.0') && handout.includes('by the Orlavane authors'), `the handout's licence says: ${handout}`);
      await t.engine.evaluate(() => window.dispatchEvent(new Event('afterprint')));
      await noProblems(page);
    },
  },
  {
    name: 'each kind of embed, in a frame sandboxed to scripts alone, over 127.0.0.1: one thing alone at its moment; the host neither scrolled nor navigated by clicks and keys in it',
    async run(t) {
      const {folder, server} = await servedFolder(t, 'embed');
      try {
        for (const [kind, fragment, expect] of EMBEDS) {
          await checkEmbed(t, kind, fragment, expect, 'index.html', src => {
            fs.writeFileSync(path.join(folder, `host-${kind}.html`), hostPage(src));
            return [`host-${kind}.html`, server.url(`host-${kind}.html`)];
          });
        }
      } finally {
        await server.stop();
      }
    },
  },
  {
    name: 'each kind of embed from disk: the host a file beside the page, in a frame sandboxed to scripts alone',
    async run(t) {
      if (!t.engine.can.fileFrames) throw new Skip('its browser loads no file: page into a frame of another (local file restrictions)');
      const folder = fs.mkdtempSync(path.join(t.scratch, 'disk-'));
      withErrorRecorder(t.pageFile, folder);
      for (const [kind, fragment, expect] of EMBEDS) {
        await checkEmbed(t, kind, fragment, expect, 'index.html', src => {
          const file = path.join(folder, `disk-${kind}.html`);
          fs.writeFileSync(file, hostPage(src));
          return [file, pathToFileURL(file).href];
        });
      }
    },
  },
  {
    name: 'an embedded program\'s keys are its own while it has the focus, and none of the host\'s; in a frame that may reach its host, it leaves the host\'s address alone',
    async run(t) {
      const {folder, server} = await servedFolder(t, 'keys');
      try {
        // Not sandboxed: nothing but the page itself keeps it from its host.
        fs.writeFileSync(path.join(folder, 'host.html'), hostPage('index.html#embed=program', undefined, ''));
        await t.engine.open(server.url('host.html'), {width: 1000, height: 800});
        const address = await t.engine.evaluate(() => location.href);
        await waitUntil(() => inFrame(t.engine, []), 'the embedded program');
        // The host has the focus: space is the host's, not the program's.
        await t.engine.evaluate(() => { document.body.tabIndex = -1; document.body.focus(); });
        await t.engine.key('space');
        await new Promise(resolve => setTimeout(resolve, 300));
        check(!(await inFrame(t.engine, [])).view.clipSpace, 'space pressed in the host switched the embedded program\'s view');
        // Clicked, the program has the focus: space is its.
        const box = await t.engine.evaluate(() => {
          const frame = document.getElementById('embedded');
          scrollTo(0, scrollY + frame.getBoundingClientRect().top - 10);
          const r = frame.getBoundingClientRect();
          return [r.left, r.top];
        });
        const canvas = await t.engine.evaluateInFrame(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left + 20, r.top + 20]; });
        await t.engine.pointer('mouse', [{move: [box[0] + canvas[0], box[1] + canvas[1]]}, {down: 'left'}, {up: 'left'}]);
        await t.engine.key('space');
        await waitUntil(async () => (await inFrame(t.engine, [])).view.clipSpace, 'space in the embedded program to switch its view');
        await t.engine.key('backslash');
        await new Promise(resolve => setTimeout(resolve, 500));
        check(await t.engine.evaluate(() => location.href) === address, 'the embedded page changed its host\'s address');
      } finally {
        await server.stop();
      }
    },
  },
  {
    name: '"Copy embed code" gives an <iframe> with the link and the credit line that, put in a host page, shows the same moment',
    async run(t) {
      const {folder, server, page} = await servedFolder(t, 'copied');
      try {
        await t.open({url: `${page}#frame=19&view=world&pitch=0&yaw=0&pass=left&edge=2`});
        await waitUntil(() => t.engine.evaluate(() => orlavaneDebug.state().edge === 2 && orlavaneDebug.state().frame === 19), 'the moment');
        await t.engine.evaluate(() => document.getElementById('embed-copy').click());
        const written = await waitUntil(() => t.engine.evaluate(() => document.getElementById('embed-code').value), 'the embed code');
        // (Its attributes' ampersands written as HTML writes them.)
        const code = written.replace(/&amp;/g, '&');
        check(/^<iframe src="[^"]*#embed=stepper&frame=19&view=world&pitch=0&yaw=0&pass=left&edge=2" title="Orlavane: one pass of the clipper, edge by edge" width="\d+" height="\d+"/.test(code),
              `the embed code is ${code}`);
        check(code.includes('by the Orlavane authors') && code.includes('CC BY 4.0') && /<a href="[^"]*#frame=19/.test(code), `the embed code has no link and credit: ${code}`);
        fs.writeFileSync(path.join(folder, 'course.html'),
                         `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>A course</title><link rel="icon" href="data:,"></head><body>${code}</body></html>`);
        await t.engine.open(server.url('course.html'), {width: 1000, height: 800});
        const seen = await waitUntil(async () => {
          const s = await inFrame(t.engine, ['#stepper', '#header']);
          return s && s.state.edge === 2 && s.state.frame === 19 ? s : null;
        }, 'the copied embed at its moment');
        check(seen.embed === 'stepper' && seen.shown['#stepper'] && seen.state.pass === 0, 'the copied embed shows another thing');
      } finally {
        await server.stop();
      }
    },
  },
  ...SCORM_VERSIONS.map(version => ({
    name: `in a course's LMS (scorm-again's ${version.name} run-time): incomplete on opening, completed once every chapter is read, the score of the questions, the place kept within 4,096 characters and given back on the next launch`,
    async run(t) {
      const {folder, server} = await lmsFolder(t);
      const lmsRecord = engine => engine.evaluate(version.record);
      try {
        fs.writeFileSync(path.join(folder, 'lms.html'), lmsPage(version.api(null), version));
        await t.engine.open(server.url('lms.html'), {width: 1000, height: 800});
        await waitUntil(() => inFrame(t.engine, []), 'the lesson in the LMS');
        const opened = await lmsRecord(t.engine);
        check(opened.initialized && opened.status === 'incomplete', `on opening the LMS records the status ${opened.status}`);
        // Every chapter read, one after another; a question answered right.
        for (const id of CHAPTER_IDS) {
          await t.engine.evaluateInFrame(c => { location.hash = `chapter=${c}`; }, id);
          await waitUntil(async () => (await inFrame(t.engine, [])).state.chapter === id, `chapter ${id} in the LMS`);
        }
        await t.engine.evaluateInFrame(() => { location.hash = 'chapter=one-edge&question=edge-case.31'; });
        await waitUntil(() => t.engine.evaluateInFrame(() => !!orlavaneDebug.question() && orlavaneDebug.question().frame === orlavaneDebug.state().frame),
                        'the question in the LMS');
        await t.engine.evaluateInFrame(() => {
          document.querySelectorAll('#question-answer input')[orlavaneDebug.questionAnswer().answer].click();
          document.getElementById('question-check').click();
        });
        // Code written in chapter 9 that no suspend data could hold: left out, the place kept.
        await t.engine.evaluateInFrame(() => { location.hash = 'chapter=write'; });
        await waitUntil(() => t.engine.evaluateInFrame(() => orlavaneDebug.code() !== null), 'the editor in the LMS');
        await t.engine.evaluateInFrame(() => {
          let seed = 7, words = '';
          for (let i = 0; i < 15000; ++i) words += String.fromCharCode(33 + ((seed = (seed * 1103515245 + 12345) % 2147483648) % 90));
          orlavaneDebug.setCode(`// ${words}\n`);
          location.hash = 'chapter=behind';
        });
        const record = await waitUntil(async () => {
          const r = await lmsRecord(t.engine);
          return r.status === 'completed' && r.suspend.includes('behind') ? r : null;
        }, 'the LMS to record the status, the score and the place');
        check(Number(record.score) > 0, `the LMS records the score ${record.score} after a right answer`);
        check(record.suspend.length > 0 && record.suspend.length <= 4096, `the suspend data is ${record.suspend.length} characters`);
        // The next launch, from what the LMS recorded: the place given back.
        fs.writeFileSync(path.join(folder, 'again.html'),
                         lmsPage(version.api(record), version));
        await t.engine.open(server.url('again.html'), {width: 1000, height: 800});
        await waitUntil(async () => {
          const s = await inFrame(t.engine, []);
          return s && s.state.chapter === 'behind' ? s : null;
        }, 'the next launch to be back in the chapter read last');
        const again = await lmsRecord(t.engine);
        check(again.status === 'completed', `a completed lesson opened again is recorded as ${again.status}`);
        const right = await t.engine.evaluateInFrame(() => orlavaneDebug.practiceOrder());
        check(right[right.length - 1] === 'edge-case' || right.indexOf('edge-case') > 0, `what was answered is not given back: ${right}`);
      } finally {
        await server.stop();
      }
    },
  })),
  {
    name: 'an LMS whose API refuses every call, or throws, or is slow: the page still teaches, and says so in one line on the console',
    async run(t) {
      const {folder, server} = await lmsFolder(t);
      const APIS = [
        ['refuses', `window.API = {}; for (const name of ['LMSInitialize', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSFinish', 'LMSGetLastError',
          'LMSGetErrorString', 'LMSGetDiagnostic']) window.API[name] = () => 'false';`],
        ['throws', `window.API = new Proxy({}, {get: () => () => { throw new Error('the LMS is down'); }});`],
        ['is slow', `window.API = new Scorm12API({logLevel: 5});
          for (const name of ['LMSInitialize', 'LMSGetValue', 'LMSSetValue', 'LMSCommit']) {
            const call = window.API[name].bind(window.API);
            window.API[name] = (...args) => { const until = Date.now() + 150; while (Date.now() < until); return call(...args); };
          }`],
      ];
      try {
        for (const [name, api] of APIS) {
          fs.writeFileSync(path.join(folder, `lms-${name.replace(' ', '-')}.html`), lmsPage(api));
          await t.engine.open(server.url(`lms-${name.replace(' ', '-')}.html`), {width: 1000, height: 800});
          await waitUntil(() => inFrame(t.engine, []), `the lesson with an API that ${name}`);
          await t.engine.evaluateInFrame(() => { location.hash = 'chapter=one-edge'; });
          await waitUntil(async () => {
            const s = await inFrame(t.engine, ['#chapter-text']);
            return s && s.state.chapter === 'one-edge' && s.shown['#chapter-text'];
          }, `the chapter with an API that ${name}`);
          const frames = (await inFrame(t.engine, [])).state.frame;
          check(frames >= 0, 'the page does not run');
          const warnings = (await t.engine.warnings()).filter(w => w.includes('LMS'));
          if (name === 'is slow') check(warnings.length === 0, `a slow API was said to refuse: ${warnings.join(' | ')}`);
          else check(warnings.length === 1, `an API that ${name}: the console says ${warnings.length} lines: ${warnings.join(' | ')}`);
          const problems = (await t.engine.problems()).filter(p => !p.includes('the LMS is down'));
          check(problems.length === 0, `an API that ${name}: the console reported ${problems.join('; ')}`);
          step(`an API that ${name}: the page teaches on`);
        }
      } finally {
        await server.stop();
      }
    },
  },
];
