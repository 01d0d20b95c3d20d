// The page around the program: the Module that the program's script takes up, with the hooks
// through which the page follows the frames, and the page's parts wired to one state record.
//
// The one update path: after each frame the program draws, what it shows (the frame, the view,
// the pause, whether the square moved) is read into the state record, and each part redraws
// itself from the record if what it shows has changed. The page's own controls change the record
// the same way.

import {MomentAddress} from './address.js';
import {ProgramControls} from './controls.js';
import {debugHandle} from './debug.js';
import {DivideFirstFigure} from './divide_first.js';
import {PassesPanel} from './panel.js';
import {Program} from './program.js';
import {Store, initialState} from './state.js';
import {StatusLine} from './status.js';
import {TimeControls} from './time.js';

/** @typedef {import('./program.js').ProgramModule} ProgramModule */

/**
 * @param {Document} doc
 * @returns {Partial<ProgramModule> & Record<string, unknown>} the Module for the program's script
 */
function start(doc) {
  const byId = (/** @type {string} */ id) => /** @type {any} */ (doc.getElementById(id));
  const status = new StatusLine(byId('status'));
  const store = new Store(initialState());
  /** @type {Set<() => void>} */
  const frameStartHooks = new Set();
  const module = {canvas: byId('canvas')};
  const program = new Program(/** @type {ProgramModule} */ (/** @type {unknown} */ (module)));

  const controls = new ProgramControls({
    stage: byId('stage'), description: byId('canvas-description'), view: byId('view-button'),
    pause: byId('pause-button'), fullscreen: byId('fullscreen-button'), quit: byId('quit-button'),
  }, program, store, status);
  const panel = new PassesPanel(byId('panel'), byId('panel-toggle'), program, store);
  const divideFirst = new DivideFirstFigure(byId('divide-first-canvas'), byId('divide-first-sentence'), program, store);
  const time = new TimeControls({
    frameNumber: byId('frame-number'), back: byId('back-button'), on: byId('on-button'), goForm: byId('go-form'),
    goField: byId('go-frame'), goButton: byId('go-button'), nextDifference: byId('next-difference'), hint: byId('step-hint'),
  }, program, store, status);
  const address = new MomentAddress({copy: byId('copy-link'), note: byId('link-note')}, program, store, status, time);
  const parts = [controls, panel, divideFirst, time, address];

  // What the program shows, read into the record after each frame.
  const readProgram = () => {
    const view = program.view();
    store.set({frame: program.frame(), sceneRevision: view.sceneRevision, clipSpace: view.clipSpace,
               pitch: view.pitch, yaw: view.yaw, paused: !view.animating});
  };

  Object.assign(module, {
    onRuntimeInitialized() {
      const problems = program.checkLayout();
      if (problems.length) {
        const message = `The page cannot read the program: ${problems.join('; ')}. Rebuild the page (tools/web.sh).`;
        status.ended(message);
        parts.forEach(part => part.dispose());
        throw new Error(message);
      }
      status.say('Running. Keys work as soon as the page is open.');
      store.set({started: true, lastFrame: program.lastFrame()});
    },
    onFrameStart() {
      address.frameStarting();
      frameStartHooks.forEach(hook => hook());
      program.frameStarting();
    },
    onFrameDrawn() {
      program.frameDrawn();
      readProgram();
    },
    /** @param {number} code @param {string} message */
    onProgramExit(code, message) {
      status.ended(message ? `${message} The program ended with status ${code}.`
                           : `The program ended with status ${code}. Reload the page to start it again.`);
      store.set({ended: true, jumping: false});
    },
  });
  Object.assign(window, {orlavaneDebug: debugHandle({program, store, panel, divideFirst, time, frameStartHooks})});
  return module;
}

Object.assign(window, {Module: start(document)});
