// Pictures read back from a browser: decoded RGB pixels, compared pixel by pixel (equal pixels can
// be encoded as different PNG files).

import {PNG} from 'pngjs';

export const RED = [255, 0, 0], GREEN = [0, 255, 0], BLUE = [0, 0, 255], BLACK = [0, 0, 0];

export class Image {
  constructor(width, height, rgb) {
    this.width = width;
    this.height = height;
    this.rgb = rgb;  // 3 bytes a pixel, rows top to bottom
  }

  static fromPng(buffer) {
    const png = PNG.sync.read(buffer);
    const rgb = Buffer.alloc(png.width * png.height * 3);
    for (let i = 0, j = 0; i < png.data.length; i += 4, j += 3) {
      rgb[j] = png.data[i];
      rgb[j + 1] = png.data[i + 1];
      rgb[j + 2] = png.data[i + 2];
    }
    return new Image(png.width, png.height, rgb);
  }

  static fromPpm(buffer) {
    const header = buffer.subarray(0, 64).toString('latin1').split(/\s+/);
    if (header[0] !== 'P6') throw new Error('not a binary PPM');
    const width = Number(header[1]), height = Number(header[2]);
    return new Image(width, height, Buffer.from(buffer.subarray(buffer.length - width * height * 3)));
  }

  pixel(x, y) {
    const i = 3 * (y * this.width + x);
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }

  is(x, y, colour) {
    const i = 3 * (y * this.width + x);
    return this.rgb[i] === colour[0] && this.rgb[i + 1] === colour[1] && this.rgb[i + 2] === colour[2];
  }

  count(colour) {
    let n = 0;
    for (let y = 0; y < this.height; ++y) for (let x = 0; x < this.width; ++x) n += this.is(x, y, colour);
    return n;
  }

  crop(x, y, width, height) {
    const rgb = Buffer.alloc(width * height * 3);
    for (let row = 0; row < height; ++row) {
      const from = 3 * ((y + row) * this.width + x);
      this.rgb.copy(rgb, 3 * row * width, from, from + 3 * width);
    }
    return new Image(width, height, rgb);
  }

  equals(other) {
    return other && this.width === other.width && this.height === other.height && this.rgb.equals(other.rgb);
  }

  // How many pixels differ from other's (which must be the same size).
  differing(other) {
    let n = 0;
    for (let i = 0; i < this.rgb.length; i += 3) {
      n += this.rgb[i] !== other.rgb[i] || this.rgb[i + 1] !== other.rgb[i + 1] || this.rgb[i + 2] !== other.rgb[i + 2];
    }
    return n;
  }

  toPng() {
    const png = new PNG({width: this.width, height: this.height});
    for (let i = 0, j = 0; j < this.rgb.length; i += 4, j += 3) {
      png.data[i] = this.rgb[j];
      png.data[i + 1] = this.rgb[j + 1];
      png.data[i + 2] = this.rgb[j + 2];
      png.data[i + 3] = 255;
    }
    return PNG.sync.write(png);
  }
}
