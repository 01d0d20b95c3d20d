// The clipper's six planes, in the order of its passes (clip/clip.h): each pass's name, the
// coordinate it tests against w, and the side of its plane: -1 where the outside is -w > a, 1
// where it is a > w.

/** @typedef {'x' | 'y' | 'z'} Axis */
/** @typedef {{name: string, axis: Axis, sign: -1 | 1}} Plane */

/** @type {Plane[]} */
export const PLANES = [
  {name: 'left', axis: 'x', sign: -1},
  {name: 'right', axis: 'x', sign: 1},
  {name: 'bottom', axis: 'y', sign: -1},
  {name: 'top', axis: 'y', sign: 1},
  {name: 'near', axis: 'z', sign: -1},
  {name: 'far', axis: 'z', sign: 1},
];
