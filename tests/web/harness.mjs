// What the page's checks share: the program's page in an engine (engines.mjs), with the canvas as
// the window, and the steps a check is made of. Every wait is for a condition, with a deadline
// long enough for a machine many times slower than this one; none counts on a frame rate.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import {BLUE, GREEN, RED} from './image.mjs';

export const WAIT_SECONDS = 60;
// Small enough that the page scrolls, so that a space that scrolled it would show; the canvas is
// given the native window's 256 x 256 pixels, as a window manager would.
export const VIEW = {width: 900, height: 480};

export class Failure extends Error {}

// A check that an engine cannot take: said, not failed.
export class Skip extends Error {}

export function check(condition, message) {
  if (!condition) throw new Failure(message);
}

export function step(text) {
  console.log('   - ' + text);
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// what: words for what is waited for, or a function that says it when the wait fails (with what
// the page shows then).
export async function waitUntil(condition, what, seconds = WAIT_SECONDS) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = await condition();
    if (result) return result;
    if (Date.now() > deadline) throw new Failure(`waited ${seconds} s for ${typeof what === 'function' ? await what() : what}`);
    await sleep(50);
  }
}

export function hasAllColours(image) {
  return [RED, GREEN, BLUE].every(c => image.count(c) > 20);
}

export class Page {
  constructor(engine) {
    this.engine = engine;
    this.box = null;
  }

  // Opens the page and waits until the program has drawn a frame. size, when given, is the
  // canvas's size in CSS pixels, set as a window manager sets a window's.
  static async open(engine, url, {width = VIEW.width, height = VIEW.height, scale = 1, mobile = false,
                                  size = [256, 256]} = {}) {
    const page = new Page(engine);
    await engine.open(url, {width, height, scale, mobile});
    await waitUntil(() => engine.evaluate(() => !!(window.orlavaneDebug && orlavaneDebug.framesShown() > 0)),
                    'the program to draw its first frame');
    if (size) await page.resize(size[0], size[1]);
    await page.measure();
    return page;
  }

  // The canvas's box, with the page scrolled back to its top (a click or a focus lower down may
  // have scrolled it), where the canvas is wholly in view in every layout the checks use; so the
  // box is the same in the viewport and in the document, whichever a screenshot takes.
  async measure() {
    this.box = await this.engine.evaluate(() => {
      scrollTo(0, 0);
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    return this.box;
  }

  // Gives the canvas this size in CSS pixels (and the part of the page that holds it, its width)
  // and waits until the program has been told the new size in window pixels (its reshape callback)
  // and has drawn a frame at it.
  async resize(width, height) {
    await this.engine.evaluate((w, h) => {
      const canvas = document.getElementById('canvas'), stage = document.getElementById('stage');
      stage.style.width = w + 'px';
      stage.style.maxWidth = 'none';
      canvas.style.width = w + 'px';
      canvas.style.height = h + 'px';
      canvas.style.aspectRatio = 'auto';
    }, width, height);
    await waitUntil(() => this.engine.evaluate((w, h) => {
      const canvas = document.getElementById('canvas'), ratio = window.devicePixelRatio;
      return canvas.width === Math.round(w * ratio) && canvas.height === Math.round(h * ratio);
    }, width, height), `the window to become ${width} x ${height}`);
    await this.frames(1);
    await this.measure();
  }

  // Waits until the program has drawn n more frames.
  async frames(n) {
    const start = await this.framesShown();
    await this.whileFramesCome(async shown => shown >= start + n, `${n} more frames`);
  }

  // Waits until condition(framesShown) holds, however slowly frames come: it fails only when no
  // frame has been drawn for WAIT_SECONDS.
  async whileFramesCome(condition, what) {
    let last = -1, deadline = 0;
    for (;;) {
      const shown = await this.framesShown();
      const result = await condition(shown);
      if (result) return result;
      if (shown !== last) {
        last = shown;
        deadline = Date.now() + WAIT_SECONDS * 1000;
      } else if (Date.now() > deadline) {
        throw new Failure(`waited for ${what}, but no frame came for ${WAIT_SECONDS} s`);
      }
      await sleep(50);
    }
  }

  framesShown() { return this.engine.evaluate(() => orlavaneDebug.framesShown()); }
  frame() { return this.engine.evaluate(() => orlavaneDebug.frame()); }
  status() { return this.engine.evaluate(() => document.getElementById('status').textContent); }

  view() { return this.engine.evaluate(() => orlavaneDebug.view()); }

  async shot() { return this.engine.screenshot(await this.measure()); }

  key(name, options) { return this.engine.key(name, options); }

  async centre() {
    const box = await this.measure();
    return [box[0] + box[2] / 2, box[1] + box[3] / 2];
  }

  // A drag from the canvas's centre by (dx, dy) CSS pixels in `steps` moves, with a mouse's
  // button, a finger or a pen.
  async drag(kind, button, dx, dy, steps = 4) {
    const [x, y] = await this.centre();
    const moves = [];
    for (let i = 1; i <= steps; ++i) moves.push({move: [x + dx * i / steps, y + dy * i / steps]});
    await this.engine.pointer(kind, [{move: [x, y]}, {down: button}, ...moves, {up: button}]);
  }

  async waitForPicture(test, what) {
    return waitUntil(async () => {
      const image = await this.shot();
      return test(image) ? image : null;
    }, what);
  }

  changesFrom(before, what) { return this.waitForPicture(image => !image.equals(before), what); }

  // Waits until two screenshots a moment apart are identical; returns the last. The first is
  // taken after a frame drawn since the call (unless the program has ended): a change just made,
  // a frame gone to, say, is on the canvas only from the next frame, and a slow browser can go
  // longer than the moment without one.
  async still() {
    if (await this.engine.evaluate(() => !!window.orlavaneDebug && !orlavaneDebug.state().ended)) await this.frames(1);
    let last = await this.shot();
    return waitUntil(async () => {
      await sleep(200);
      const now = await this.shot();
      const same = now.equals(last);
      last = now;
      return same ? now : null;
    }, 'the picture to stand still');
  }

  // Pauses the program (with its key) if it runs.
  async pause() {
    if ((await this.view()).animating) await this.key('backslash');
    await waitUntil(async () => !(await this.view()).animating, 'the program to pause');
  }

  // Pauses and puts the scene at frame n through the lesson's replay, and waits for a frame drawn
  // there.
  async goTo(n) {
    await this.pause();
    check(await this.engine.evaluate(f => orlavaneDebug.goToFrame(f), n), `frame ${n} could not be gone to`);
    await this.frames(1);
    return this.still();
  }

  // The live run, left to reach frame n by itself and paused exactly there.
  async runTo(n) {
    check((await this.frame()) < n, `the program is already past frame ${n}`);
    await this.engine.evaluate(f => orlavaneDebug.pauseAt(f), n);
    await this.whileFramesCome(async () => (await this.frame()) === n && !(await this.view()).animating,
                               `the running program to pause itself at frame ${n}`);
    return this.still();
  }

  // Centre of an element of the page, in CSS pixels of the viewport, scrolled into view.
  async centreOf(selector) {
    return this.engine.evaluate(s => {
      const element = document.querySelector(s);
      element.scrollIntoView({block: 'nearest', inline: 'nearest'});
      const r = element.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    }, selector);
  }

  // A click on an element's centre, once the element is what is under that point: the page may
  // still be moving things (a figure drawn for the first time changes the height of its caption).
  // A driver now and then drops a press it was given (seen once in WebKit's): when the page has
  // seen no click at all on an enabled element, it is pressed once more, and the run says so. A
  // click the page saw and did nothing with is for the check to find.
  async click(selector) {
    for (let pressed = 0; ; ++pressed) {
      const [x, y, disabled] = await waitUntil(() => this.engine.evaluate(s => {
        const element = document.querySelector(s);
        element.scrollIntoView({block: 'nearest', inline: 'nearest'});
        const r = element.getBoundingClientRect(), at = [r.left + r.width / 2, r.top + r.height / 2];
        const under = document.elementFromPoint(at[0], at[1]);
        if (!under || !element.contains(under)) return null;
        window.__orlavaneClickSeen = false;
        const seen = e => { if (element.contains(e.target)) window.__orlavaneClickSeen = true; };
        window.addEventListener('click', seen, {capture: true});
        window.__orlavaneStopSeeing = () => window.removeEventListener('click', seen, {capture: true});
        return [...at, !!element.disabled];
      }, selector), `${selector} to be where it can be clicked`);
      await this.engine.pointer('mouse', [{move: [x, y]}, {down: 'left'}, {up: 'left'}]);
      // A page left behind for another (a link followed) saw its click.
      const seen = disabled || await waitUntil(() => this.engine.evaluate(() => window.__orlavaneClickSeen !== false),
                                               `a click on ${selector}`).then(() => true, () => false);
      await this.engine.evaluate(() => window.__orlavaneStopSeeing && window.__orlavaneStopSeeing());
      if (seen) return;
      check(pressed < 2, `the page saw none of three clicks on ${selector}`);
      step(`the driver's click on ${selector} never reached the page: pressed again`);
    }
  }

  async problems() { return this.engine.problems(); }
}

// A static server for a folder on 127.0.0.1; stop() ends it.
export function serve(folder) {
  const server = http.createServer((request, response) => {
    const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': file.endsWith('.html') ? 'text/html; charset=utf-8' : 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: name => `http://127.0.0.1:${server.address().port}/${name}`,
    stop: () => new Promise(done => server.close(done)),
  })));
}
