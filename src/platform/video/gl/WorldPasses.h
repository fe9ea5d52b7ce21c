#pragma once
#include <glm/glm.hpp>

#include "platform/video/SceneCollector.h"
#include "platform/video/gl/BlobShadowPass.h"
#include "platform/video/gl/SkyPass.h"
#include "platform/video/gl/WaterPass.h"

namespace ls {

// The passes that dress the world around the scene's own batches: the sky first, on the cleared screen
// above the horizon, then after the opaque scene the soft shadows on the ground and the water. Each
// leaves blending off and depth testing on; the caller binds its own program and vertex array again.
class WorldPasses {
public:
    struct Stats {
        int shadows = 0;
        int waters = 0;
        int triangles = 0;  // of the sky, the shadows and the water
    };

    // Before anything else is drawn: the opaque scene covers it where it stands in front of the sky.
    void DrawSky(const SceneCollector::View& view);
    void DrawAfterOpaque(const SceneCollector::View& view);
    const Stats& stats() const { return stats_; }

private:
    SkyPass sky_;
    BlobShadowPass shadows_;
    WaterPass water_;
    Stats stats_;
    int skyTriangles_ = 0;
};

}  // namespace ls
