// The page around the program: the Module that the program's script takes up, with the hooks
// through which the page follows the frames, and the page's parts wired to one state record.
//
// The one update path: after each frame the program draws, what it shows (the frame, the view,
// the pause, whether the square moved) is read into the state record, and each part redraws
// itself from the record if what it shows has changed. The page's own controls change the record
// the same way.

import {MomentAddress} from './address.js';
import {MomentPlayer} from './moment_player.js';
import {EmbedView} from './embed.js';
import {containScrolling} from './reveal.js';
import {LmsLink} from './lms.js';
import {momentText} from './links.js';
import {ProgramControls} from './controls.js';
import {CornerFigure} from './corner.js';
import {debugHandle} from './debug.js';
import {byId as elementById, byQuery as elementByQuery} from './elements.js';
import {DivideFirstFigure} from './divide_first.js';
import {PassesPanel} from './panel.js';
import {PassView} from './pass_view.js';
import {PixelsView} from './pixels_view.js';
import {GpuView} from './gpu_view.js';
import {PolygonEditor} from './polygon_editor.js';
import {Program} from './program.js';
import {Store, initialState} from './state.js';
import {StatusLine} from './status.js';
import {TimeControls} from './time.js';
import {Handout} from './handout.js';
import {text} from './i18n.js';
import {LessonView} from './lesson.js';
import {Practice} from './practice.js';
import {QuestionView} from './question_view.js';
import {QUESTION_KINDS} from './questions.js';
import {WriteView} from './write_view.js';
import {PageWords} from './words.js';
import {ScrollRegions} from './scroll_regions.js';

/** @typedef {import('./program.js').ProgramModule} ProgramModule */

/**
 * @param {Document} doc
 * @returns {Partial<ProgramModule> & Record<string, unknown>} the Module for the program's script
 */
function start(doc) {
  /** @type {<T extends abstract new (...args: any) => Element>(id: string, type: T) => InstanceType<T>} */
  const byId = (id, type) => elementById(doc, id, type);
  /** @type {<T extends abstract new (...args: any) => Element>(selector: string, type: T) => InstanceType<T>} */
  const byQuery = (selector, type) => elementByQuery(doc, selector, type);
  const status = new StatusLine(byId('status', HTMLElement));
  const freeScrolling = containScrolling();
  const store = new Store(initialState());
  /** @type {Set<() => void>} */
  const frameStartHooks = new Set();
  const module = {canvas: byId('canvas', HTMLCanvasElement)};
  const program = new Program(/** @type {ProgramModule} */ (/** @type {unknown} */ (module)));
  // The page's words first, in the reader's language, so that every part speaks it from the start.
  const words = new PageWords(doc, byId('language', HTMLSelectElement), store);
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
  const controls = new ProgramControls({
    stage: byId('stage', HTMLElement), description: byId('canvas-description', HTMLElement), view: byId('view-button', HTMLButtonElement),
    pause: byId('pause-button', HTMLButtonElement), fullscreen: byId('fullscreen-button', HTMLButtonElement), quit: byId('quit-button', HTMLButtonElement),
  }, program, store, status);
  const passView = new PassView({
    root: byId('pass-view', HTMLElement), title: byId('pass-title', HTMLElement), close: byId('pass-close', HTMLButtonElement), summary: byId('pass-summary', HTMLElement),
    canvas: byId('pass-canvas', HTMLCanvasElement), stepper: byId('stepper', HTMLElement), heading: byId('step-heading', HTMLElement), back: byId('edge-back', HTMLButtonElement),
    on: byId('edge-on', HTMLButtonElement), words: byId('step-words', HTMLElement), said: byId('step-said', HTMLElement), numbers: byId('step-numbers', HTMLTableElement),
    output: byId('step-output', HTMLTableElement), vertices: byId('pass-vertices', HTMLTableElement), handles: byId('pass-handles', HTMLElement),
  }, program, store);
  const panel = new PassesPanel(byId('panel', HTMLElement), byId('panel-toggle', HTMLButtonElement), program, store, pass => passView.toggle(pass));
  const corner = new CornerFigure({
    choice: byId('corner-choice', HTMLFieldSetElement), journey: byId('corner-journey', HTMLElement), note: byId('corner-note', HTMLElement), mark: byId('corner-mark', HTMLElement),
    markName: byQuery('#corner-mark .name', HTMLElement), canvas: byId('canvas', HTMLCanvasElement),
  }, program, store);
  const divideFirst = new DivideFirstFigure(byId('divide-first-canvas', HTMLCanvasElement), byId('divide-first-sentence', HTMLElement), program, store);
  const time = new TimeControls({
    frameNumber: byId('frame-number', HTMLOutputElement), back: byId('back-button', HTMLButtonElement), on: byId('on-button', HTMLButtonElement), goForm: byId('go-form', HTMLFormElement),
    goField: byId('go-frame', HTMLInputElement), goButton: byId('go-button', HTMLButtonElement), nextDifference: byId('next-difference', HTMLButtonElement), hint: byId('step-hint', HTMLElement),
  }, program, store, status);
  const polygonEditor = new PolygonEditor({
    mode: byId('polygon-mode', HTMLButtonElement), editor: byId('polygon-editor', HTMLElement), about: byId('polygon-about', HTMLElement), presets: byId('polygon-presets', HTMLElement),
    table: byId('polygon-table', HTMLTableElement), add: byId('polygon-add', HTMLButtonElement), message: byId('polygon-message', HTMLElement),
  }, program, store);
  const linkNote = byId('link-note', HTMLElement);
  const note = (/** @type {string} */ said) => {
    linkNote.hidden = !said;
    linkNote.textContent = said;
  };
  const player = new MomentPlayer(program, store, status, time,
                                  polygon => (polygon ? polygonEditor.enter(polygon) : polygonEditor.leave()), note);
  const practice = new Practice(QUESTION_KINDS.map(kind => kind.id));
  // (The course's LMS, if the page is in one, is linked below, once chapter 9's editor is there.)
  const address = new MomentAddress({copy: byId('copy-link', HTMLButtonElement)}, program, store, status, player, note, practice,
                                    () => lms.startAt);
  const lesson = new LessonView({
    root: byId('lesson', HTMLElement), list: byId('chapter-list', HTMLOListElement), title: byId('chapter-title', HTMLElement), text: byId('chapter-text', HTMLElement),
    previous: byId('chapter-previous', HTMLAnchorElement), next: byId('chapter-next', HTMLAnchorElement), leave: byId('lesson-leave', HTMLAnchorElement), entry: byId('lesson-entry', HTMLAnchorElement),
  }, store, practice);
  const questions = new QuestionView({
    root: byId('question', HTMLElement), asks: byId('question-asks', HTMLElement), open: byId('question-open', HTMLElement),
    prompt: byId('question-prompt', HTMLElement), form: byId('question-form', HTMLFormElement), answer: byId('question-answer', HTMLElement),
    check: byId('question-check', HTMLButtonElement), show: byId('question-show', HTMLButtonElement),
    another: byId('question-another', HTMLButtonElement), close: byId('question-close', HTMLAnchorElement),
    link: byId('question-link', HTMLAnchorElement), message: byId('question-message', HTMLElement), feedback: byId('question-feedback', HTMLElement),
    withheld: byId('question-withheld', HTMLElement),
  }, program, store, player, practice);
  const write = new WriteView({
    root: byId('code-view', HTMLElement), editor: byId('code-editor', HTMLElement), run: byId('code-run', HTMLButtonElement),
    mine: byId('code-mine', HTMLButtonElement), solution: byId('code-solution', HTMLButtonElement), copy: byId('code-copy', HTMLButtonElement),
    note: byId('code-note', HTMLElement), report: byId('code-report', HTMLElement), failing: byId('code-failing', HTMLElement),
    diagram: byId('code-diagram', HTMLCanvasElement), tables: byId('code-tables', HTMLElement), mineSaid: byId('code-mine-said', HTMLElement),
  }, program, store);
  const pixels = new PixelsView({
    root: byId('pixels-view', HTMLElement), choice: byId('pixels-choice', HTMLFieldSetElement), grid: byId('pixels-grid', HTMLElement),
    canvases: [0, 1, 2].map(i => byId(`pixels-${i}`, HTMLCanvasElement)), captions: [0, 1, 2].map(i => byId(`pixels-caption-${i}`, HTMLElement)),
    cell: byId('pixels-cell', HTMLTableElement), said: byId('pixels-said', HTMLElement), note: byId('pixels-note', HTMLElement),
    worst: byId('pixels-worst', HTMLElement),
  }, program, store);
  const gpu = new GpuView({
    root: byId('gpu-view', HTMLElement), strategy: byId('gpu-strategy', HTMLFieldSetElement), guard: byId('gpu-guard', HTMLInputElement),
    guardValue: byId('gpu-guard-value', HTMLOutputElement), band: byId('gpu-band', HTMLCanvasElement), counts: byId('gpu-counts', HTMLElement),
    triangles: byId('gpu-triangles', HTMLTableElement), triangleChoice: byId('gpu-triangle', HTMLFieldSetElement),
    edges: [0, 1, 2, 3].map(i => byId(`gpu-edge-${i}`, HTMLCanvasElement)), homogeneous: byId('gpu-homogeneous', HTMLElement),
    cracks: byId('gpu-cracks', HTMLElement), shared: byId('gpu-shared', HTMLTableElement),
  }, program, store);
  // The course's learning management system, if the page runs in one: its status, score and place.
  const lms = new LmsLink(store, practice, state => momentText(MomentAddress.momentOf(state)),
                          {code: () => write.draftLink(), restore: code => write.restoreDraft(code)});
  const embed = new EmbedView({copy: byId('embed-copy', HTMLButtonElement), code: byId('embed-code', HTMLTextAreaElement)}, store,
                              MomentAddress.momentOf);
  const handout = new Handout(byId('handout', HTMLElement), byId('lesson-print', HTMLButtonElement), program, store, player, {
    canvas: byId('canvas', HTMLCanvasElement), passes: byQuery('#panel .diagrams', HTMLElement), pass: byId('pass-view', HTMLElement), corner: byId('corner-view', HTMLElement),
    polygon: byId('polygon-view', HTMLElement), divideFirst: byQuery('#panel [data-figure="divideFirst"]', HTMLElement), table: byId('clipped', HTMLTableElement),
    code: byId('code-view', HTMLElement), pixels: byId('pixels-view', HTMLElement), gpu: byId('gpu-view', HTMLElement),
  });
  const regions = new ScrollRegions([...doc.querySelectorAll('.scroll')].filter(e => e instanceof HTMLElement), store);
  const parts = [words, regions, controls, passView, panel, corner, divideFirst, time, player, address, polygonEditor, lesson, questions, write, pixels, gpu, lms, embed, handout];

  // What the program shows, read into the record after each frame.
  const canvas = byId('canvas', HTMLCanvasElement);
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
        freeScrolling();
        throw new Error(message);
      }
      status.say('status.running');
    },
    onFrameStart() {
      player.frameStarting();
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
  Object.assign(window, {orlavaneDebug: debugHandle({program, store, panel, passView, corner, divideFirst, time, handout, questions,
                                                     practice, write, pixels, gpu, frameStartHooks})});
  return module;
}

Object.assign(window, {Module: start(document)});
