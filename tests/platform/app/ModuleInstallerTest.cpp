/*
 * Checks how modules are installed into an Engine, found again, run and destroyed. A module is
 * registered under the type given to AddModule, and that type, not the object's concrete class, is
 * the key for lookups. Install order decides the rest: frame phases follow it and destruction
 * reverses it. Small probe modules write to a shared log to make that order visible, and the death
 * tests cover lookups of absent modules and double installation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/haptics/CameraShake.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/video/null/NullVideoSystem.h"

using namespace ls;

namespace {

TEST(ModuleInstallerTest, HeadlessModulesAreFoundUnderTheirInterfaces) {
    HeadlessEngine engine;
    VideoSystem* video = engine.GetModule<VideoSystem>();
    ASSERT_NE(video, nullptr);
    EXPECT_STREQ(video->BackendName(), "null");
    EXPECT_EQ(engine.GetModule<NullVideoSystem>(), nullptr);  // never under the backend's own type
    EXPECT_NE(engine.GetModule<TouchInput>(), nullptr);
    EXPECT_NE(engine.GetModule<PhysicsWorld>(), nullptr);
    EXPECT_NE(engine.GetModule<DebugDraw>(), nullptr);
    EXPECT_NE(engine.GetModule<CameraShake>(), nullptr);
    EXPECT_NE(engine.GetModule<Haptics>(), nullptr);
    EXPECT_NE(engine.GetModule<AudioSystem>(), nullptr);
    EXPECT_STREQ(Haptics::Get().Backend().Name(), "null");
}

TEST(ModuleInstallerTest, NullVideoRecordsFramesAndScreenshotRequests) {
    HeadlessEngine engine;
    // The module is registered as VideoSystem, so the backend's own methods can be reached only by
    // a cast.
    auto* video = dynamic_cast<NullVideoSystem*>(engine.GetModule<VideoSystem>());
    ASSERT_NE(video, nullptr);
    for (int i = 0; i < 3; ++i) engine.Step();
    EXPECT_EQ(video->FramesDrawn(), 3);
    // The null backend saves no picture and returns false, yet still records the request.
    EXPECT_FALSE(video->SaveScreenshot("shot.png"));
    ASSERT_EQ(video->ScreenshotRequests().size(), 1u);
    EXPECT_EQ(video->ScreenshotRequests()[0], "shot.png");
}

// Records the frame phases modules see, in order, into a shared log.
struct PhaseProbe : EngineModule {
    std::string name;
    // Not owned. The log has to outlive the engine, since probes may write to it while being
    // destroyed, so the tests declare it first.
    std::vector<std::string>* log;
    PhaseProbe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnFrameStart() override { log->push_back(name + ".start"); }
    void OnFrameEnd() override { log->push_back(name + ".end"); }
};
// A separate type for each probe, because two modules cannot be installed under the same one.
struct FirstProbe : PhaseProbe {
    using PhaseProbe::PhaseProbe;
};
struct SecondProbe : PhaseProbe {
    using PhaseProbe::PhaseProbe;
};

TEST(ModuleInstallerTest, ModulesRunInTheOrderTheyAreInstalledNotTheOrderTheyAreUsed) {
    std::vector<std::string> log;
    Engine engine;
    engine.AddModule<FirstProbe>(std::make_unique<FirstProbe>("first", &log));
    engine.AddModule<SecondProbe>(std::make_unique<SecondProbe>("second", &log));
    // Asking for the second module before the first step must not move it forward. Note that the
    // end phase runs in the same order as the start phase, not in reverse.
    engine.RequireModule<SecondProbe>("SecondProbe");
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first.start", "second.start", "first.end", "second.end"}));
}

// Notes its own destruction and whether the module it leans on was still installed then.
struct LeaningProbe : EngineModule {
    std::vector<std::string>* log;
    explicit LeaningProbe(std::vector<std::string>* l) : log(l) {}
    ~LeaningProbe() override {
        // Relies on Engine::Get() and module lookup still working while the engine is destroying
        // its modules.
        log->push_back(Engine::Get().GetModule<FirstProbe>() ? "leaning gone, first still there"
                                                             : "leaning gone after first");
    }
};
// Installed under FirstProbe, so LeaningProbe's lookup finds it, while its own destructor adds the
// entry to the log.
struct NotingProbe : FirstProbe {
    using FirstProbe::FirstProbe;
    ~NotingProbe() override { log->push_back(name + " gone"); }
};

TEST(ModuleInstallerTest, ModulesGoInTheReverseOfTheirInstallOrder) {
    std::vector<std::string> log;
    {
        // The inner scope destroys the engine, and with it the modules, before the log is
        // compared.
        Engine engine;
        engine.AddModule<FirstProbe>(std::make_unique<NotingProbe>("first", &log));
        engine.AddModule<LeaningProbe>(std::make_unique<LeaningProbe>(&log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"leaning gone, first still there", "first gone"}));
}

TEST(ModuleInstallerTest, FramePhaseOrderNamesEveryModuleInItsPlace) {
    const std::string order = ModuleInstaller::FramePhaseOrder();
    // Starting at 0 with a strict comparison also requires some text ahead of the first name. Each
    // later name must then first occur after the one before it.
    size_t last = 0;
    for (const char* m : {"TouchInput", "PhysicsWorld", "DebugDraw", "CameraShake", "Haptics", "AudioSystem",
                          "WindowInput", "VideoSystem"}) {
        const size_t at = order.find(m);
        ASSERT_NE(at, std::string::npos) << m;
        EXPECT_GT(at, last) << m;
        last = at;
    }
}

using ModuleInstallerDeathTest = ::testing::Test;

TEST_F(ModuleInstallerDeathTest, AModuleThatWasNeverInstalledIsAFaultNotASilentAdd) {
    // The threadsafe style runs the test binary afresh for each death statement instead of
    // continuing in a bare fork, so threads of this process cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A plain Engine comes without modules, unlike HeadlessEngine, so the lookup must end the
    // process with this message.
    EXPECT_DEATH(
        {
            Engine engine;
            TouchInput::Get();
        },
        "no TouchInput module");
    EXPECT_DEATH(
        {
            Engine engine;
            PhysicsWorld::Get();
        },
        "no PhysicsWorld module");
}

TEST_F(ModuleInstallerDeathTest, InstallingTheSameInterfaceTwiceIsAFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // HeadlessEngine has already installed its modules, so the explicit call is the second
    // installation.
    EXPECT_DEATH(
        {
            HeadlessEngine engine;
            ModuleInstaller::InstallHeadless(engine);
        },
        "installed twice");
}

}  // namespace
