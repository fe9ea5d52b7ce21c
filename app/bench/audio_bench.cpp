/*
 * Times sound at three depths: making the clips, mixing voices in plain code, and rendering a
 * scene through OpenAL. The last two make their clip, buffer and, for OpenAL, device and voices
 * before the timed loop, so only the mix or render call and the small upkeep around it count. Both
 * produce 1024 stereo frames per iteration, which makes their times comparable.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/ClipLibrary.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/audio/openal/OpenAlAudioDevice.h"

using namespace ls;

namespace {

// The whole start-up set; Arg is the worker count (0 = one per hardware thread).
void BM_ClipLibraryBuildAll(benchmark::State& state) {
    for (auto _ : state) {
        ClipLibrary library(AudioClip::kDefaultFrequency, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(library.Clips().data());
    }
}
// Wall-clock time, because the CPU time reported by default covers the main thread alone and would
// miss the work done by the workers.
BENCHMARK(BM_ClipLibraryBuildAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One clip at a time, to see which ones dominate.
void BM_ClipBuild(benchmark::State& state) {
    const std::string_view name = ClipLibrary::Names()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(name));
    for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::Build(name));
}
// DenseRange includes its upper end, hence the - 1: each Arg is an index into Names().
BENCHMARK(BM_ClipBuild)
    ->DenseRange(0, static_cast<int>(ClipLibrary::Names().size()) - 1)
    ->Unit(benchmark::kMillisecond);

// One SDL callback's worth of stereo output with `Arg` voices playing.
void BM_MixVoices(benchmark::State& state) {
    const AudioClipPtr clip = ClipLibrary::Build("RifleShot");
    std::vector<Voice> voices(static_cast<std::size_t>(state.range(0)));
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        // Refilled every iteration so that each mix starts from position 0 with all voices
        // playing, whatever the previous mix changed. The pitches differ from voice to voice: 0.90
        // for the first, 1.21 for the last of 32.
        for (std::size_t i = 0; i < voices.size(); ++i) {
            voices[i] = {.id = static_cast<VoiceId>(i + 1),
                         .clip = clip,
                         .volume = 0.5f,
                         .pitch = 0.9f + 0.01f * static_cast<float>(i),
                         .loop = true,
                         .group = AudioMixer::kSfxGroup,
                         .position = 0.0,
                         .playing = true};
        }
        VoiceMixer::Mix(voices, {1.0f, 0.8f}, out.data(), 1024, 2, 48000);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixVoices)->Arg(4)->Arg(32);

// One SDL callback's worth from OpenAL with `Arg` placed voices around the listener, limiter on.
void BM_OpenAlRender(benchmark::State& state) {
    std::string error;
    std::unique_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::Open(false, &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    const AudioClipPtr clip = ClipLibrary::Build("RifleShot");
    for (int i = 0; i < state.range(0); ++i) {
        // Steps of 0.7 radians on a circle of radius 30: voice 1 lands near (19.3, 0, 22.9). Nine
        // steps make 6.3, just past a full turn, so later voices fall between earlier ones.
        const float a = 0.7f * static_cast<float>(i);
        device->Play({.clip = clip,
                      .volume = 0.5f,
                      .loop = true,
                      .group = "Sfx",
                      .position = glm::vec3(30.0f * std::sin(a), 0.0f, 30.0f * std::cos(a))});
    }
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        device->Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OpenAlRender)->Arg(4)->Arg(32);

}  // namespace
