/*
 * Turns every listed object that still exists by its per-frame step, scaled by the time scale
 * where asked.
 */
#include "actors/AutoRotater.h"

#include "platform/core/Time.h"

namespace ls {

void AutoRotater::Update() {
    for (const AutoRotaterData& d : RotateObjcets) {
        GameObject* go = d.ObjectToSpin.get();
        if (!go) continue;
        const glm::vec3 spin = d.ScaledTime ? d.ObjectSpinSpeed * Time::timeScale() : d.ObjectSpinSpeed;
        go->transform().Rotate(spin);
    }
}

}  // namespace ls
