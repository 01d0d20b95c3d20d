// The diagrams' shared mapping between their coordinates and their pixels, and their hit-testing.

import assert from 'node:assert/strict';
import {describe, it} from 'node:test';

import {Diagram} from '../../../web/page/js/diagram.js';

// A canvas that takes the drawing calls and draws nothing.
function fakeCanvas() {
  const context = new Proxy({}, {get: (target, name) => name in target ? target[name] : () => {}, set: (target, name, v) => { target[name] = v; return true; }});
  return {width: 0, height: 0, getContext: () => context};
}

describe('a diagram', () => {
  it('maps its middle to the canvas\'s middle and its reach to the edges, the second coordinate up', () => {
    const d = new Diagram(fakeCanvas(), 200);
    d.begin(2);
    assert.deepEqual(d.toPixel([0, 0]), [100, 100]);
    assert.deepEqual(d.toPixel([2, 2]), [200, 0]);
    assert.deepEqual(d.toPixel([-2, -1]), [0, 150]);
    assert.deepEqual(d.view, {half: 100, scale: 50});
  });

  it('maps a pixel back to the point drawn there', () => {
    const d = new Diagram(fakeCanvas(), 132);
    d.begin(1.37);
    for (const p of [[0.3, -0.7], [-1.2, 1.1], [0, 0], [1.37, -1.37]]) {
      const back = d.fromPixel(d.toPixel(p));
      assert.ok(Math.abs(back[0] - p[0]) < 1e-12 && Math.abs(back[1] - p[1]) < 1e-12, `${p} came back as ${back}`);
    }
  });

  it('keeps a finite mapping for a reach of 0, NaN or infinity', () => {
    const d = new Diagram(fakeCanvas(), 100);
    for (const reach of [0, NaN, Infinity, -1]) {
      d.begin(reach);
      assert.equal(d.scale, 50);
    }
  });

  it('finds the point nearest a pixel, within the radius only', () => {
    const d = new Diagram(fakeCanvas(), 100);
    d.begin(1);
    const points = [[0, 0], [0.5, 0], [0.55, 0.05]];
    assert.equal(d.nearest(points, [76, 51], 10), 1);     // (0.5, 0) is at pixel (75, 50)
    assert.equal(d.nearest(points, [78, 47], 10), 2);     // (0.55, 0.05) at (77.5, 47.5)
    assert.equal(d.nearest(points, [50, 60], 6), -1);
    assert.equal(d.nearest([], [50, 50], 6), -1);
  });

  it('draws its canvas at the screen\'s device pixels', () => {
    const canvas = fakeCanvas();
    globalThis.devicePixelRatio = 2;
    try {
      new Diagram(canvas, 132).begin(1);
      assert.equal(canvas.width, 264);
    } finally {
      delete globalThis.devicePixelRatio;
    }
  });
});
