#include "web/page/lesson.h"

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
    const Frustum& f = state->frustum;
    matFrustum(&j.frustumMatrix, f.left, f.right, f.bottom, f.top, f.near, f.far);
    matTransform(&j.clip, &j.frustumMatrix, &j.world);
    j.outside = 0;
    for (int plane = 0; plane < 6; ++plane) {
        j.d[plane] = boundaryValue(j.clip, static_cast<ClipPlane>(plane));
        Vec4 kept[1];
        if (clipToPlane(&j.clip, 1, kept, static_cast<ClipPlane>(plane)) == 0) j.outside |= 1u << plane;
    }
    j.hasDivided = divideByW(&j.divided, &j.clip);
    return true;
}
