/*
 * Checks that what a run learns from outside, such as route reads, clock reads and network
 * answers, can be recorded against a frame number and handed back in a replay. The fixture's frame
 * counter and written map are the shared state: Record() fills the map, and Replay() feeds the
 * same map back. A test therefore records first, then switches to replay and moves frame through
 * the same numbers. The HTTP tests go through RecordedHttpClient, with ScriptedHttp as the network
 * while recording and a null network in the replay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/replay/Outside.h"
#include "platform/replay/RecordedHttpClient.h"

namespace {

using ls::Outside;

// Outside is process-wide: every test leaves it live.
struct OutsideTest : ::testing::Test {
    // The lambdas below read this when they are called, so a test moves to another frame just by
    // assigning it.
    int64_t frame = 0;
    Outside::Reads written;
    void Record() {
        Outside::Record([this] { return frame; },
                        [this](const Outside::Key& k, const Outside::Value& v) { written[k] = v; });
    }
    void Replay() {
        Outside::Replay([this] { return frame; }, written);
    }
    void TearDown() override { Outside::GoLive(); }
};

TEST_F(OutsideTest, ARecordedRunsReadsComeBackInTheReplayWithoutAskingTheWorld) {
    Record();
    std::vector<int> world = {2, 2, 0, 0, 2};
    std::vector<Outside::Value> seen;
    size_t asked = 0;
    auto read = [&] {
        return Outside::Read(Outside::kRoute, [&] { return Outside::Value(world[asked++]); });
    };
    // The loop leaves frame at 4, so the five values fall as 2, 2, 0 on frames 1 to 3 and 0, 2 on
    // frame 4. Frame 2 and the first read of frame 4 repeat the value before them.
    for (frame = 1; frame <= 3; ++frame) seen.push_back(read());
    seen.push_back(read());  // frame 4: two reads
    seen.push_back(read());
    ASSERT_EQ(asked, world.size());
    // Only changes are written: 2 at frame 1, 0 at frame 3, 2 at frame 4's second read.
    ASSERT_EQ(written.size(), 3u);
    // The key's last number counts the reads within a frame from 0, so frame 4's second read has
    // 1.
    EXPECT_EQ(written.at({1, Outside::kRoute, 0}), 2);
    EXPECT_EQ(written.at({3, Outside::kRoute, 0}), 0);
    EXPECT_EQ(written.at({4, Outside::kRoute, 1}), 2);

    Replay();
    std::vector<Outside::Value> again;
    bool askedInReplay = false;
    auto replayRead = [&] {
        return Outside::Read(Outside::kRoute, [&] {
            askedInReplay = true;
            // 7 is not in world, so a value taken from here would also break the comparison with
            // seen.
            return Outside::Value(7);
        });
    };
    for (frame = 1; frame <= 3; ++frame) again.push_back(replayRead());
    again.push_back(replayRead());
    again.push_back(replayRead());
    EXPECT_FALSE(askedInReplay);
    EXPECT_EQ(again, seen);
    // frame is still 4, so the check is given 5, past the last frame that read anything.
    Outside::CheckUpTo(frame + 1);
    EXPECT_EQ(Outside::Fault(), "") << "every recorded read was made";
}

TEST_F(OutsideTest, AReplayThatSkipsARecordedReadIsCaught) {
    Record();
    frame = 5;
    (void)Outside::Seconds();
    (void)Outside::Seconds();
    ASSERT_EQ(written.size(), 2u);
    Replay();
    frame = 5;
    (void)Outside::Seconds();  // one of the two
    frame = 6;
    Outside::CheckUpTo(6);
    // The message counts reads from 1: the replay made the first, so the missing one is read 2.
    EXPECT_NE(Outside::Fault().find("read 2 of 'clock' at frame 5"), std::string::npos) << Outside::Fault();
}

TEST_F(OutsideTest, LiveReadsAreTheWorldsAndWriteNothing) {
    // Nothing is set up here: the test relies on live being the starting state, which TearDown
    // restores after the others.
    EXPECT_TRUE(Outside::Live());
    EXPECT_EQ(Outside::Read(Outside::kRoute, [] { return Outside::Value(1); }), 1);
    EXPECT_EQ(Outside::Read(Outside::kRoute, [] { return Outside::Value(0); }), 0);
    EXPECT_TRUE(written.empty());
}

// The network's client, for the recording: each request answered at a poll the test chooses.
class ScriptedHttp : public ls::HttpClient {
public:
    // The id is the callback's place in calls counted from 1, hence the id - 1 wherever the list
    // is indexed.
    RequestId Send(ls::HttpRequest, Callback done) override {
        calls.push_back(std::move(done));
        return calls.size();
    }
    // Emptying the slot instead of erasing it keeps the later ids in place; Poll skips empty
    // slots.
    void Cancel(RequestId id) override { calls[id - 1] = nullptr; }
    void CancelAll() override { calls.clear(); }
    size_t Poll() override {
        size_t ran = 0;
        for (auto [id, status] : due)
            if (calls[id - 1]) {
                ls::HttpResponse r;
                r.status = status;
                r.body = "answer " + std::to_string(id);
                // The callback is taken out before it runs, so a request is answered once even if
                // due names it twice.
                std::exchange(calls[id - 1], nullptr)(r);
                ++ran;
            }
        due.clear();
        return ran;
    }
    size_t InFlight() const override { return 0; }
    std::vector<Callback> calls;
    std::vector<std::pair<RequestId, long>> due;
};

TEST_F(OutsideTest, AnswersReachTheReplaysRequestsByChannelAndNumberAtTheirPoll) {
    auto get = [](const std::string& path) {
        ls::HttpRequest q;
        q.url = "http://127.0.0.1:4711" + path;
        return q;
    };
    std::vector<std::string> got;
    auto note = [&](std::string who) {
        return [&got, who](const ls::HttpResponse& r) { got.push_back(who + ":" + r.body); };
    };
    Record();
    auto network = std::make_shared<ScriptedHttp>();
    {
        ls::RecordedHttpClient http(network);
        frame = 1;
        http.Send(get("/remote/app"), note("app"));
        http.Send(get("/ads/primary/Banner"), note("banner1"));
        http.Send(get("/ads/primary/Banner"), note("banner2"));
        http.Poll();  // nothing yet
        frame = 2;
        // Request 3 is answered before request 1, so got holds banner2, then app. The two banner
        // requests share a channel, and only their number tells them apart.
        network->due = {{3, 200}, {1, 200}};
        http.Poll();
        frame = 3;
        network->due = {{2, 204}};
        http.Poll();
    }
    const std::vector<std::string> recorded = got;
    ASSERT_EQ(recorded.size(), 3u);
    got.clear();

    Replay();
    ls::RecordedHttpClient replay(nullptr);
    frame = 1;
    replay.Send(get("/remote/app"), note("app"));
    replay.Send(get("/ads/primary/Banner"), note("banner1"));
    replay.Send(get("/ads/primary/Banner"), note("banner2"));
    EXPECT_EQ(replay.Poll(), 0u);
    frame = 2;
    EXPECT_EQ(replay.Poll(), 2u);
    EXPECT_EQ(got, std::vector<std::string>(recorded.begin(), recorded.begin() + 2));
    frame = 3;
    EXPECT_EQ(replay.Poll(), 1u);
    EXPECT_EQ(got, recorded);
    EXPECT_EQ(Outside::Fault(), "");
}

TEST_F(OutsideTest, AnAnswerToARequestTheReplayNeverSentIsCaught) {
    // A recording made by hand: request 1 is answered at frame 1, but the replay polls without
    // having sent it, so no callback runs and the fault names the request.
    written[{1, Outside::kNet, 0}] = ls::Recording::AnswersValue({{"GET /remote/app", 1, {200, "{}", ""}}});
    Replay();
    ls::RecordedHttpClient replay(nullptr);
    frame = 1;
    EXPECT_EQ(replay.Poll(), 0u);
    EXPECT_NE(Outside::Fault().find("request 1 of GET /remote/app"), std::string::npos) << Outside::Fault();
}

}  // namespace
