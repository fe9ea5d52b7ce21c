// Recordings (--replay FILE): a header, then frame, read and end lines, refused whole with a named error.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/replay/Recording.h"

// Parses the input, checks the limits of what was accepted, then writes it out and parses that
// text again. A refusal with a known code is a normal result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        ls::fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    static const std::set<std::string> codes = {"not-a-recording", "unsupported-version", "bad-line",
                                                "too-large"};
    // The explicit size keeps zero bytes inside the input instead of ending the text at the first
    // one.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const ls::Recording r = ls::Recording::Parse(in, "fuzz.rec");
        if (r.frames.size() > ls::Recording::kMaxFrames) ls::fuzz::Violated("more frames than the cap");
        // The negated range also catches a dt that is NaN, since both comparisons are then false.
        for (const ls::Recording::Frame& f : r.frames)
            if (!(f.dt >= 0 && f.dt <= 10) || f.edge < 0 || f.edge > 2)
                ls::fuzz::Violated("a frame out of range");
        for (const auto& [key, value] : r.reads) {
            // Frames are numbered from 1 when written, so with 3 frames a read may carry 0 to 3,
            // both ends included.
            if (key.frame < 0 || key.frame > static_cast<int64_t>(r.frames.size()))
                ls::fuzz::Violated("a read outside the frames");
            std::vector<ls::Recording::Answer> answers;
            // A null value on the network channel is accepted as it is; any other must convert to
            // answers.
            if (key.channel == ls::Outside::kNet && !value.is_null() &&
                !ls::Recording::AnswersFrom(value, answers))
                ls::fuzz::Violated("network answers accepted that cannot be handed out");
        }
        // What was read writes out and reads back the same.
        std::string text = r.HeaderLine() + "\n";
        for (size_t i = 0; i < r.frames.size(); ++i)
            text += ls::Recording::FrameLine(static_cast<int64_t>(i + 1), r.frames[i]) + "\n";
        for (const auto& [key, value] : r.reads) text += ls::Recording::ReadLine(key, value) + "\n";
        text += ls::Recording::EndLine(static_cast<int64_t>(r.frames.size()), r.finalInputs) + "\n";
        std::istringstream again(text);
        // A refusal here lands in the same catch, which wants fuzz.rec in the message, so one that
        // names only again.rec counts as a violation.
        const ls::Recording back = ls::Recording::Parse(again, "again.rec");
        if (back.frames.size() != r.frames.size()) ls::fuzz::Violated("frames lost writing back");
        if (back.reads != r.reads) ls::fuzz::Violated("reads changed writing back");
        // Settings, like frames, are compared by count, the outbox and the reads by value.
        if (back.settings.size() != r.settings.size() || back.outbox != r.outbox)
            ls::fuzz::Violated("the launch state changed writing back");
    } catch (const ls::RecordingError& e) {
        if (!codes.count(e.code())) ls::fuzz::Violated("an unnamed fault: " + std::string(e.what()));
        const std::string line = e.what();
        if (line.find("fuzz.rec") == std::string::npos)
            ls::fuzz::Violated("a message that names no file: " + line);
    }
    return 0;
}
