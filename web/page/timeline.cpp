/*
 * Lets the page jump to any frame of the scene's motion by saving the motion every
 * SNAPSHOT_SPACING frames and replaying animateScene(1) from the nearest saved one. Snapshots are
 * only appended in order, so snapshots[k] holds frame k times the spacing. frameStarting and
 * frameDrawn count the live display's frames; after leaveTimeline, goToFrame restores a snapshot
 * first.
 */
#include "web/page/page.h"

namespace {

Motion motionOf(const SceneState* state)
{
    Motion m;
    m.position = state->position;
    m.velocity = state->velocity;
    for (int k = 0; k < 3; ++k) m.spinAngle[k] = state->spinAngle[k];
    return m;
}

void setMotion(SceneState* state, const Motion& m)
{
    state->position = m.position;
    state->velocity = m.velocity;
    for (int k = 0; k < 3; ++k) state->spinAngle[k] = m.spinAngle[k];
}

void keepSnapshotIfDue(Timeline* timeline)
{
    const long long f = timeline->frame;
    // Saves only the next missing snapshot, keeping the array contiguous: with spacing 100 and
    // kept 3, frame 300 is saved but a second visit to frame 200 is not.
    if (f % SNAPSHOT_SPACING == 0 && f / SNAPSHOT_SPACING == timeline->kept && f <= LAST_FRAME)
        timeline->snapshots[timeline->kept++] = motionOf(&scene);
}

void step(Timeline* timeline)
{
    animateScene(1);
    ++timeline->frame;
    keepSnapshotIfDue(timeline);
}

}  // namespace

void startTimeline(Timeline* timeline, const SceneState* start)
{
    timeline->frame = 0;
    timeline->onTimeline = true;
    timeline->stepping = false;
    timeline->kept = 1;
    timeline->snapshots[0] = motionOf(start);
}

void frameStarting(Timeline* timeline) { timeline->stepping = scene.animating != 0; }

void frameDrawn(Timeline* timeline)
{
    if (!timeline->stepping) return;
    timeline->stepping = false;
    ++timeline->frame;
    if (timeline->onTimeline) keepSnapshotIfDue(timeline);
}

void leaveTimeline(Timeline* timeline) { timeline->onTimeline = false; }

bool goToFrame(Timeline* timeline, long long n)
{
    if (n < 0 || n > LAST_FRAME) return false;
    long long snapshot = n / SNAPSHOT_SPACING;
    // A frame past the last saved snapshot is replayed from that snapshot.
    if (snapshot >= timeline->kept) snapshot = timeline->kept - 1;
    const long long fromSnapshot = snapshot * SNAPSHOT_SPACING;
    // Stepping on from the current frame is used only when it lies between that snapshot and n, so
    // it never takes more steps than replaying from the snapshot.
    const bool fromHere = timeline->onTimeline && timeline->frame <= n && timeline->frame >= fromSnapshot;
    if (!fromHere) {
        setMotion(&scene, timeline->snapshots[snapshot]);
        timeline->frame = fromSnapshot;
        timeline->onTimeline = true;
    }
    while (timeline->frame < n) step(timeline);
    // The world vertices of the frame reached, as its display will make them, for whoever reads
    // them before that (a snapshot restored above has none of its own).
    animateScene(0);
    return true;
}

long long farthestKept(const Timeline* timeline) { return (timeline->kept - 1) * SNAPSHOT_SPACING; }
