// Running the code a learner wrote: only in a Web Worker of its own, started for the run and ended
// when it answers or when its time is up, under the page's Content-Security-Policy (which a worker
// made from a blob: inherits: no connection, no eval). Nothing the learner's code does reaches the
// page but the one message it answers with, and the page checks that message before it uses it.
//
// Conventions
//   - The worker's script is a small harness, then the learner's code. The harness calls the
//     learner's clipToPlane on each case, a copy of its polygon each time, and answers with what
//     each call returned (for a case of plane -1, the six passes in turn, each on what the one
//     before returned: the polygon and what each pass returned); a thrown error is answered with
//     its message and the line of the learner's code it came from.
//   - A run that has not answered within its time limit is stopped.

/** @typedef {import('./grader.js').ClipVertex} ClipVertex */

export const TIME_LIMIT = 2000;

// The harness: its own lines come first, so that a line of the worker's script less HARNESS_LINES
// is a line of the learner's code. A function the learner declares is the worker's global.
const HARNESS = `"use strict";
const orlavaneProblems = [];
self.addEventListener('unhandledrejection', e => { orlavaneProblems.push(String(e.reason && e.reason.message || e.reason)); });
self.addEventListener('securitypolicyviolation', e => { orlavaneProblems.push('blocked: ' + e.violatedDirective + ' ' + e.blockedURI); });
postMessage({kind: 'ready'});
self.onmessage = async event => {
  const clip = typeof clipToPlane === 'function' ? clipToPlane : null;
  if (typeof clip !== 'function') { postMessage({kind: 'missing'}); return; }
  const results = [];
  const checked = out => (Array.isArray(out) && out.length > 1000 ? {tooMany: out.length} : out);
  for (const c of event.data) {
    try {
      if (c.plane === -1) {
        // The six passes in turn, each on what the one before returned.
        const stages = [c.polygon];
        let polygon = c.polygon;
        for (let plane = 0; plane < 6 && Array.isArray(polygon) && polygon.length <= 1000; ++plane) {
          polygon = clip(JSON.parse(JSON.stringify(polygon)), plane);
          stages.push(checked(polygon));
        }
        results.push(stages);
      } else {
        results.push(checked(clip(JSON.parse(JSON.stringify(c.polygon)), c.plane)));
        // Far too many vertices: the rest is not worth the time.
        if (!Array.isArray(results[results.length - 1])) break;
      }
    } catch (e) {
      postMessage({kind: 'threw', message: String(e && e.message || e), name: String(e && e.name || ''), stack: String(e && e.stack || '')});
      return;
    }
  }
  await new Promise(resolve => setTimeout(resolve, 30));
  try {
    postMessage({kind: 'done', results, problems: orlavaneProblems});
  } catch (e) {
    postMessage({kind: 'unsent', message: String(e && e.message || e)});
  }
};
`;
export const HARNESS_LINES = HARNESS.split('\n').length - 1;

/** @param {string} code @returns {string} the worker's script: the harness, then the learner's code */
export const workerScript = code => `${HARNESS}${code}\n`;

/**
 * @typedef {object} WorkerLike  a worker, as the runner uses it
 * @property {string} url  its script's address, as its errors' stacks name it
 * @property {(data: unknown) => void} post
 * @property {(listener: (data: any) => void) => void} onMessage
 * @property {(listener: (message: string, line: number) => void) => void} onError  its script does not run
 * @property {() => void} terminate
 */

/**
 * A Web Worker made from the script, as a blob: (which the page's policy allows, and which
 * inherits the page's policy).
 * @param {string} script @returns {WorkerLike}
 */
export function blobWorker(script) {
  const url = URL.createObjectURL(new Blob([script], {type: 'text/javascript'}));
  let worker;
  try {
    worker = new Worker(url);
  } catch (e) {
    URL.revokeObjectURL(url);
    throw e;
  }
  return {
    url,
    post: data => worker.postMessage(data),
    onMessage: listener => { worker.onmessage = event => listener(event.data); },
    onError: listener => {
      worker.onerror = event => {
        event.preventDefault();
        listener(event.message || '', event.lineno || 0);
      };
    },
    terminate: () => {
      worker.terminate();
      URL.revokeObjectURL(url);
    },
  };
}

/**
 * @typedef {{kind: 'done', results: unknown[], problems: string[]} | {kind: 'threw', message: string, line: number | null} |
 *           {kind: 'missing'} | {kind: 'stopped', seconds: number} | {kind: 'unsent', message: string} |
 *           {kind: 'broken', message: string, line: number | null}} RunResult
 *   done: what each call returned (an object {tooMany} where it returned more than 1000
 *   vertices); threw: an error thrown, with the line of the learner's code; missing: no function
 *   clipToPlane; stopped: no answer within the time limit; unsent: the answer could not be sent
 *   back; broken: the code does not run at all (a syntax error), with its line
 */

/**
 * The line of the learner's code an error came from, from its stack (each engine writes a stack
 * its own way, but each names the script's URL, its line and its column).
 * @param {string} stack @param {string} url @returns {number | null}
 */
export function learnerLine(stack, url) {
  for (const line of stack.split('\n')) {
    const at = line.lastIndexOf(url);
    if (at < 0) continue;
    const match = /:(\d+):\d+/.exec(line.slice(at + url.length));
    if (match) return Math.max(1, Number(match[1]) - HARNESS_LINES);
  }
  return null;
}

/**
 * What a worker's answer is: the learner's results, an error thrown, or something else. (The
 * harness's word that it has started is no answer.)
 * @param {any} data @param {string} url @returns {RunResult}
 */
function answerOf(data, url) {
  if (!data || typeof data !== 'object') return {kind: 'unsent', message: String(data)};
  if (data.kind === 'threw') return {kind: 'threw', message: String(data.message), line: learnerLine(String(data.stack), url)};
  if (data.kind === 'done') {
    return {kind: 'done', results: Array.isArray(data.results) ? data.results : [],
            problems: Array.isArray(data.problems) ? data.problems.map(String) : []};
  }
  if (data.kind === 'missing') return {kind: 'missing'};
  return {kind: 'unsent', message: String(data.message)};
}

/**
 * Runs the learner's clipToPlane on each case in a worker of its own; ends the worker when it has
 * answered, or when `timeLimit` milliseconds have passed.
 * @param {string} code
 * @param {{polygon: ClipVertex[], plane: number}[]} cases
 * @param {{timeLimit?: number, started?: () => void, makeWorker?: (script: string) => WorkerLike}} [options]
 *   started: called once the worker runs (its harness has said so); makeWorker: how (a Web Worker,
 *   by default)
 * @returns {Promise<RunResult>}
 */
export function runClipper(code, cases, {timeLimit = TIME_LIMIT, started, makeWorker = blobWorker} = {}) {
  /** @type {WorkerLike} */
  let worker;
  try {
    worker = makeWorker(workerScript(code));
  } catch (e) {
    return Promise.resolve({kind: 'broken', message: String(e), line: null});
  }
  return new Promise(resolve => {
    const end = (/** @type {RunResult} */ result) => {
      clearTimeout(timer);
      worker.terminate();
      resolve(result);
    };
    const timer = setTimeout(() => end({kind: 'stopped', seconds: timeLimit / 1000}), timeLimit);
    worker.onMessage(data => {
      if (data && data.kind === 'ready') {
        if (started) started();
      } else {
        end(answerOf(data, worker.url));
      }
    });
    // The script itself does not run: a syntax error, with its line.
    worker.onError((message, line) => end({kind: 'broken', message: message || 'the code does not run',
                                                   line: line ? Math.max(1, line - HARNESS_LINES) : null}));
    worker.post(cases);
  });
}

/**
 * The learner's clipper kept running in a worker, to clip polygon after polygon (the figures'
 * frames), each request with its own time limit; stopped for good when one is not answered in time.
 */
export class ClipperWorker {
  /** @param {string} code @param {(script: string) => WorkerLike} [makeWorker] */
  constructor(code, makeWorker = blobWorker) {
    this.worker = makeWorker(workerScript(code));
    /** @type {((result: RunResult) => void) | null} */
    this.waiting = null;
    this.timer = 0;
    this.ended = false;
    this.worker.onMessage(data => { if (!(data && data.kind === 'ready')) this.settle(answerOf(data, this.worker.url)); });
    this.worker.onError((message, line) => this.settle({kind: 'broken', message, line: line ? Math.max(1, line - HARNESS_LINES) : null}));
  }

  /**
   * Clips each polygon of the cases, as runClipper does; one request at a time.
   * @param {{polygon: ClipVertex[], plane: number}[]} cases
   * @returns {Promise<RunResult>}
   */
  clip(cases) {
    if (this.ended) return Promise.resolve({kind: 'stopped', seconds: 0});
    if (this.waiting) return Promise.resolve({kind: 'unsent', message: 'busy'});
    return new Promise(resolve => {
      this.waiting = resolve;
      this.timer = setTimeout(() => {
        this.settle({kind: 'stopped', seconds: TIME_LIMIT / 1000});
        this.dispose();
      }, TIME_LIMIT);
      this.worker.post(cases);
    });
  }

  /** @param {RunResult} result */
  settle(result) {
    clearTimeout(this.timer);
    const waiting = this.waiting;
    this.waiting = null;
    if (waiting) waiting(result);
  }

  dispose() {
    if (this.ended) return;
    this.ended = true;
    clearTimeout(this.timer);
    this.worker.terminate();
    this.settle({kind: 'stopped', seconds: 0});
  }
}
