// Where the program draws a corner of the square on its canvas: the page's one look at the
// program's camera, through the page's own GL arithmetic. Linked into the program only: it needs
// the program's camera (app/) and GL (web/platform/).
#include "app/app.h"
#include "draw/opengl.h"
#include "web/page/page.h"
#include "web/platform/platform.h"

bool cornerOnCanvas(float window[2], const SceneState* state, int corner)
{
    if (corner < 0 || corner >= SQUARE_VERTICES || corner >= state->vertexCount) return false;
    // The corner as the frame draws it: its world vertex in the world view, its clip coordinates
    // under the mirror of z in the clip-space view.
    Vec4 point = state->worldVertices[corner];
    if (state->clipSpaceView) {
        Vec4 clip[SQUARE_VERTICES];
        frameClipSpace(clip, state);
        point = clip[corner];
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    placeCamera();
    if (state->clipSpaceView) glScalef(1, 1, -1);
    const float homogeneous[4] = {point.x, point.y, point.z, point.w};
    const bool drawn = webglWindowPosition(homogeneous, window) != 0;
    glPopMatrix();
    return drawn;
}
