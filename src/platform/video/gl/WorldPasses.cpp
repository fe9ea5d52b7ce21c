/*
 * Draws the sky, then later the shadows and the water over them, and adds up their counts for
 * stats().
 */
#include "platform/video/gl/WorldPasses.h"

#include "platform/core/Time.h"

namespace ls {

void WorldPasses::DrawSky(const SceneCollector::View& view) {
    sky_.Draw(view.viewProjection, view.position);
    skyTriangles_ = sky_.Triangles();
}

void WorldPasses::DrawAfterOpaque(const SceneCollector::View& view) {
    stats_ = {};
    stats_.shadows = shadows_.Draw(view.viewProjection, view.position, view.planes, view.pixelsPerUnit);
    stats_.waters = water_.Draw(view.viewProjection, view.position, view.planes, Time::time());
    stats_.triangles = skyTriangles_ + shadows_.Triangles() + water_.Triangles();
    // Cleared so that a frame without DrawSky does not count an earlier sky again.
    skyTriangles_ = 0;
}

}  // namespace ls
