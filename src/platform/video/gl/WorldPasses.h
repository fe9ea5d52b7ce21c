#pragma once
#include <glm/glm.hpp>

#include "platform/video/SceneCollector.h"
#include "platform/video/gl/BlobShadowPass.h"
#include "platform/video/gl/SkyPass.h"
#include "platform/video/gl/WaterPass.h"

namespace ls {

// The passes that dress the world between the opaque scene and the see-through one: the soft shadows on
// the ground, then the sky into what is still empty, then the water. Each leaves depth testing on and
// blending off; the caller binds its own program and vertex array again afterwards.
class WorldPasses {
public:
    struct Stats {
        int shadows = 0;
        int waters = 0;
    };

    // `sky`: paint the sky too (the main view of a scene that has one).
    void DrawAfterOpaque(const SceneCollector::View& view, bool sky);
    const Stats& stats() const { return stats_; }

private:
    SkyPass sky_;
    BlobShadowPass shadows_;
    WaterPass water_;
    Stats stats_;
};

}  // namespace ls
