/*
 * Tests haptic requests along two paths. In a plain headless engine the static Haptics calls end
 * in a recording backend, which the tests read back. The SDL backend gets a fake Rumbler that
 * notes each rumble: with a gamepad present the pulses of a pattern play out as Update passes
 * time, and without one the request goes to CameraShake, whose offset is read after engine steps.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/haptics/CameraShake.h"
#include "platform/haptics/HapticPattern.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/null/NullHapticsBackend.h"
#include "platform/haptics/sdl/SdlHapticsBackend.h"

using namespace ls;

namespace {

constexpr HapticType kAll[] = {HapticType::MediumImpact, HapticType::HeavyImpact, HapticType::RigidImpact,
                               HapticType::Success, HapticType::Failure};

TEST(HapticsTest, HeadlessRecordsEachRequestWithItsType) {
    HeadlessEngine engine;
    ASSERT_NE(engine.GetModule<Haptics>(), nullptr);  // installed headless, with the recorder
    for (HapticType t : kAll) Haptics::Haptic(t);
    Haptics::Haptic(HapticType::Success);
    // The cast to a reference throws if another backend is installed, so the test fails here
    // instead of reading the wrong object.
    auto& rec = dynamic_cast<NullHapticsBackend&>(Haptics::Get().Backend());
    EXPECT_STREQ(rec.Name(), "null");
    // Five types once each plus Success again makes 6, hence 2 for Success and 1 for Failure
    // below.
    ASSERT_EQ(rec.Played().size(), 6u);
    EXPECT_EQ(rec.Played().front(), HapticType::MediumImpact);
    EXPECT_EQ(rec.Count(HapticType::Success), 2);
    EXPECT_EQ(rec.Count(HapticType::Failure), 1);
}

TEST(HapticsTest, GlobalSwitchSilencesEverything) {
    HeadlessEngine engine;
    EXPECT_TRUE(Haptics::HapticsActive());
    Haptics::SetHapticsActive(false);
    for (HapticType t : kAll) Haptics::Haptic(t);
    auto& rec = dynamic_cast<NullHapticsBackend&>(Haptics::Get().Backend());
    EXPECT_TRUE(rec.Played().empty());
    // Requests made while switched off are dropped, not held back: after switching on, the record
    // has the one new HeavyImpact and none of the earlier five.
    Haptics::SetHapticsActive(true);
    Haptics::Haptic(HapticType::HeavyImpact);
    EXPECT_EQ(rec.Played(), std::vector<HapticType>{HapticType::HeavyImpact});
}

TEST(HapticsTest, EveryTypeHasItsOwnPattern) {
    std::set<std::vector<std::tuple<float, float, int, int>>> seen;
    for (HapticType t : kAll) {
        const HapticPattern& p = PatternFor(t);
        ASSERT_FALSE(p.pulses.empty()) << HapticTypeName(t);
        EXPECT_GT(p.shakeDegrees, 0) << HapticTypeName(t);
        // The key is the whole pulse list, timing included. The shake strength is not in it, so
        // two types that differ only there would count as equal and fail the insert.
        std::vector<std::tuple<float, float, int, int>> key;
        for (const RumblePulse& r : p.pulses) key.emplace_back(r.low, r.high, r.ms, r.gapMs);
        EXPECT_TRUE(seen.insert(key).second) << HapticTypeName(t);
    }
    EXPECT_GT(PatternFor(HapticType::HeavyImpact).pulses[0].low,
              PatternFor(HapticType::MediumImpact).pulses[0].low);
}

struct FakeRumbler : Rumbler {
    bool plugged = true;
    // Points to a list owned by the test, because the rumbler itself is moved into the backend.
    // The list has to outlive the backend.
    std::vector<std::tuple<float, float, int>>* calls;
    explicit FakeRumbler(std::vector<std::tuple<float, float, int>>* c) : calls(c) {}
    bool Available() override { return plugged; }
    void Rumble(float low, float high, int ms) override { calls->emplace_back(low, high, ms); }
};

TEST(SdlHapticsTest, PlaysThePulsesOfAPatternOverTime) {
    HeadlessEngine engine;
    std::vector<std::tuple<float, float, int>> calls;
    SdlHapticsBackend backend(std::make_unique<FakeRumbler>(&calls));
    backend.Play(HapticType::Failure);
    const HapticPattern& p = PatternFor(HapticType::Failure);
    // The first pulse goes out from Play itself, before any Update.
    ASSERT_EQ(calls.size(), 1u);
    // At most 100 updates of 0.01 s, one second in all, so a pattern that does not end fails the
    // check below instead of looping on.
    for (int i = 0; i < 100 && backend.Playing(); ++i) backend.Update(0.01);
    EXPECT_FALSE(backend.Playing());
    ASSERT_EQ(calls.size(), p.pulses.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_FLOAT_EQ(std::get<0>(calls[i]), p.pulses[i].low);
        EXPECT_EQ(std::get<2>(calls[i]), p.pulses[i].ms);
    }
    EXPECT_EQ(CameraShake::Get().Requests(), 0);  // a gamepad rumbles; the view stays still
}

TEST(SdlHapticsTest, WithoutAGamepadTheViewShakesInstead) {
    HeadlessEngine engine;
    std::vector<std::tuple<float, float, int>> calls;
    auto rumbler = std::make_unique<FakeRumbler>(&calls);
    // Has to be set before the move below, which hands the rumbler to the backend.
    rumbler->plugged = false;
    Haptics::Get().SetBackend(std::make_unique<SdlHapticsBackend>(std::move(rumbler)));
    Haptics::Haptic(HapticType::HeavyImpact);
    EXPECT_TRUE(calls.empty());
    CameraShake& shake = CameraShake::Get();
    EXPECT_EQ(shake.Requests(), 1);
    EXPECT_TRUE(shake.Active());
    engine.Step();
    const glm::vec2 o = shake.Offset();
    EXPECT_GT(glm::length(o), 0.0f);
    EXPECT_LE(glm::length(o), PatternFor(HapticType::HeavyImpact).shakeDegrees * 1.5f);
    // A lighter request does not cut a strong shake short; the shake dies away.
    Haptics::Haptic(HapticType::RigidImpact);
    EXPECT_EQ(shake.Requests(), 2);
    // One second of frames outlasts the shake, after which the offset is exactly zero and not
    // merely small.
    engine.StepFor(1.0);
    EXPECT_FALSE(shake.Active());
    EXPECT_EQ(shake.Offset(), glm::vec2(0));
    // The switch covers the shake as well: the request count stays at 2.
    Haptics::SetHapticsActive(false);
    Haptics::Haptic(HapticType::Failure);
    EXPECT_EQ(shake.Requests(), 2);
}

}  // namespace
