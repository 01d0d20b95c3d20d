// Dragging a point of a diagram, with a mouse, a finger or a pen: the drag helper every figure
// shares. A press near one of the diagram's handles takes that handle; each move reports the
// diagram's coordinates under the pointer; the release, a cancel or a lost capture ends it.
//
// Conventions
//   - One pointer at a time: a second finger is ignored while the first drags.
//   - While the helper is on, the diagram's canvas takes a finger's gestures itself (touch-action:
//     none), so that a drag does not scroll the page; when it is off, the page scrolls as usual.
//   - A click that ends a drag is not passed on: a diagram that is also a button is not pressed.

/** @typedef {import('./diagram.js').Diagram} Diagram */
/** @typedef {import('./diagram.js').Point} Point */

const HIT_RADIUS = 10;  // CSS pixels around a handle that take a press; more for a finger
const FINGER_RADIUS = 18;

export class VertexDrag {
  /**
   * @param {Diagram} diagram
   * @param {{handles: () => Point[], start: (index: number) => void, move: (index: number, point: Point) => void,
   *          end: (index: number) => void}} calls
   *   handles: where the handles are, in the diagram's coordinates (none while off); start, move
   *   and end: a handle taken, moved to a point, let go
   */
  constructor(diagram, calls) {
    this.diagram = diagram;
    this.calls = calls;
    this.on = false;
    /** @type {{pointer: number, index: number} | null} */
    this.held = null;
    this.dragged = false;
    const canvas = diagram.canvas;
    /** @type {[EventTarget, string, EventListener, boolean?][]} */
    this.listeners = [
      [canvas, 'pointerdown', e => this.press(/** @type {PointerEvent} */ (e))],
      [canvas, 'pointermove', e => this.follow(/** @type {PointerEvent} */ (e))],
      [canvas, 'pointerup', e => this.release(/** @type {PointerEvent} */ (e))],
      [canvas, 'pointercancel', e => this.release(/** @type {PointerEvent} */ (e))],
      [canvas, 'lostpointercapture', e => this.release(/** @type {PointerEvent} */ (e))],
      [canvas.parentElement || canvas, 'click', e => this.swallowClick(e), true],
    ];
    for (const [target, type, listener, capture] of this.listeners) target.addEventListener(type, listener, capture);
  }

  /** Turns dragging on or off. @param {boolean} on */
  enable(on) {
    this.on = on;
    this.diagram.canvas.style.touchAction = on ? 'none' : '';
    if (!on) this.held = null;
  }

  /** @param {PointerEvent} event @returns {Point} the pointer, in the diagram's CSS pixels */
  pixel(event) {
    const canvas = this.diagram.canvas, box = canvas.getBoundingClientRect();
    const scale = this.diagram.size / (canvas.clientWidth || this.diagram.size);
    return [(event.clientX - box.left - canvas.clientLeft) * scale, (event.clientY - box.top - canvas.clientTop) * scale];
  }

  /** @param {PointerEvent} event */
  press(event) {
    this.dragged = false;
    if (!this.on || this.held || event.button !== 0) return;
    const radius = event.pointerType === 'mouse' ? HIT_RADIUS : FINGER_RADIUS;
    const index = this.diagram.nearest(this.calls.handles(), this.pixel(event), radius);
    if (index < 0) return;
    event.preventDefault();
    this.held = {pointer: event.pointerId, index};
    this.dragged = true;
    try { this.diagram.canvas.setPointerCapture(event.pointerId); } catch (e) { /* a pointer already gone */ }
    this.calls.start(index);
  }

  /** @param {PointerEvent} event */
  follow(event) {
    if (!this.held || event.pointerId !== this.held.pointer) return;
    event.preventDefault();
    this.calls.move(this.held.index, this.diagram.fromPixel(this.pixel(event)));
  }

  /** @param {PointerEvent} event */
  release(event) {
    if (!this.held || event.pointerId !== this.held.pointer) return;
    const index = this.held.index;
    this.held = null;
    this.calls.end(index);
  }

  /** @param {Event} event */
  swallowClick(event) {
    if (!this.dragged) return;
    this.dragged = false;
    event.stopPropagation();
    event.preventDefault();
  }

  dispose() {
    for (const [target, type, listener, capture] of this.listeners) target.removeEventListener(type, listener, capture);
    this.enable(false);
  }
}
