// What every diagram on the page shares: a square 2D canvas drawn at the screen's device pixels,
// the mapping between the diagram's own coordinates and the canvas's pixels (both ways), and the
// few things drawn on it: axes, lines, polygon loops, rings; and hit-testing for drags.
//
// Conventions
//   - A diagram's coordinates have the origin in the middle of the canvas, the first coordinate
//     across to the right and the second up, with the same scale both ways; `reach` is the
//     distance from the middle to an edge, in the diagram's units.
//   - Pixels are CSS pixels of the canvas, from its top left corner (the device pixels behind them
//     are the diagram's own business).
//   - Each draw starts with begin(), which clears the canvas to white and fixes the mapping.

/** @typedef {[number, number]} Point  a point in a diagram's coordinates, or in pixels */

/**
 * @typedef {object} Stroke
 * @property {string} colour
 * @property {number} [width]  CSS pixels; 1 when not given
 * @property {number[]} [dash]  a dash pattern in CSS pixels, solid when not given
 */

export class Diagram {
  /**
   * @param {HTMLCanvasElement} canvas
   * @param {number} size  the canvas's width and height in CSS pixels
   */
  constructor(canvas, size) {
    this.canvas = canvas;
    this.size = size;
    this.half = size / 2;
    this.scale = 1;  // pixels per unit, set by begin()
    this.fontSet = '';
    const context = canvas.getContext('2d');
    if (!context) throw new Error('a diagram needs a 2D canvas');
    this.context = context;
  }

  /** The mapping now in use: the middle's pixel offset and the pixels per unit. */
  get view() { return {half: this.half, scale: this.scale}; }

  /**
   * Clears the diagram to white and maps `reach` units to the distance from its middle to an edge.
   * @param {number} reach
   */
  begin(reach) {
    const ratio = globalThis.devicePixelRatio || 1, pixels = Math.round(this.size * ratio);
    if (this.canvas.width !== pixels) {
      this.canvas.width = this.canvas.height = pixels;
      this.fontSet = '';  // a new size clears the context's state
    }
    this.context.setTransform(ratio, 0, 0, ratio, 0, 0);
    this.scale = this.half / (reach > 0 && isFinite(reach) ? reach : 1);
    this.context.fillStyle = '#ffffff';
    this.context.fillRect(0, 0, this.size, this.size);
  }

  /** @param {Point} p a point of the diagram @returns {Point} its pixel */
  toPixel(p) { return [this.half + p[0] * this.scale, this.half - p[1] * this.scale]; }

  /** @param {Point} pixel @returns {Point} the point of the diagram there */
  fromPixel(pixel) { return [(pixel[0] - this.half) / this.scale, (this.half - pixel[1]) / this.scale]; }

  /** The two axes through the middle, in light grey, each labelled at its end. @param {string} across @param {string} up */
  axes(across, up) {
    const c = this.context, size = this.size, half = this.half;
    c.lineWidth = 1;
    c.strokeStyle = '#c8c8c8';
    c.setLineDash([]);
    c.beginPath();
    c.moveTo(0, half); c.lineTo(size, half);
    c.moveTo(half, 0); c.lineTo(half, size);
    c.stroke();
    c.fillStyle = '#666666';
    this.font('10px sans-serif');
    c.fillText(up, half + 3, 10);
    c.fillText(across, size - 9, half - 3);
  }

  /** The font for words on the diagram, set only when it changes (setting it costs). @param {string} font */
  font(font) {
    if (this.fontSet === font) return;
    this.context.font = font;
    this.fontSet = font;
  }

  /** @param {Stroke} stroke */
  pen(stroke) {
    this.context.strokeStyle = stroke.colour;
    this.context.lineWidth = stroke.width || 1;
    this.context.setLineDash(stroke.dash || []);
  }

  /** A straight line between two points of the diagram. @param {Point} p @param {Point} q @param {Stroke} stroke */
  line(p, q, stroke) {
    const c = this.context, a = this.toPixel(p), b = this.toPixel(q);
    this.pen(stroke);
    c.beginPath();
    c.moveTo(a[0], a[1]);
    c.lineTo(b[0], b[1]);
    c.stroke();
    c.setLineDash([]);
  }

  /** A path through the points, closed or not. @param {Point[]} points @param {boolean} [closed] */
  path(points, closed = true) {
    const c = this.context;
    c.beginPath();
    points.forEach((p, i) => {
      const [x, y] = this.toPixel(p);
      if (i) c.lineTo(x, y);
      else c.moveTo(x, y);
    });
    if (closed) c.closePath();
  }

  /** A closed polygon filled with a colour. @param {Point[]} points @param {string} colour */
  fill(points, colour) {
    if (!points.length) return;
    this.context.fillStyle = colour;
    this.path(points);
    this.context.fill();
  }

  /**
   * A closed polygon's outline, each vertex marked with a small square of the same colour.
   * @param {Point[]} points
   * @param {Stroke & {dot?: number}} stroke  dot: the marks' side in CSS pixels (3 when not given)
   */
  loop(points, stroke) { this.outline(points, stroke, true); }

  /**
   * An open polyline through the points, each marked as loop() marks them.
   * @param {Point[]} points
   * @param {Stroke & {dot?: number}} stroke
   */
  open(points, stroke) { this.outline(points, stroke, false); }

  /** @param {Point[]} points @param {Stroke & {dot?: number}} stroke @param {boolean} closed */
  outline(points, stroke, closed) {
    if (!points.length) return;
    const c = this.context, dot = stroke.dot || 3;
    this.pen(stroke);
    this.path(points, closed);
    c.stroke();
    c.setLineDash([]);
    c.fillStyle = stroke.colour;
    points.forEach(p => {
      const [x, y] = this.toPixel(p);
      c.fillRect(x - dot / 2, y - dot / 2, dot, dot);
    });
  }

  /**
   * A filled dot at a point.
   * @param {Point} p @param {number} radius CSS pixels @param {string} colour
   */
  dot(p, radius, colour) {
    const c = this.context, [x, y] = this.toPixel(p);
    c.fillStyle = colour;
    c.beginPath();
    c.arc(x, y, radius, 0, 2 * Math.PI);
    c.fill();
  }

  /**
   * Words beside a point, offset by (dx, dy) CSS pixels, on a white ground so they read over lines.
   * @param {Point} p @param {string} words @param {{colour?: string, dx?: number, dy?: number}} [style]
   */
  label(p, words, {colour = '#1d1d1f', dx = 6, dy = -6} = {}) {
    const c = this.context, [x, y] = this.toPixel(p);
    this.font('10px sans-serif');
    const width = c.measureText(words).width;
    const left = Math.min(Math.max(x + dx, 1), this.size - width - 1), base = Math.min(Math.max(y + dy, 11), this.size - 2);
    c.fillStyle = 'rgba(255, 255, 255, 0.8)';
    c.fillRect(left - 1, base - 10, width + 2, 13);
    c.fillStyle = colour;
    c.fillText(words, left, base);
  }

  /** An open ring around a point. @param {Point} p @param {number} radius CSS pixels @param {Stroke} stroke */
  ring(p, radius, stroke) {
    const c = this.context, [x, y] = this.toPixel(p);
    this.pen(stroke);
    c.beginPath();
    c.arc(x, y, radius, 0, 2 * Math.PI);
    c.stroke();
  }

  /**
   * The index of the point nearest a pixel, among those within `radius` pixels of it; -1 for none.
   * @param {Point[]} points
   * @param {Point} pixel
   * @param {number} radius
   */
  nearest(points, pixel, radius) {
    let best = -1, bestDistance = radius;
    points.forEach((p, i) => {
      const [x, y] = this.toPixel(p), distance = Math.hypot(x - pixel[0], y - pixel[1]);
      if (distance <= bestDistance) {
        best = i;
        bestDistance = distance;
      }
    });
    return best;
  }
}
