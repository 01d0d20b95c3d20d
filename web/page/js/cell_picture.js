// A grid of cells drawn as one small image of a pixel a cell, enlarged without smoothing: how the
// big-pixel pictures (chapter 10) and the edge functions' pictures (chapter 11) are drawn, a new
// frame's cells in one copy rather than a rectangle each.

export class CellPicture {
  constructor() {
    /** @type {HTMLCanvasElement | null} a canvas of a pixel a cell */
    this.small = null;
    /** @type {ImageData | null} */
    this.image = null;
  }

  /**
   * Draws n x n cells, row by row from the top, enlarged to size x size at the context's origin.
   * @param {CanvasRenderingContext2D} context @param {ArrayLike<number>} rgba  four bytes a cell
   * @param {number} n @param {number} size
   */
  draw(context, rgba, n, size) {
    if (!this.small || !this.image || this.image.width !== n) {
      this.small = document.createElement('canvas');
      this.small.width = this.small.height = n;
      this.image = new ImageData(n, n);
    }
    this.image.data.set(rgba);
    /** @type {CanvasRenderingContext2D} */ (this.small.getContext('2d')).putImageData(this.image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(this.small, 0, 0, size, size);
  }

  dispose() {
    this.small = null;
    this.image = null;
  }
}
