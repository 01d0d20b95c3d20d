// Single-precision floats written exactly: in the fewest decimal digits that read back to the same
// float (for links and cells that must give the same bits), and as their bits (for tests to read).

/**
 * The fewest decimal digits that read back to the same single-precision float.
 * @param {number} value a float
 * @returns {string}
 */
export function floatText(value) {
  if (Object.is(value, -0)) return '-0';
  for (let digits = 1; digits <= 9; ++digits) {
    const text = String(Number(value.toPrecision(digits)));
    if (Math.fround(Number(text)) === value) return text;
  }
  return String(value);
}

const bits = new DataView(new ArrayBuffer(4));

/** @param {number} value @returns {string} the float's bits in 8 hexadecimal digits */
export function floatBits(value) {
  bits.setFloat32(0, value);
  return bits.getUint32(0).toString(16).padStart(8, '0');
}
