// What the page's GL offers the page beyond OpenGL, GLU and GLUT.
#pragma once

extern "C" {

// Where a homogeneous point drawn now would land in the window: carried by the current projection
// and modelview matrices, divided by w, and mapped through the viewport, as glEnd carries a
// vertex. window receives x and y in window pixels from the top left corner of the drawing
// buffer. Returns 0, writing nothing, when w after the matrices is not positive: OpenGL would clip
// the point away.
int webglWindowPosition(const float point[4], float window[2]);

}  // extern "C"
