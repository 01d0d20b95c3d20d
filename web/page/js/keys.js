// The program's keys, as its keyboard callback takes them (unsigned 8-bit character codes).

export const KEY_ESCAPE = 27;
export const KEY_SPACE = 32;
export const KEY_BACKSLASH = 92;
