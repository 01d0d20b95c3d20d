// The page around the program: the Module that the program's script takes up, with the hooks
// through which the page follows the frames, and the page's parts wired to one state record.
//
// The one update path: after each frame the program draws, what it shows (the frame, the view,
// the pause, whether the square moved) is read into the state record, and each part redraws
// itself from the record if what it shows has changed. The page's own controls change the record
// the same way.

import {MomentAddress} from './address.js';
import {ProgramControls} from './controls.js';
import {CornerFigure} from './corner.js';
import {debugHandle} from './debug.js';
import {DivideFirstFigure} from './divide_first.js';
import {PassesPanel} from './panel.js';
import {PassView} from './pass_view.js';
import {PolygonEditor} from './polygon_editor.js';
import {Program} from './program.js';
import {Store, initialState} from './state.js';
import {StatusLine} from './status.js';
import {TimeControls} from './time.js';
import {Handout} from './handout.js';
import {text} from './i18n.js';
import {LessonView} from './lesson.js';
import {PageWords} from './words.js';

/** @typedef {import('./program.js').ProgramModule} ProgramModule */

/**
 * @param {Document} doc
 * @returns {Partial<ProgramModule> & Record<string, unknown>} the Module for the program's script
 */
function start(doc) {
  const byId = (/** @type {string} */ id) => /** @type {any} */ (doc.getElementById(id));
  const byQuery = (/** @type {string} */ selector) => /** @type {any} */ (doc.querySelector(selector));
  const status = new StatusLine(byId('status'));
  const store = new Store(initialState());
  /** @type {Set<() => void>} */
  const frameStartHooks = new Set();
  const module = {canvas: byId('canvas')};
  const program = new Program(/** @type {ProgramModule} */ (/** @type {unknown} */ (module)));
  // The page's words first, in the reader's language, so that every part speaks it from the start.
  const words = new PageWords(doc, byId('language'), store);
  status.say('status.starting');
  store.watch(['language'], () => status.show());

  // The polygon the figures show, handed to the program before any figure draws it: the
  // learner's own, or the square.
  store.watch(['started', 'polygon'], (state, changed) => {
    if (!state.started) return;
    if (!state.polygon) {
      if (changed.has('polygon')) program.useSquare();
      return;
    }
    const verdict = program.setPolygon(state.polygon);
    if (verdict !== 'taken') console.error(`the program refused the page's polygon (${verdict})`);
  });
  /** @type {PolygonEditor | null} */
  let editor = null;
  /** @type {import('./panel.js').MoveVertex} */
  const move = (index, axis, point) => { if (editor) editor.move(index, axis, point); };

  const controls = new ProgramControls({
    stage: byId('stage'), description: byId('canvas-description'), view: byId('view-button'),
    pause: byId('pause-button'), fullscreen: byId('fullscreen-button'), quit: byId('quit-button'),
  }, program, store, status);
  const passView = new PassView({
    root: byId('pass-view'), title: byId('pass-title'), close: byId('pass-close'), summary: byId('pass-summary'),
    canvas: byId('pass-canvas'), stepper: byId('stepper'), heading: byId('step-heading'), back: byId('edge-back'),
    on: byId('edge-on'), words: byId('step-words'), said: byId('step-said'), numbers: byId('step-numbers'),
    output: byId('step-output'), vertices: byId('pass-vertices'), handles: byId('pass-handles'),
  }, program, store, move);
  const panel = new PassesPanel(byId('panel'), byId('panel-toggle'), program, store, pass => passView.toggle(pass), move);
  const corner = new CornerFigure({
    choice: byId('corner-choice'), journey: byId('corner-journey'), note: byId('corner-note'), mark: byId('corner-mark'),
    markName: byQuery('#corner-mark .name'), canvas: byId('canvas'),
  }, program, store);
  const divideFirst = new DivideFirstFigure(byId('divide-first-canvas'), byId('divide-first-sentence'), program, store);
  const time = new TimeControls({
    frameNumber: byId('frame-number'), back: byId('back-button'), on: byId('on-button'), goForm: byId('go-form'),
    goField: byId('go-frame'), goButton: byId('go-button'), nextDifference: byId('next-difference'), hint: byId('step-hint'),
  }, program, store, status);
  const polygonEditor = editor = new PolygonEditor({
    mode: byId('polygon-mode'), editor: byId('polygon-editor'), about: byId('polygon-about'), presets: byId('polygon-presets'),
    table: byId('polygon-table'), add: byId('polygon-add'), message: byId('polygon-message'),
  }, program, store);
  const address = new MomentAddress({copy: byId('copy-link'), note: byId('link-note')}, program, store, status, time,
                                    polygon => (polygon ? polygonEditor.enter(polygon) : polygonEditor.leave()));
  const lesson = new LessonView({
    root: byId('lesson'), list: byId('chapter-list'), title: byId('chapter-title'), text: byId('chapter-text'),
    previous: byId('chapter-previous'), next: byId('chapter-next'), leave: byId('lesson-leave'), entry: byId('lesson-entry'),
  }, store);
  const handout = new Handout(byId('handout'), byId('lesson-print'), program, store, address, {
    canvas: byId('canvas'), passes: byQuery('#panel .diagrams'), pass: byId('pass-view'), corner: byId('corner-view'),
    polygon: byId('polygon-view'), divideFirst: byQuery('#panel [data-figure="divideFirst"]'), table: byId('clipped'),
  });
  const parts = [words, controls, passView, panel, corner, divideFirst, time, address, editor, lesson, handout];

  // What the program shows, read into the record after each frame.
  const canvas = /** @type {HTMLCanvasElement} */ (byId('canvas'));
  const readProgram = () => {
    const view = program.view();
    store.set({frame: program.frame(), sceneRevision: view.sceneRevision, clipSpace: view.clipSpace,
               pitch: view.pitch, yaw: view.yaw, paused: !view.animating, canvasWidth: canvas.width,
               canvasHeight: canvas.height});
  };

  Object.assign(module, {
    onRuntimeInitialized() {
      const problems = program.checkLayout();
      if (problems.length) {
        const message = text('status.layout', {problems: problems.join('; ')});
        status.ended('status.layout', {problems: problems.join('; ')});
        parts.forEach(part => part.dispose());
        throw new Error(message);
      }
      status.say('status.running');
    },
    onFrameStart() {
      address.frameStarting();
      frameStartHooks.forEach(hook => hook());
      program.frameStarting();
    },
    onFrameDrawn() {
      program.frameDrawn();
      // The figures start with the program's first frame, not before it: the first frame is not
      // kept waiting for them, and they never draw the square before its first step.
      if (!store.state.started) store.set({started: true, lastFrame: program.lastFrame()});
      readProgram();
    },
    /** @param {number} code @param {string} reason why the program could not run ('no-webgl'), or '' */
    onProgramExit(code, reason) {
      if (reason === 'no-webgl') status.ended('status.noWebglEnded', {status: code});
      else status.ended('status.ended', {status: code});
      store.set({ended: true, jumping: false});
    },
  });
  Object.assign(window, {orlavaneDebug: debugHandle({program, store, panel, passView, corner, divideFirst, time, handout, frameStartHooks})});
  return module;
}

Object.assign(window, {Module: start(document)});
