/*
 * Drives the engine through a recording and stops with a RecordingError where the run no longer
 * matches it. The clock, the touch tap and the late inputs all take their data from the frame at
 * index_, which Run moves on, so they stay on the same frame. Start hands the recorded reads to
 * Outside and belongs before Run.
 */
#include "platform/replay/Replayer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchInput.h"
#include "platform/replay/InputActions.h"
#include "platform/replay/Outside.h"
#include "platform/replay/ReplayClock.h"
#include "platform/ui/Button.h"

namespace ls {

// The clock holds a pointer to this Replayer, which must outlive it. Past the last frame it gives
// 0.0.
std::unique_ptr<Clock> Replayer::MakeClock() {
    return std::make_unique<ReplayClock>(
        [this] { return index_ < rec_.frames.size() ? rec_.frames[index_].dt : 0.0; });
}

namespace {
// Gives a plain function a place at the end of the engine's frame.
class LateInputs : public EngineModule {
public:
    explicit LateInputs(std::function<void()> perform) : perform_(std::move(perform)) {}
    void OnFrameEnd() override { perform_(); }

private:
    std::function<void()> perform_;
};
}  // namespace

void Replayer::InstallWindowSlot(Engine& engine) {
    engine.AddModule<LateInputs>(std::make_unique<LateInputs>([this] {
        if (index_ >= rec_.frames.size() || lateFault_) return;
        try {
            PerformAll(rec_.frames[index_].late, index_ + 1);
        } catch (const RecordingError& e) {
            // Kept instead of thrown through the engine in the middle of its frame; Run throws it
            // once Step is back. Until then no more late inputs are performed.
            lateFault_ = e;
        }
    }));
}

void Replayer::Start(const Engine& engine) {
    // The frame count is asked for anew at each call, so the engine must outlive the replay. The
    // reads are moved out, so they can be handed over only once.
    Outside::Replay([&engine] { return engine.frameCount(); }, std::move(rec_.reads));
    rec_.reads.clear();
}

namespace {
void ThrowOnFault(size_t frame) {
    if (!Outside::Fault().empty())
        throw RecordingError("diverged", "by frame " + std::to_string(frame) + ": " + Outside::Fault());
}
}  // namespace

// Performs inputs in their recorded order and throws at the first that fails, leaving the rest
// undone. `frame` serves only the message.
void Replayer::PerformAll(const std::vector<std::pair<std::string, std::string>>& inputs, size_t frame) {
    for (const auto& [kind, arg] : inputs) {
        if (kind == "click") {
            GameObject* go = GameObject::Find(arg);
            Button* b = go ? go->GetComponent<Button>() : nullptr;
            // A button that is there but refuses the click counts as a divergence too.
            if (b && b->Click()) continue;
            throw RecordingError("diverged", "before frame " + std::to_string(frame) +
                                                 " the recording clicks '" + arg +
                                                 "', which this run has no clickable button at");
        }
        if (!InputActions::Run(kind, arg))
            throw RecordingError("diverged", "before frame " + std::to_string(frame) + " the recording's " +
                                                 kind + " " + arg + " cannot be performed");
    }
}

void Replayer::Run(Engine& engine) {
    // Takes the tap off however Run ends, by an exception too, since the tap points to this
    // Replayer.
    struct TapOff {
        ~TapOff() { TouchInput::Get().SetFrameTap({}); }
    } tapOff;
    // Replaces the frame's touch input with the recorded one.
    TouchInput::Get().SetFrameTap([this](TouchInput::Fed& fed) {
        if (index_ >= rec_.frames.size()) return;
        const Recording::Frame& f = rec_.frames[index_];
        fed.axes = f.axes;
        fed.buttons = f.buttons;
        fed.edge = f.edge == 1   ? TouchInput::Edge::Left
                   : f.edge == 2 ? TouchInput::Edge::Right
                                 : TouchInput::Edge::None;
    });
    for (index_ = 0; index_ < rec_.frames.size(); ++index_) {
        if (engine.QuitRequested())
            throw RecordingError("diverged", "the game quit after frame " + std::to_string(index_) + " of " +
                                                 std::to_string(rec_.frames.size()));
        // Before Step, because these inputs were made before the frame began.
        PerformAll(rec_.frames[index_].inputs, index_ + 1);
        engine.Step();
        if (lateFault_) throw *lateFault_;
        Outside::CheckUpTo(engine.frameCount());
        ThrowOnFault(index_ + 1);
    }
    // index_ is now past the last frame, so the tap and the late slot do nothing from here on.
    PerformAll(rec_.finalInputs, rec_.frames.size() + 1);
    Outside::CheckUpTo(engine.frameCount() + 1);
    ThrowOnFault(rec_.frames.size());
}

}  // namespace ls
