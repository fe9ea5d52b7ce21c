#pragma once
#include <memory>
#include <string_view>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"

namespace ls {

// The engine's sound module: the audio device chosen at start-up and its mixer.
// At the end of every frame it hands the device the frame's real time, so the null backend's voices
// advance in step with the run.
class AudioSystem : public EngineModule {
public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);

    // The module on the running engine.
    static AudioSystem& Get();
    // The module if one is installed, nullptr otherwise (or when no engine runs).
    static AudioSystem* Find();

    AudioDevice& Device() { return *device_; }
    AudioMixer& Mixer() { return device_->Mixer(); }
    void SetDevice(std::unique_ptr<AudioDevice> device);

    void OnFrameEnd() override;

private:
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace ls
