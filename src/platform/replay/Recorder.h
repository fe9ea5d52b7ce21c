#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/TouchInput.h"
#include "platform/replay/Recording.h"

namespace ls {

class Engine;

// Writes a recording as the run goes: each frame's line once the next frame starts (or at Finish), each
// read of the outside world as it is made. The lines go to a file as they come, and, for F9, are kept
// in memory up to kMaxKept bytes; past that, F9 has nothing whole to save and says so.
class Recorder {
public:
    static constexpr size_t kMaxKept = 64u << 20;

    // `file` empty: memory only. Throws RecordingError("unreadable") when the file cannot be written.
    Recorder(const Engine& engine, const Recording& header, const std::filesystem::path& file, bool keep);

    void BeginFrame(double dt);
    void TakeInput(const TouchInput::Fed& fed);
    // A button clicked (kind "click") or another outside input, for the next frame.
    void Input(const std::string& kind, const std::string& arg);
    void Read(const Outside::Key& key, const Outside::Value& value);
    // Writes the last frame and the end line.
    void Finish();
    // The recording so far, from launch, as a file of its own; false (and why) when it cannot.
    bool SaveTo(const std::filesystem::path& file, std::string& error);

private:
    void Emit(const std::string& line, int64_t frame);
    void FlushFrame();

    const Engine& engine_;
    std::string header_;
    std::ofstream out_;
    bool keep_;
    size_t keptBytes_ = 0;
    bool overflow_ = false;
    std::vector<std::pair<int64_t, std::string>> kept_;  // by the frame each line belongs to
    std::optional<Recording::Frame> frame_;
    int64_t frameNumber_ = 0, written_ = 0;
    std::vector<std::pair<std::string, std::string>> inputs_;  // for the next frame
    bool finished_ = false;
};

}  // namespace ls
