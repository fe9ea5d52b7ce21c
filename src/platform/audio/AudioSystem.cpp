/*
 * Owns the audio device, gives other code access to it through the running engine, and drives it
 * once at each frame end.
 */
#include "platform/audio/AudioSystem.h"

#include <utility>

#include "platform/audio/null/NullAudioDevice.h"

namespace ls {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) {
    SetDevice(std::move(device));
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // An empty pointer is replaced by the null backend, so device_ can be dereferenced unchecked.
    // The mixer belongs to the device, so a new device brings its own levels.
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

AudioSystem& AudioSystem::Get() {
    return Engine::Get().RequireModule<AudioSystem>("AudioSystem");
}

AudioSystem* AudioSystem::Find() {
    Engine* engine = Engine::TryGet();
    return engine ? engine->GetModule<AudioSystem>() : nullptr;
}

void AudioSystem::OnFrameEnd() {
    Engine* engine = Engine::TryGet();
    device_->Update(engine ? engine->unscaledDeltaTime() : 0.0);
}

}  // namespace ls
