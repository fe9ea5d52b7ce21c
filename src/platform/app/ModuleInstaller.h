#pragma once
#include <functional>
#include <memory>

#include "platform/core/Engine.h"

namespace ls {

struct WindowOptions;
class NetModule;
class AdNetworks;
class AnalyticsTransport;

// The one place engine modules are installed, headless or windowed, each under its interface. The order
// of installation is the order in which the modules take part in every frame phase:
//
//   1. TouchInput    frame start: what the backends fed during the last frame becomes this frame's input
//   2. PhysicsWorld  fixed steps: takes over changed component fields, simulates; component destroys
//                    leave the world (written transforms are taken over by the next query or step)
//   3. DebugDraw     frame start: starts recording markers; late frame: the frame's markers are shown
//   4. CameraShake   read by the video while drawing
//   5. Haptics       frame end: runs rumble patterns (headless: the recorder)
//   6. AudioSystem   frame end: advances the device by the frame's real time (headless: the null device)
//   7. WindowInput   frame end, window only: pumps window events into TouchInput, before the drawing so a
//                    resize is drawn at once
//   8. VideoSystem   frame end: draws the frame (headless: the null video records it)
//   9. NetModule     frame start: the answers that came in since the last frame reach their callers
//  10. AnalyticsTransport  frame end: the frame's analytics events go to the outbox in one transaction,
//                   then the uploads that are due start
//  11. AdNetworks    frame start: the two ad networks' answers that need no server; while a full-screen
//                   ad is up, TouchInput reads nothing and the AudioSystem's mixer is muted
//
// The two services modules come from the services file, which the game reads; InstallServices adds them
// after the others (a run may have neither, and a run without a network has no NetModule).
//
// The engine destroys them in the reverse order, so a module may use the ones before it until it goes.
//
// A new module is one line in ModuleInstaller.cpp, at its place in this order.
class ModuleInstaller {
public:
    // The list above, for --help.
    static const char* FramePhaseOrder();
    // `windowSlot`, when given, adds a module in place 7 (a replay's window input).
    static void InstallHeadless(Engine& engine, const std::function<void(Engine&)>& windowSlot = {});
    // Opens the window and installs its backends. Throws std::runtime_error when the window or its GL
    // context cannot be made.
    static void InstallWindow(Engine& engine, const WindowOptions& options);
    // Places 9 and 10 of the order; `net` may be null.
    static void InstallServices(Engine& engine, std::unique_ptr<NetModule> net,
                                std::unique_ptr<AnalyticsTransport> analytics);
    // Place 11; a run without an ad server has none.
    static void InstallAds(Engine& engine, std::unique_ptr<AdNetworks> ads);
};

}  // namespace ls
