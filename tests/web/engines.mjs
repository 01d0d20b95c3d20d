// The three browser engines behind one small interface, through the web's standard automation
// protocols and well-kept clients that use the browsers Debian installs (none downloads a browser or
// a driver of its own):
//   chromium  Debian's chromium, headless, through the DevTools protocol (puppeteer-core);
//   firefox   Debian's firefox-esr on the display in DISPLAY, through WebDriver BiDi, which it has
//             built in (puppeteer-core);
//   webkit    WebKitGTK's MiniBrowser on the display in DISPLAY, through W3C WebDriver and
//             WebKitWebDriver (selenium-webdriver).
//
// An engine opens one page at a time and drives it as a person would: keys, a mouse's buttons, a
// finger, a pen, screenshots. Positions are CSS pixels of the page's viewport. What an engine
// cannot do is in its `can` table, and a check that needs it says so instead of failing:
//   touch      touch input that the page sees as touch (WebKitWebDriver sends it as a mouse's)
//   pen        pen input (Firefox's BiDi: "Unimplemented pointerMove for pointerType pen")
//   outside    a pointer moved outside the viewport (WebDriver's actions refuse it)
//   buttons    a right or middle button's release (WebKitWebDriver sends it as the left button's
//              and leaves the button held, which upsets every later action of the session)
//   scale      a device pixel ratio other than the screen's
//   narrow     a viewport narrower than 447 CSS px (MiniBrowser's window is no narrower)
//   console    the browser's own console and errors; where false, a script put at the top of a
//              copy of the page records errors, unhandled rejections and console.error
//   fileFrames a page from disk in a frame of another page from disk (WebKit's local file
//              restrictions keep a file: page from loading one into a frame)
//
// Each waits for its browser with a deadline; close() ends the browser and its driver.

import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL, fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';
import {Builder, Key} from 'selenium-webdriver';
import input from 'selenium-webdriver/lib/input.js';

import {Image} from './image.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const CHROMIUM_FLAGS = [
  '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-extensions', '--disable-quic', '--mute-audio', '--hide-scrollbars',
];
const FIREFOX_PREFS = {
  'webgl.force-enabled': true,  // Xvfb's GLX is Mesa's software renderer, which Firefox would refuse
  'full-screen-api.transition-duration.enter': '0 0',
  'full-screen-api.transition-duration.leave': '0 0',
  'full-screen-api.warning.timeout': 0,
  'browser.tabs.warnOnClose': false,
};
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Keys by name, as each protocol spells them.
const KEYS = {
  space: {puppeteer: ' ', webdriver: ' '},
  backslash: {puppeteer: '\\', webdriver: '\\'},
  Escape: {puppeteer: 'Escape', webdriver: Key.ESCAPE},
  Enter: {puppeteer: 'Enter', webdriver: Key.ENTER},
  Tab: {puppeteer: 'Tab', webdriver: Key.TAB},
  ArrowLeft: {puppeteer: 'ArrowLeft', webdriver: Key.ARROW_LEFT},
  ArrowRight: {puppeteer: 'ArrowRight', webdriver: Key.ARROW_RIGHT},
  ArrowUp: {puppeteer: 'ArrowUp', webdriver: Key.ARROW_UP},
  ArrowDown: {puppeteer: 'ArrowDown', webdriver: Key.ARROW_DOWN},
  Home: {puppeteer: 'Home', webdriver: Key.HOME},
  Backspace: {puppeteer: 'Backspace', webdriver: Key.BACK_SPACE},
  End: {puppeteer: 'End', webdriver: Key.END},
};
for (const c of 'aZqQ1/') KEYS[c] = {puppeteer: c, webdriver: c};

function which(names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) {
      // not this one: the next name
    }
  }
  throw new Error(`none of ${names.join(', ')} is installed (tools/install-packages.sh web installs them)`);
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Records what the page reports, for an engine without a console of its own. It runs before the
// page's own scripts.
export const ERROR_RECORDER = `<script>
(function() {
  var found = window.__orlavaneProblems = [];
  window.addEventListener('error', function(e) {
    found.push('error: ' + (e.message || (e.target && (e.target.src || e.target.href)) || 'a resource failed'));
  }, true);
  window.addEventListener('unhandledrejection', function(e) { found.push('unhandled rejection: ' + e.reason); });
  // The last few presses and clicks, to say where a click went when one seems lost.
  var presses = window.__orlavanePresses = [];
  ['pointerdown', 'pointerup', 'click'].forEach(function(type) {
    window.addEventListener(type, function(e) {
      var t = e.target;
      presses.push(type + ' ' + (t && (t.id || t.tagName)) + ' at ' + Math.round(e.clientX) + ',' + Math.round(e.clientY) +
                   ' scrolled ' + Math.round(scrollY));
      if (presses.length > 6) presses.shift();
    }, true);
  });
  var warned = window.__orlavaneWarnings = [];
  ['error', 'assert', 'warn'].forEach(function(kind) {
    var original = console[kind];
    console[kind] = function() {
      if (kind == 'warn') warned.push(Array.prototype.slice.call(arguments).join(' '));
      else if (kind == 'error' || !arguments[0]) found.push('console.' + kind + ': ' + Array.prototype.slice.call(arguments).join(' '));
      return original.apply(console, arguments);
    };
  });
})();
</script>`;

// A copy of an HTML file with the recorder at the top of its head, in a folder of its own.
export function withErrorRecorder(file, folder) {
  const html = fs.readFileSync(file, 'utf8').replace(/<head>/i, '<head>' + ERROR_RECORDER);
  const copy = path.join(folder, path.basename(file));
  fs.writeFileSync(copy, html);
  return copy;
}

// Takes the focus away from the page with `away` until the page has seen it go (a window that
// opens on a display without a window manager does not always take the focus at once).
async function loseFocusFor(engine, away) {
  await engine.evaluate(() => {
    window.__orlavaneBlurred = false;
    window.addEventListener('blur', () => { window.__orlavaneBlurred = true; }, {once: true});
  });
  for (let tries = 0; tries < 10; ++tries) {
    await away();
    if (await engine.evaluate(() => window.__orlavaneBlurred)) return;
  }
  throw new Error('the page never lost the focus');
}

class PuppeteerEngine {
  constructor(name, browser, can) {
    this.name = name;
    this.browser = browser;
    this.can = can;
    this.locale = null;
    // The browser's languages, for the pages opened after: Chromium's DevTools protocol can set
    // them (navigator.languages); Firefox's BiDi cannot.
    if (name === 'chromium') this.setLocale = async locale => { this.locale = locale; };
    this.page = null;
    this.found = [];
    this.warned = [];
    this.fingers = [];
  }

  async open(url, {width = 900, height = 480, scale = 1, mobile = false} = {}) {
    if (this.page) await this.page.close().catch(() => {});
    this.found = [];
    this.warned = [];
    const page = this.page = await this.browser.newPage();
    page.on('console', m => {
      if (m.type() === 'error' || m.type() === 'assert') this.found.push(`console.${m.type()}: ${m.text()}`);
      if (m.type() === 'warn' || m.type() === 'warning') this.warned.push(m.text());
    });
    page.on('pageerror', e => this.found.push('exception: ' + (e.message || e)));
    page.on('requestfailed', r => this.found.push('load failed: ' + r.url().slice(0, 100)));
    await page.setViewport({width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: mobile});
    if (this.locale) {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setUserAgentOverride', {userAgent: await this.browser.userAgent(), acceptLanguage: this.locale});
    }
    await page.bringToFront();
    await page.goto(url, {waitUntil: 'load'});
  }

  async evaluate(body, ...args) {
    return this.page.evaluate(body, ...args);
  }

  // In the page's first frame (an <iframe>), whatever its origin.
  async evaluateInFrame(body, ...args) {
    const frame = this.page.mainFrame().childFrames()[0];
    if (!frame) throw new Error('the page has no frame');
    return frame.evaluate(body, ...args);
  }

  async warnings() {
    return this.warned.slice();
  }

  // A key, with Shift held when shift is true.
  async key(name, {shift = false} = {}) {
    if (shift) await this.page.keyboard.down('Shift');
    await this.page.keyboard.press(KEYS[name].puppeteer);
    if (shift) await this.page.keyboard.up('Shift');
  }

  // Types words into the focused element, key by key.
  async type(words) {
    await this.page.keyboard.type(words);
  }

  // Steps: {move: [x, y]}, {down: button}, {up: button}; kind 'mouse', 'touch' or 'pen'.
  async pointer(kind, steps) {
    if (kind === 'pen') return this.pen(steps);
    let at = [0, 0], finger = null;
    for (const s of steps) {
      if (s.move) {
        at = s.move;
        if (kind === 'mouse') await this.page.mouse.move(at[0], at[1]);
        else if (finger) await finger.move(at[0], at[1]);
      } else if (s.down !== undefined) {
        if (kind === 'mouse') await this.page.mouse.down({button: s.down});
        else finger = await this.page.touchscreen.touchStart(at[0], at[1]);
      } else if (s.up !== undefined) {
        if (kind === 'mouse') await this.page.mouse.up({button: s.up});
        else if (finger) {
          await finger.end();
          finger = null;
        }
      }
    }
  }

  async pen(steps) {
    const cdp = await this.page.createCDPSession();
    let at = [0, 0], buttons = 0;
    for (const s of steps) {
      const type = s.move ? 'mouseMoved' : s.down !== undefined ? 'mousePressed' : 'mouseReleased';
      if (s.move) at = s.move;
      if (s.down !== undefined) buttons = 1;
      if (s.up !== undefined) buttons = 0;
      await cdp.send('Input.dispatchMouseEvent', {
        type, x: at[0], y: at[1], button: s.move ? (buttons ? 'left' : 'none') : 'left', buttons,
        clickCount: s.move ? 0 : 1, pointerType: 'pen',
      });
    }
    await cdp.detach();
  }

  // Puts a finger, or a mouse's left button, down at `at` and holds it: the handle moves it and
  // lifts it.
  async hold(kind, at) {
    if (kind === 'touch') {
      const finger = await this.page.touchscreen.touchStart(at[0], at[1]);
      return {move: p => finger.move(p[0], p[1]), release: () => finger.end()};
    }
    await this.page.mouse.move(at[0], at[1]);
    await this.page.mouse.down({button: 'left'});
    return {move: p => this.page.mouse.move(p[0], p[1]), release: () => this.page.mouse.up({button: 'left'})};
  }

  // Two fingers: the first is put down at a, the second at b; then each step moves one of them
  // ({finger: 0 or 1, move: [x, y]}); then both are lifted, the second first.
  async twoFingers(a, b, steps) {
    const first = await this.page.touchscreen.touchStart(a[0], a[1]);
    const second = await this.page.touchscreen.touchStart(b[0], b[1]);
    for (const s of steps) await (s.finger ? second : first).move(s.move[0], s.move[1]);
    await second.end();
    await first.end();
  }

  // The box is taken to whole CSS pixels, where the page's layout puts an element's pixels.
  async screenshot([x, y, width, height]) {
    const clip = {x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height)};
    const png = await this.page.screenshot({type: 'png', clip, captureBeyondViewport: false});
    return Image.fromPng(Buffer.from(png));
  }

  async problems() {
    return this.found.slice();
  }

  // The window loses the focus for real: another page comes to the front, and then this one again.
  async loseFocus() {
    await loseFocusFor(this, async () => {
      const other = await this.browser.newPage();
      await other.bringToFront();
      await sleep(300);
      await other.close();
      await this.page.bringToFront();
    });
  }

  async close() {
    await this.browser.close().catch(() => {});
  }
}

class WebDriverEngine {
  constructor(driver, process, folder) {
    this.name = 'webkit';
    this.driver = driver;
    this.process = process;
    this.folder = folder;
    this.can = {touch: false, pen: true, outside: false, buttons: false, scale: false, narrow: false, console: false, fileFrames: false};
    this.chrome = null;
  }

  // A file: URL is opened as a copy with the error recorder in it; a page from a server is
  // expected to have it already (tests serve a recorded copy).
  async open(url, {width = 900, height = 480} = {}) {
    if (url.startsWith('file:')) {
      const [address, fragment] = url.split('#');
      const file = fileURLToPath(address);
      const copy = path.dirname(file) === this.folder ? file : withErrorRecorder(file, this.folder);
      url = pathToFileURL(copy).href + (fragment !== undefined ? '#' + fragment : '');
    }
    if (!this.chrome) {
      await this.driver.manage().window().setRect({width: 1000, height: 800});
      await this.driver.get('about:blank');
      const inner = await this.driver.executeScript('return [innerWidth, innerHeight]');
      this.chrome = [1000 - inner[0], 800 - inner[1]];
    }
    await this.driver.manage().window().setRect({width: width + this.chrome[0], height: height + this.chrome[1]});
    // A fresh page every time: from the same address with another fragment, the browser would
    // only move within the page it has.
    await this.driver.get('about:blank');
    await this.driver.get(url);
  }

  async evaluate(body, ...args) {
    const source = typeof body === 'function' ? `(${body})` : `(() => (${body}))`;
    const result = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => ${source}(...Array.prototype.slice.call(arguments, 0, -1)))
         .then(value => done({value: value === undefined ? null : value}), e => done({error: String(e && e.stack || e)}));`,
      ...args);
    if (result && result.error) throw new Error(result.error);
    return result ? result.value : undefined;
  }

  async key(name, {shift = false} = {}) {
    const key = KEYS[name].webdriver;
    let actions = this.driver.actions({async: true});
    if (shift) actions = actions.keyDown(Key.SHIFT);
    actions = actions.keyDown(key).keyUp(key);
    if (shift) actions = actions.keyUp(Key.SHIFT);
    await actions.perform();
  }

  async type(words) {
    await this.driver.actions({async: true}).sendKeys(words).perform();
  }

  async pointer(kind, steps) {
    const {Pointer, Button} = input;
    const buttons = {left: Button.LEFT, middle: Button.MIDDLE, right: Button.RIGHT};
    const device = new Pointer(kind === 'mouse' ? 'default mouse' : kind, kind === 'pen' ? Pointer.Type.PEN :
                               kind === 'touch' ? Pointer.Type.TOUCH : Pointer.Type.MOUSE);
    const actions = steps.map(s => s.move ? device.move({x: Math.round(s.move[0]), y: Math.round(s.move[1])}) :
                                   s.down !== undefined ? device.press(buttons[s.down]) : device.release(buttons[s.up]));
    await this.driver.actions({async: true}).insert(device, ...actions).perform();
  }

  async hold(kind, at) {
    if (kind !== 'mouse') throw new Error(`WebKitWebDriver cannot hold a ${kind}`);
    await this.pointer('mouse', [{move: at}, {down: 'left'}]);
    return {move: p => this.pointer('mouse', [{move: p}]), release: () => this.pointer('mouse', [{up: 'left'}])};
  }

  async twoFingers() {
    throw new Error('WebKitWebDriver has no touch');
  }

  async screenshot([x, y, width, height]) {
    const whole = Image.fromPng(Buffer.from(await this.driver.takeScreenshot(), 'base64'));
    return whole.crop(Math.round(x), Math.round(y), Math.round(width), Math.round(height));
  }

  async problems() {
    return (await this.evaluate(() => window.__orlavaneProblems || ['the error recorder is missing'])).slice();
  }

  // In the page's first frame (an <iframe>), whatever its origin.
  async evaluateInFrame(body, ...args) {
    await this.driver.switchTo().frame(0);
    try {
      return await this.evaluate(body, ...args);
    } finally {
      await this.driver.switchTo().defaultContent();
    }
  }

  // What the page in the first frame said as warnings (a frame's copy of the page records them).
  async warnings() {
    return this.evaluateInFrame(() => window.__orlavaneWarnings || ['the warning recorder is missing']);
  }

  // Another window opens and takes the focus, which can take a while on a busy display without a
  // window manager; it closes once the page has seen the focus go.
  async loseFocus() {
    const first = await this.driver.getWindowHandle();
    await this.evaluate(() => {
      window.__orlavaneBlurred = false;
      window.addEventListener('blur', () => { window.__orlavaneBlurred = true; }, {once: true});
    });
    await this.driver.switchTo().newWindow('window');
    const other = await this.driver.getWindowHandle();
    const deadline = Date.now() + 30000;
    let blurred = false;
    while (!blurred && Date.now() < deadline) {
      await sleep(200);
      await this.driver.switchTo().window(first);
      blurred = await this.evaluate(() => window.__orlavaneBlurred);
      if (!blurred) await this.driver.switchTo().window(other);
    }
    await this.driver.switchTo().window(other);
    await this.driver.close();
    await this.driver.switchTo().window(first);
    if (!blurred) throw new Error('the page never lost the focus');
  }

  async close() {
    await this.driver.quit().catch(() => {});
    this.process.kill();
    fs.rmSync(this.folder, {recursive: true, force: true});
  }
}

async function waitForPort(port, deadline) {
  while (Date.now() < deadline) {
    const open = await new Promise(resolve => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await sleep(50);
  }
  throw new Error(`WebKitWebDriver did not listen on port ${port}`);
}

// Starts an engine. withoutWebgl asks for a browser that gives pages no WebGL.
export async function launch(name, {withoutWebgl = false} = {}) {
  if (name === 'chromium') {
    const browser = await puppeteer.launch({
      executablePath: which(['chromium', 'chromium-browser']), headless: true, pipe: true, protocolTimeout: 60000,
      args: [...CHROMIUM_FLAGS, ...(withoutWebgl ? ['--disable-webgl'] : [])],
    });
    return new PuppeteerEngine(name, browser, {touch: true, pen: true, outside: true, buttons: true, scale: true, narrow: true, console: true,
                                               fileFrames: true});
  }
  if (name === 'firefox') {
    if (!process.env.DISPLAY) throw new Error('Firefox needs a display: run under tools/with-xvfb.sh');
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: which(['firefox-esr', 'firefox']), headless: false, protocolTimeout: 60000,
      extraPrefsFirefox: {...FIREFOX_PREFS, ...(withoutWebgl ? {'webgl.disabled': true} : {})},
      args: ['--width=1000', '--height=800'],
    });
    return new PuppeteerEngine(name, browser, {touch: true, pen: false, outside: false, buttons: true, scale: true, narrow: true, console: true,
                                               fileFrames: true});
  }
  if (name === 'webkit') {
    if (!process.env.DISPLAY) throw new Error('WebKit needs a display: run under tools/with-xvfb.sh');
    const port = await freePort();
    const driverProcess = spawn(which(['WebKitWebDriver']), [`--port=${port}`], {stdio: 'ignore'});
    await waitForPort(port, Date.now() + 20000);
    const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation', ...(withoutWebgl ? ['--enable-webgl=false'] : [])]},
    }).build();
    await driver.manage().setTimeouts({script: 60000, pageLoad: 60000});
    return new WebDriverEngine(driver, driverProcess, fs.mkdtempSync(path.join(os.tmpdir(), 'orlavane-webkit-')));
  }
  throw new Error(`no engine called ${name}: ${ENGINES.join(', ')}`);
}
