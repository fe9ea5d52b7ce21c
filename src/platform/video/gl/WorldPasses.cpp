#include "platform/video/gl/WorldPasses.h"

#include "platform/core/Time.h"

namespace ls {

void WorldPasses::DrawAfterOpaque(const SceneCollector::View& view, bool sky) {
    stats_ = {};
    stats_.shadows = shadows_.Draw(view.viewProjection, view.position, view.planes, view.pixelsPerUnit);
    if (sky) sky_.Draw(view.viewProjection, view.position);
    stats_.waters = water_.Draw(view.viewProjection, view.position, view.planes, Time::time());
}

}  // namespace ls
