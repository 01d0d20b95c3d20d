// Measures of a picture of the canvas that the checks share.

import {BLACK} from '../image.mjs';

// The width of the bounding box of one colour's pixels.
export function boxOf(image, colour) {
  let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity;
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      if (!image.is(x, y, colour)) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  return right < left ? null : {left, right, top, bottom, width: right - left + 1, height: bottom - top + 1};
}

// The most common width of the lines of one colour: for each of its pixels, the shorter of its
// horizontal and vertical runs, which is the width across the line for x- and y-major lines
// alike; the most common value leaves out corners and crossings.
export function lineWidth(image, colour) {
  const w = image.width, h = image.height;
  const on = (x, y) => image.is(x, y, colour);
  const across = new Map();
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      if (!on(x, y)) continue;
      let left = x, right = x, top = y, bottom = y;
      while (left > 0 && on(left - 1, y)) --left;
      while (right < w - 1 && on(right + 1, y)) ++right;
      while (top > 0 && on(x, top - 1)) --top;
      while (bottom < h - 1 && on(x, bottom + 1)) ++bottom;
      const width = Math.min(right - left + 1, bottom - top + 1);
      across.set(width, (across.get(width) || 0) + 1);
    }
  }
  let best = 0, most = -1;
  for (const [width, n] of across) if (n > most) [best, most] = [width, n];
  return best;
}

// How many of seven points along the segment from the picture's centre to `end` have the colour;
// a point counts when it or a pixel next to it has it, as a line may fall between pixels.
export function colourAlong(image, end, colour) {
  const cx = image.width / 2, cy = image.height / 2;
  let hits = 0;
  for (let i = 0; i < 7; ++i) {
    const t = 0.3 + 0.1 * i;
    const x = Math.round(cx + t * (end[0] - cx)), y = Math.round(cy + t * (end[1] - cy));
    let found = false;
    for (let dx = -1; dx <= 1; ++dx) for (let dy = -1; dy <= 1; ++dy) found = found || image.is(x + dx, y + dy, colour);
    hits += found;
  }
  return hits;
}

// The share of image's lit pixels whose colour other has at the same place or a pixel away.
export function matchedShare(image, other) {
  let lit = 0, matched = 0;
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      const colour = image.pixel(x, y);
      if (colour[0] === BLACK[0] && colour[1] === BLACK[1] && colour[2] === BLACK[2]) continue;
      ++lit;
      let found = false;
      for (let dx = -1; dx <= 1 && !found; ++dx) {
        for (let dy = -1; dy <= 1 && !found; ++dy) {
          const ox = Math.min(other.width - 1, Math.max(0, x + dx)), oy = Math.min(other.height - 1, Math.max(0, y + dy));
          found = other.is(ox, oy, colour);
        }
      }
      matched += found;
    }
  }
  return {share: matched / Math.max(lit, 1), lit};
}
