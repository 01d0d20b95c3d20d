/*
 * Follows one corner of the square from its model vertex through the model and frustum matrices to
 * clip space, its six plane values and its divided point, recording each stage in the journey. It
 * returns false, writing nothing, for a corner outside the square.
 */
#include "web/page/page.h"

bool followCorner(CornerJourney* journey, const SceneState* state, int corner)
{
    if (corner < 0 || corner >= SQUARE_VERTICES || corner >= state->vertexCount) return false;
    CornerJourney& j = *journey;
    j.corner = corner;
    j.position = state->position;
    for (int k = 0; k < 3; ++k) j.spinAngle[k] = state->spinAngle[k];
    j.model = state->basePolygon[corner];
    sceneModelMatrix(&j.modelMatrix, state);
    matTransform(&j.world, &j.modelMatrix, &j.model);
    frustumMatrixOf(&j.frustumMatrix, state);
    matTransform(&j.clip, &j.frustumMatrix, &j.world);
    j.outside = 0;
    for (int plane = 0; plane < 6; ++plane) {
        j.d[plane] = boundaryValue(j.clip, static_cast<ClipPlane>(plane));
        // Bit p marks plane p: a corner outside planes 0 and 2 gives outside = 5.
        if (outsidePlane(j.clip, static_cast<ClipPlane>(plane))) j.outside |= 1u << plane;
    }
    j.hasDivided = divideByW(&j.divided, &j.clip);
    return true;
}
