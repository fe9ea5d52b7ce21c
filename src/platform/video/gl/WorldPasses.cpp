#include "platform/video/gl/WorldPasses.h"

#include "platform/core/Time.h"

namespace ls {

void WorldPasses::DrawSky(const SceneCollector::View& view) {
    sky_.Draw(view.viewProjection, view.position);
}

void WorldPasses::DrawAfterOpaque(const SceneCollector::View& view) {
    stats_ = {};
    stats_.shadows = shadows_.Draw(view.viewProjection, view.position, view.planes, view.pixelsPerUnit);
    stats_.waters = water_.Draw(view.viewProjection, view.position, view.planes, Time::time());
}

}  // namespace ls
