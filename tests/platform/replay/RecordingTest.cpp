/*
 * Checks the text form of a recording: a JSON header line, then one JSON object per line for
 * frames, outside reads and the end. One test builds a file with HeaderLine, FrameLine, ReadLine
 * and EndLine, parses it and compares the fields. A table of malformed texts checks that parsing
 * throws a RecordingError with the right code, and another test covers the channel name under
 * which network answers are filed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/replay/Recording.h"

namespace {

// A valid header without its line break. Rows that use it add the break and then lines of their
// own, so the refusal comes from those lines and not from the header.
const std::string kHeader =
    R"({"longshot-recording":1,"seed":7,"content":"c","services":"s","offline":false,"width":1280,"height":720,)"
    R"("settings":{"_Level":2,"Sens":[0.5]}})";

// The name t.rec stands in for a file name; the refusal test expects it in the error text right
// after the code.
ls::Recording Parse(const std::string& text) {
    std::istringstream in(text);
    return ls::Recording::Parse(in, "t.rec");
}

TEST(Recording, WhatIsWrittenReadsBackTheSame) {
    ls::Recording r;
    r.seed = 42;
    r.contentDigest = "0123456789abcdef";
    r.servicesDigest = "fedcba9876543210";
    r.play = true;
    r.settings["_Level"] = {false, 3, 0};
    // The fields are the float flag, the int value and the float value. 2.0f is a whole number, so
    // the flag has to survive the trip for this not to come back as an int; the header writes a
    // float inside a list, as in [0.5], and an int bare.
    r.settings["Sens"] = {true, 0, 2.0f};
    ls::Recording::Frame f;
    // 1/60 has no exact binary form and is compared with plain equality below, so the text must
    // carry enough digits to give back the same double.
    f.dt = 1.0 / 60.0;
    f.axes["Mouse X"] = 0.125f;
    f.buttons["Fire1"] = {true, true};
    // 2 is accepted here, while the table below has 3 refused as out of range.
    f.edge = 2;
    f.inputs = {{"click", "Canvas/Play"}, {"aim", "1 2 3"}};
    r.online = true;
    r.headless = false;
    r.outbox["event"] = 12;
    ls::Recording::Answer a;
    a.channel = "GET /remote/app";
    a.request = 1;
    a.response.status = 200;
    // The length is given because the literal has a zero byte inside: it is six bytes long, and
    // without the 6 the string would end after four.
    a.response.body = std::string("\x89PNG\0\xff", 6);  // not UTF-8: kept as base64
    // A key is frame, channel and index within the frame. The indexes 3 and 2 have no lower ones
    // beside them, so gaps must be accepted.
    const ls::Outside::Key net{1, ls::Outside::kNet, 3}, clock{1, ls::Outside::kClock, 0},
        ping{0, ls::Outside::kPing, 2};
    // The frame line comes before the reads made at frame 1, and the end line repeats the number
    // of frames. The ping read belongs to frame 0, before the first frame, yet is written last, so
    // reads need not come in frame order.
    const std::string text = r.HeaderLine() + "\n" + ls::Recording::FrameLine(1, f) + "\n" +
                             ls::Recording::ReadLine(net, ls::Recording::AnswersValue({a})) + "\n" +
                             ls::Recording::ReadLine(clock, 12345.678901234567) + "\n" +
                             ls::Recording::ReadLine(ping, {{"ms", 7}, {"failed", false}}) + "\n" +
                             ls::Recording::EndLine(1, {{"click", "Canvas/Quit"}}) + "\n";
    const ls::Recording back = Parse(text);
    EXPECT_EQ(back.seed, 42u);
    EXPECT_TRUE(back.play);
    EXPECT_EQ(back.contentDigest, r.contentDigest);
    ASSERT_EQ(back.settings.size(), 2u);
    EXPECT_EQ(back.settings.at("_Level").intValue, 3);
    EXPECT_TRUE(back.settings.at("Sens").isFloat);
    EXPECT_EQ(back.settings.at("Sens").floatValue, 2.0f);
    ASSERT_EQ(back.frames.size(), 1u);
    EXPECT_EQ(back.frames[0].dt, f.dt);
    EXPECT_EQ(back.frames[0].axes, f.axes);
    EXPECT_EQ(back.frames[0].buttons, f.buttons);
    EXPECT_EQ(back.frames[0].edge, 2);
    EXPECT_EQ(back.frames[0].inputs, f.inputs);
    EXPECT_TRUE(back.online);
    EXPECT_FALSE(back.headless);
    EXPECT_EQ(back.outbox, r.outbox);
    ASSERT_EQ(back.reads.size(), 3u);
    std::vector<ls::Recording::Answer> answers;
    ASSERT_TRUE(ls::Recording::AnswersFrom(back.reads.at(net), answers));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].channel, a.channel);
    EXPECT_EQ(answers[0].request, 1u);
    EXPECT_EQ(answers[0].response.body, a.response.body);
    EXPECT_EQ(back.reads.at(clock).get<double>(), 12345.678901234567) << "a clock read keeps every bit";
    EXPECT_EQ(back.reads.at(ping)["ms"], 7);
    ASSERT_EQ(back.finalInputs.size(), 1u);
    EXPECT_EQ(back.finalInputs[0].second, "Canvas/Quit");
}

TEST(Recording, TheChannelLeavesOutTheHost) {
    ls::HttpRequest q;
    q.method = "POST";
    q.url = "http://127.0.0.1:40123/analytics/event?x=1";
    EXPECT_EQ(ls::Recording::Channel(q), "POST /analytics/event?x=1");
    // With nothing after the port the path becomes /. As host and port are dropped, the same
    // request has the same channel whatever port its server uses.
    q.url = "http://127.0.0.1:40123";
    EXPECT_EQ(ls::Recording::Channel(q), "POST /");
}

// One malformed text and the error code it must give. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits or underscores.
struct Bad {
    const char* name;
    std::string text;
    const char* code;
};

class RecordingRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(RecordingRefuses, WithANamedError) {
    try {
        Parse(GetParam().text);
        // Reached only if Parse threw nothing. An exception of another type is not caught here,
        // and GoogleTest reports it as a failure.
        FAIL() << "accepted";
    } catch (const ls::RecordingError& e) {
        EXPECT_EQ(e.code(), GetParam().code) << e.what();
        EXPECT_EQ(std::string(e.what()).find(std::string(GetParam().code) + ": t.rec"), 0u) << e.what();
    }
}

// Rows aim at one fault each. OtherVersion has a complete header, so only the 2 is wrong.
// InfiniteAxis uses 1e300, a valid double that overflows the float an axis is kept in.
// FrameOutOfOrder starts at 2 where 1 is due, ReadAfterTheEnd names frame 5 with no frame
// recorded, and EndCountsWrong claims 3 frames where there are none. ReadTwice repeats channel,
// frame and index with another value. HugeLine is one character over kMaxLine and gets a code of
// its own.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RecordingRefuses,
    ::testing::Values(
        Bad{"Empty", "", "not-a-recording"}, Bad{"NotJson", "hello\n", "not-a-recording"},
        Bad{"NoMagic",
            R"({"seed":1})"
            "\n",
            "not-a-recording"},
        Bad{"OtherVersion",
            R"({"longshot-recording":2,"seed":1,"content":"c","services":"s","offline":false,"width":64,"height":64})",
            "unsupported-version"},
        Bad{"MissingField", R"({"longshot-recording":1,"seed":1})", "bad-line"},
        Bad{"FrameOutOfOrder", kHeader + "\n" + R"({"f":2,"dt":0.1})", "bad-line"},
        Bad{"NegativeTime", kHeader + "\n" + R"({"f":1,"dt":-1})", "bad-line"},
        Bad{"InfiniteAxis", kHeader + "\n" + R"({"f":1,"dt":0.1,"a":{"x":1e300}})", "bad-line"},
        Bad{"ButtonNotPair", kHeader + "\n" + R"({"f":1,"dt":0.1,"b":{"Fire1":true}})", "bad-line"},
        Bad{"EdgeOutOfRange", kHeader + "\n" + R"({"f":1,"dt":0.1,"e":3})", "bad-line"},
        Bad{"EdgeFraction", kHeader + "\n" + R"({"f":1,"dt":0.1,"e":1.5})", "bad-line"},
        Bad{"InputNotPair", kHeader + "\n" + R"({"f":1,"dt":0.1,"c":["Canvas/Play"]})", "bad-line"},
        Bad{"ReadTwice",
            kHeader + "\n" +
                R"({"f":1,"dt":0.1})"
                "\n" +
                R"({"x":"clock","at":1,"i":0,"v":1.5})"
                "\n" +
                R"({"x":"clock","at":1,"i":0,"v":2.5})",
            "bad-line"},
        Bad{"ReadAfterTheEnd", kHeader + "\n" + R"({"x":"clock","at":5,"i":0,"v":1})", "bad-line"},
        Bad{"ReadIndexFraction", kHeader + "\n" + R"({"x":"clock","at":0,"i":0.5,"v":1})", "bad-line"},
        Bad{"UnknownChannel", kHeader + "\n" + R"({"x":"weather","at":0,"i":0,"v":1})", "bad-line"},
        Bad{"ClockNotANumber", kHeader + "\n" + R"({"x":"clock","at":0,"i":0,"v":"noon"})", "bad-line"},
        Bad{"RouteOutOfRange", kHeader + "\n" + R"({"x":"route","at":0,"i":0,"v":3})", "bad-line"},
        Bad{"PingWithoutTime", kHeader + "\n" + R"({"x":"ping","at":0,"i":0,"v":{"failed":false}})",
            "bad-line"},
        Bad{"AnswerWithoutRequest",
            kHeader + "\n" + R"({"x":"net","at":0,"i":0,"v":[{"r":"GET /","s":200}]})", "bad-line"},
        Bad{"BadBase64",
            kHeader + "\n" + R"({"x":"net","at":0,"i":0,"v":[{"r":"GET /","h":1,"s":200,"body64":"a*=="}]})",
            "bad-line"},
        Bad{"OutboxNegative",
            R"({"longshot-recording":1,"seed":1,"content":"c","services":"s","offline":false,)"
            R"("width":64,"height":64,"outbox":{"event":-1}})",
            "bad-line"},
        Bad{"EndCountsWrong", kHeader + "\n" + R"({"end":3})", "bad-line"},
        Bad{"LineAfterEnd",
            kHeader + "\n" +
                R"({"end":0})"
                "\n" +
                R"({"f":1,"dt":0.1})",
            "bad-line"},
        Bad{"UnknownLine", kHeader + "\n" + R"({"what":1})", "bad-line"},
        Bad{"BadSetting",
            R"({"longshot-recording":1,"seed":1,"content":"c","services":"s","offline":false,)"
            R"("width":64,"height":64,"settings":{"k":"text"}})",
            "bad-line"},
        Bad{"HugeLine", kHeader + "\n" + std::string(ls::Recording::kMaxLine + 1, 'x'), "too-large"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
