/*
 * Asks for a one-shot copy of the shared sound template at this object's position whenever it is
 * enabled; an empty ClipName plays nothing.
 */
#include "actors/SoundOnShow.h"

#include <nlohmann/json.hpp>

#include "actors/OneShotSound.h"
#include "platform/core/Transform.h"

namespace ls {

void SoundOnShow::OnEnable() {
    OneShotSound::Play(OneShotSound::Template(), ClipName, transform().position());
}

void SoundOnShow::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["ClipName"] = ClipName;
}

}  // namespace ls
