/*
 * Turns a backend name into a ready device. Opening a real backend can fail; that case and an
 * unknown name both end in a warning and a silent device, so the caller can use the result without
 * a null check.
 */
#include "platform/audio/AudioDevice.h"

#include <string>

#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/openal/OpenAlAudioDevice.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/core/Debug.h"

namespace ls {

std::unique_ptr<AudioDevice> AudioDevice::Create(std::string_view backend) {
    if (backend == kNullBackend) return std::make_unique<NullAudioDevice>();
    if (backend == kOpenAlBackend) {
        std::string error;
        // On failure the pointer is empty and the reason is read from error, so the string is
        // declared outside the if to outlive it.
        if (std::unique_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::Open(true, &error)) return device;
        Debug::LogWarning("Audio device could not be opened (" + error + "); playing without sound");
        return std::make_unique<NullAudioDevice>();
    }
    if (backend == kSdlBackend) {
        std::string error;
        if (std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(&error)) return device;
        Debug::LogWarning("Audio device could not be opened (" + error + "); playing without sound");
        return std::make_unique<NullAudioDevice>();
    }
    // The view is copied into a string so that it can be joined with +.
    Debug::LogWarning("Unknown audio backend \"" + std::string(backend) + "\"; playing without sound");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace ls
