/*
 * Runs a real Engine on a fixed 0.02 s clock with a Recorder attached, and checks under which
 * frame each input and outside read is filed once the recording is loaded back. SetUp wires the
 * parts: a RecordingClock that holds the recorder, Outside sending its reads to Recorder::Read
 * under the engine's frame count, and a module that lets a test act inside OnFrameEnd.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/FixedClock.h"
#include "platform/replay/Outside.h"
#include "platform/replay/Recorder.h"
#include "platform/replay/RecordingClock.h"
#include "support/Process.h"

namespace {

using ls::Outside;

// Stands in for the window's event pump: makes input at the end of the frames it is told to.
class EndOfFrameInput : public ls::EngineModule {
public:
    std::function<void()> atEnd;
    void OnFrameEnd() override {
        if (atEnd) atEnd();
    }
};

struct RecorderTest : ::testing::Test {
    TempDir dir;
    ls::Engine engine;
    std::unique_ptr<ls::Recorder> recorder;
    // The engine owns the module; this pointer is only for setting atEnd.
    EndOfFrameInput* pump = nullptr;
    void SetUp() override {
        ls::Recording header;
        header.seed = 9;
        // Made before the clock, which takes a reference to it.
        recorder = std::make_unique<ls::Recorder>(engine, header, dir / "run.rec", true);
        engine.SetClock(
            std::make_unique<ls::RecordingClock>(std::make_unique<ls::FixedClock>(0.02), *recorder));
        pump = engine.AddModule<EndOfFrameInput>(std::make_unique<EndOfFrameInput>());
        Outside::Record([this] { return engine.frameCount(); },
                        [this](const Outside::Key& k, const Outside::Value& v) { recorder->Read(k, v); });
    }
    // The callbacks given to Outside hold this fixture, so recording has to end before the engine
    // and recorder are destroyed.
    void TearDown() override { Outside::GoLive(); }
    static ls::Recording Load(const std::filesystem::path& file) {
        return ls::Recording::Load(file.string());
    }
};

TEST_F(RecorderTest, InputBetweenFramesGoesBeforeTheNextOneAndTheWindowsAtTheFramesEnd) {
    engine.Step();
    recorder->Input("click", "Canvas/Play");  // a scenario step, between frames 1 and 2
    pump->atEnd = [this] { recorder->Input("click", "Canvas/Pause"); };
    engine.Step();
    // Without this, frame 3 would get a late click as well.
    pump->atEnd = nullptr;
    engine.Step();
    recorder->Input("click", "Canvas/Quit");
    recorder->Finish();

    const ls::Recording rec = Load(dir / "run.rec");
    ASSERT_EQ(rec.frames.size(), 3u);
    EXPECT_EQ(rec.seed, 9u);
    EXPECT_EQ(rec.frames[0].dt, 0.02);
    using Inputs = std::vector<std::pair<std::string, std::string>>;
    // frames counts from 0, so this is the second frame. The last click has no frame after it and
    // lands in finalInputs.
    EXPECT_EQ(rec.frames[1].inputs, (Inputs{{"click", "Canvas/Play"}}));
    EXPECT_EQ(rec.frames[1].late, (Inputs{{"click", "Canvas/Pause"}}));
    EXPECT_TRUE(rec.frames[2].inputs.empty());
    EXPECT_EQ(rec.finalInputs, (Inputs{{"click", "Canvas/Quit"}}));
}

TEST_F(RecorderTest, F9SavesFromLaunchToTheLastWholeFrame) {
    engine.Step();
    (void)Outside::Seconds();
    engine.Step();
    // Mid-frame, as the window's F9 is: the frame under way and its reads are left out.
    pump->atEnd = [this] {
        (void)Outside::Seconds();
        std::string error;
        EXPECT_TRUE(recorder->SaveTo(dir / "f9.rec", error)) << error;
    };
    engine.Step();

    const ls::Recording saved = Load(dir / "f9.rec");
    EXPECT_EQ(saved.frames.size(), 2u);
    ASSERT_EQ(saved.reads.size(), 1u);
    // This read was made between the two steps, when the frame count was 1.
    EXPECT_EQ(saved.reads.begin()->first.frame, 1);
}

}  // namespace
