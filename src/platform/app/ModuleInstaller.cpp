/*
 * Puts the engine together by adding its modules in one fixed order. The headless and the window
 * path each fill a Backends with factories and hand it to InstallInOrder, so the shared order is
 * written once and only the devices differ. InstallServices and InstallAds add the modules that
 * follow, so a caller runs them afterwards, in that order, for the phase list to hold.
 */
#include "platform/app/ModuleInstaller.h"

#include <functional>
#include <memory>

#include "platform/ads/AdNetworks.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/haptics/CameraShake.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/null/NullHapticsBackend.h"
#include "platform/haptics/sdl/SdlHapticsBackend.h"
#include "platform/input/TouchInput.h"
#include "platform/net/NetModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/video/gl/GlVideoSystem.h"
#include "platform/video/null/NullVideoSystem.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/WindowBackends.h"
#include "platform/window/WindowInput.h"

namespace ls {

namespace {

// Plain text that nothing ties to the AddModule calls: a module added or moved below needs the
// same change here and in the header's list.
const char* kFramePhaseOrder =
    "Engine modules, in the order they take part in every frame phase:\n"
    "  1. TouchInput    frame start: last frame's fed input becomes this frame's\n"
    "  2. PhysicsWorld  fixed steps: simulates\n"
    "  3. DebugDraw     frame start and late frame: the frame's markers\n"
    "  4. CameraShake   read by the video while drawing\n"
    "  5. Haptics       frame end: rumble patterns (headless: recorded)\n"
    "  6. AudioSystem   frame end: the device advances (headless: null device)\n"
    "  7. WindowInput   frame end, window only: window events into TouchInput\n"
    "  8. VideoSystem   frame end: draws the frame (headless: recorded)\n"
    "  9. NetModule     frame start: answers of the network reach their callers\n"
    " 10. AnalyticsTransport  frame end: the frame's events to the outbox, uploads\n"
    " 11. AdNetworks    frame start: ad answers; a full-screen ad takes input and sound\n";

const char* kControls =
    "Hold the left mouse button to raise the scope, drag to aim, release to fire\n"
    "Right drag: aim  \u2022  Esc: pause  \u2022  F1: markers  \u2022  F3: fps  \u2022  F11: fullscreen  "
    "\u2022  "
    "F12: screenshot";

// What differs between headless and the window. Each is made when its place in the order comes, since
// some backends reach modules installed before them.
struct Backends {
    std::shared_ptr<SdlWindow> window;  // null headless
    std::function<std::unique_ptr<HapticsBackend>()> haptics;
    std::function<std::unique_ptr<AudioDevice>()> audio;
    std::function<std::unique_ptr<VideoSystem>()> video;
    std::function<void(Engine&)> windowSlot;  // headless: what stands in for the window's input
};

// The haptics, audio and video factories must be set, since calling an empty std::function throws.
// Only the window and `windowSlot` are optional.
void InstallInOrder(Engine& e, const Backends& b) {
    e.AddModule<TouchInput>(std::make_unique<TouchInput>());
    e.AddModule<PhysicsWorld>(std::make_unique<PhysicsWorld>());
    e.AddModule<DebugDraw>(std::make_unique<DebugDraw>());
    e.AddModule<CameraShake>(std::make_unique<CameraShake>());
    // The factory runs here and not earlier, when the four modules above are already in the
    // engine.
    e.AddModule<Haptics>(std::make_unique<Haptics>(b.haptics()));
    e.AddModule<AudioSystem>(std::make_unique<AudioSystem>(b.audio()));
    // WindowInput shares this SdlWindow with the video made from the same Backends, so events and
    // drawing concern one window.
    if (b.window) e.AddModule<WindowInput>(std::make_unique<WindowInput>(e, b.window));
    // Place 7 is filled from one source at most: the slot is looked at only without a window, and
    // an empty one leaves the place out.
    if (!b.window && b.windowSlot) b.windowSlot(e);
    e.AddModule<VideoSystem>(b.video());
}

}  // namespace

const char* ModuleInstaller::FramePhaseOrder() {
    return kFramePhaseOrder;
}

void ModuleInstaller::InstallHeadless(Engine& engine, const std::function<void(Engine&)>& windowSlot) {
    Backends b;
    b.windowSlot = windowSlot;
    b.haptics = [] { return std::make_unique<NullHapticsBackend>(); };
    b.audio = [] { return std::make_unique<NullAudioDevice>(); };
    b.video = [] { return std::make_unique<NullVideoSystem>(); };
    InstallInOrder(engine, b);
}

void ModuleInstaller::InstallWindow(Engine& engine, const WindowOptions& options) {
    Backends b;
    // Made before the first AddModule call, so an exception from opening the window leaves the
    // engine without a half-installed set of modules.
    b.window = std::make_shared<SdlWindow>(options);
    b.haptics = [] { return std::make_unique<SdlHapticsBackend>(MakeSdlRumbler()); };
    b.audio = [] { return AudioDevice::Create(AudioDevice::kOpenAlBackend); };
    // Captures `b` and `options` by reference, which holds because InstallInOrder calls the
    // factory before this function returns. A factory kept for later would need copies.
    b.video = [&] {
        auto video = std::make_unique<GlVideoSystem>(b.window);
        video->SetFrameCounterVisible(options.frameCounter);
        if (options.controlsHint) video->SetControlsHint(kControls, 5.0);
        // An empty file name means that no screenshot was asked for.
        if (!options.screenshotFile.empty())
            video->RequestScreenshot(options.screenshotFile, options.screenshotAt, true);
        return video;
    };
    InstallInOrder(engine, b);
}

// Takes ownership of both. A null pointer leaves its place out, and the network still comes before
// the analytics when both are given. Call it after InstallHeadless or InstallWindow, because a
// module's place follows from when it is added.
void ModuleInstaller::InstallServices(Engine& engine, std::unique_ptr<NetModule> net,
                                      std::unique_ptr<AnalyticsTransport> analytics) {
    if (net) engine.AddModule<NetModule>(std::move(net));
    if (analytics) engine.AddModule<AnalyticsTransport>(std::move(analytics));
}

// Call it last. As the engine destroys modules in reverse, the ads then go first, while the input
// and audio modules they hold back still exist.
void ModuleInstaller::InstallAds(Engine& engine, std::unique_ptr<AdNetworks> ads) {
    if (ads) engine.AddModule<AdNetworks>(std::move(ads));
}

}  // namespace ls
