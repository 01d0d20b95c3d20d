// What the page's checks share: floats as their bits, the clipper's planes, the page's language
// switched, and the console looked at.

import {check, waitUntil} from '../harness.mjs';

// The clipper's six planes in the order of its passes: each one's name, the coordinate it tests
// against w, and its side (-1 where the outside is -w > a, 1 where it is a > w).
export const PLANES = ['left', 'right', 'bottom', 'top', 'near', 'far'];
export const AXES = ['x', 'x', 'y', 'y', 'z', 'z'];
export const SIGNS = [-1, 1, -1, 1, -1, 1];
// The panel's diagrams: the polygon entering the clipper, then one per pass.
export const STAGES = ['input', ...PLANES];

const bits = new DataView(new ArrayBuffer(4));

/** A float's bits, in 8 hexadecimal digits (as the page's cells keep them). */
export function floatBits(value) {
  bits.setFloat32(0, value);
  return bits.getUint32(0).toString(16).padStart(8, '0');
}

/** The float of bits given as a number or as hexadecimal digits. */
export function fromBits(given) {
  bits.setUint32(0, typeof given === 'string' ? parseInt(given, 16) : given);
  return bits.getFloat32(0);
}

/**
 * Vertices as one string of their floats' bits, to compare to the bit: each vertex an array
 * [x, y, z, w] or a record {x, y, z, w}.
 */
export function bitsOf(vertices) {
  return vertices.map(v => (Array.isArray(v) ? v : [v.x, v.y, v.z, v.w]).map(floatBits).join(',')).join(';');
}

/** Switches the page's language with its own switch, as a reader does, and waits for it. */
export async function setLanguage(engine, code) {
  await engine.evaluate(c => {
    const choice = document.getElementById('language');
    choice.value = c;
    choice.dispatchEvent(new Event('change', {bubbles: true}));
  }, code);
  await waitUntil(() => engine.evaluate(c => document.documentElement.lang === c, code), `the page to speak ${code}`);
}

/** Runs body with the page in a language, and switches back to English after, whatever happens. */
export async function inLanguage(engine, code, body) {
  await setLanguage(engine, code);
  try {
    return await body();
  } finally {
    await setLanguage(engine, 'en');
  }
}

/** Fails when the page reported an error, an unhandled rejection or console.error. */
export async function noProblems(page, where = '') {
  const problems = await page.problems();
  check(problems.length === 0, `${where ? where + ': ' : ''}the console reported: ${problems.join('; ')}`);
}

// Where a check looks at the page: the page itself, or the page in the frame of a host page that
// an engine shows when its window cannot be as narrow as the check needs. The page forbids eval
// (its Content-Security-Policy), so the frame's view compiles each function in the host page and
// runs it with the frame's window, document, location, classes and the page's debug handle as its
// globals.
export function pageView(engine) {
  return {evaluate: (body, ...args) => engine.evaluate(body, ...args)};
}

export function frameView(engine) {
  return {
    evaluate: (body, ...args) => engine.evaluate((source, given) => {
      const w = document.querySelector('iframe').contentWindow;
      const names = ['window', 'document', 'location', 'orlavaneDebug', 'axe', 'Event', 'localStorage', 'getComputedStyle', 'scrollTo',
                     'innerWidth', 'innerHeight', 'devicePixelRatio'];
      const values = names.map(name => (typeof w[name] === 'function' && /^[a-z]/.test(name) ? w[name].bind(w) : w[name]));
      values[0] = w;
      return new Function(...names, `return (${source}).apply(this, arguments[arguments.length - 1]);`)
        .call(w, ...values, given);
    }, body.toString(), args),
  };
}

// Runs a script's source in the page (or the frame) as the page's own inline scripts run: the
// page allows those, and no eval.
export async function runScript(view, source, global) {
  await view.evaluate((text, name) => {
    if (window[name]) return;
    const script = document.createElement('script');
    script.textContent = text;
    document.head.appendChild(script);
  }, source, global);
}
