/*
 * Copies this object's position and facing to the audio device on enabling, before the first
 * LateUpdate comes round, and again in each LateUpdate.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Transform.h"

namespace ls {

void AudioListener::OnEnable() {
    Send();
}

void AudioListener::LateUpdate() {
    Send();
}

void AudioListener::Send() {
    AudioSystem* system = AudioSystem::Find();
    if (system == nullptr) return;
    const Transform& t = transform();
    system->Device().SetListener({t.position(), t.forward(), t.up()});
}

}  // namespace ls
