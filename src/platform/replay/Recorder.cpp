/*
 * Turns a run into recording lines, to a file and to memory. BeginFrame closes the previous frame
 * and opens the next, and TakeInput and Input fill the open one. Read writes at once, so the reads
 * of a frame stand before that frame's own line. Frame and read lines go through Emit, until
 * Finish shuts it with the end line.
 */
#include "platform/replay/Recorder.h"

#include "platform/core/Engine.h"

namespace ls {

Recorder::Recorder(const Engine& engine, const Recording& header, const std::filesystem::path& file,
                   bool keep)
    : engine_(engine), header_(header.HeaderLine()), keep_(keep) {
    if (!file.empty()) {
        out_.open(file, std::ios::binary | std::ios::trunc);
        if (!out_) throw RecordingError("unreadable", file.string() + ": cannot be written");
        out_ << header_ << '\n';
    }
}

void Recorder::Emit(const std::string& line, int64_t frame) {
    if (finished_) return;  // the end line is the last
    if (out_.is_open()) out_ << line << '\n';
    if (!keep_ || overflow_) return;
    // Past the limit the kept lines are dropped whole, since a recording must run from launch, and
    // overflow_ stays set. The file goes on regardless.
    if (keptBytes_ + line.size() > kMaxKept) {
        overflow_ = true;
        kept_.clear();
        kept_.shrink_to_fit();
        return;
    }
    keptBytes_ += line.size() + 1;
    kept_.push_back({frame, line});
}

void Recorder::FlushFrame() {
    // Keeps a frame from being written twice when Finish follows a flush.
    if (!frame_ || written_ == frameNumber_) return;
    Emit(Recording::FrameLine(frameNumber_, *frame_), frameNumber_);
    written_ = frameNumber_;
    // A crash mid-run still leaves the frames before it.
    if (out_.is_open() && frameNumber_ % 60 == 0) out_.flush();
}

void Recorder::BeginFrame(double dt) {
    FlushFrame();
    frame_.emplace();
    frame_->dt = dt;
    frame_->inputs = std::move(inputs_);
    // A moved-from list has no promised content, so it is emptied before it collects for the
    // following frame.
    inputs_.clear();
    // One past the engine's count: with 9 frames counted, this one is frame 10.
    frameNumber_ = engine_.frameCount() + 1;
}

void Recorder::TakeInput(const TouchInput::Fed& fed) {
    if (!frame_) return;
    frame_->axes = fed.axes;
    frame_->buttons = fed.buttons;
    frame_->edge = static_cast<int>(fed.edge == TouchInput::Edge::Left    ? 1
                                    : fed.edge == TouchInput::Edge::Right ? 2
                                                                          : 0);
}

void Recorder::Input(const std::string& kind, const std::string& arg) {
    // During a frame only the window's events make input, at the frame's end.
    if (engine_.InFrame() && frame_)
        frame_->late.emplace_back(kind, arg);
    else
        inputs_.emplace_back(kind, arg);
}

void Recorder::Read(const Outside::Key& key, const Outside::Value& value) {
    Emit(Recording::ReadLine(key, value), key.frame);
}

void Recorder::Finish() {
    if (finished_) return;
    FlushFrame();
    finished_ = true;
    if (out_.is_open()) {
        // Inputs still waiting have no frame to go to, so the end line carries them.
        out_ << Recording::EndLine(written_, inputs_) << '\n';
        out_.flush();
    }
}

bool Recorder::SaveTo(const std::filesystem::path& file, std::string& error) {
    if (!keep_ || overflow_) {
        error = "the recording from launch is past " + std::to_string(kMaxKept >> 20) + " MB";
        return false;
    }
    // The frame under way is left out: some of its reads are still to come.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    out << header_ << '\n';
    // With frame 10 under way written_ is 9, so reads already kept for frame 10 are skipped and
    // the end line says 9.
    for (const auto& [frame, line] : kept_)
        if (frame <= written_) out << line << '\n';
    out << Recording::EndLine(written_, {}) << '\n';
    // Flushed before the test, so that a failed write of buffered lines shows too.
    out.flush();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace ls
