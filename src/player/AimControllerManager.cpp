/*
 * Each late update turns the bone by the shortest rotation that carries the aim's forward axis
 * onto the line to the target.
 */
#include "player/AimControllerManager.h"

#include <glm/gtx/quaternion.hpp>

#include "player/WeaponsCameraRotation.h"

namespace ls {

void AimControllerManager::LateUpdate() {
    GameObject* target = targetTransform.get();
    GameObject* aim = aimTransform.get();
    GameObject* b = bone.get();
    if (!target || !aim || !b) return;
    Transform& t = b->transform();
    if (restOf_.get() != b) {
        restOf_ = b;
        rest_ = t.localRotation();
    }
    // Has to precede the reads of the aim: with the aim below the bone, `from` is then its rest
    // direction.
    t.SetLocalRotation(rest_);
    const glm::vec3 from = aim->transform().forward();
    const glm::vec3 toward = target->transform().position() - aim->transform().position();
    if (glm::length(toward) < 1e-6f) return;
    const glm::quat fromTo = glm::rotation(glm::normalize(from), glm::normalize(toward));
    t.SetRotation(fromTo * t.rotation());
}

}  // namespace ls
