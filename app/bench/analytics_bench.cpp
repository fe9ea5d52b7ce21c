#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsTransport.h"

namespace {

namespace fs = std::filesystem;

// A real outbox file in a scratch folder, no endpoints: only logging and the commit are measured.
struct ScratchTransport {
    ScratchTransport() {
        dir = fs::temp_directory_path() / ("longshot-analytics-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        transport =
            std::make_unique<ls::AnalyticsTransport>(ls::AnalyticsOutbox::Open(dir / "analytics.db", 1000000),
                                                     nullptr, ls::AnalyticsTransport::Options{});
    }
    ~ScratchTransport() {
        transport.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<ls::AnalyticsTransport> transport;
};

// One "level_finish" with its four parameters, as the facade logs it on the main thread.
void BM_AnalyticsLogOneEvent(benchmark::State& state) {
    ScratchTransport s;
    int n = 0;
    for (auto _ : state) {
        nlohmann::ordered_json params = {
            {"level", 7}, {"result", "lose"}, {"time", 42}, {"level_type", "normal"}};
        s.transport->Log("event", "level_finish", params.dump());
        if (++n == 1000) {
            state.PauseTiming();
            s.transport->EndFrame();
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AnalyticsLogOneEvent);

// The end of a frame that logged 100 events: their one transaction.
void BM_AnalyticsCommit100Events(benchmark::State& state) {
    ScratchTransport s;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            s.transport->Log("event", "level_start", R"({"level":7,"level_type":"normal"})");
        state.ResumeTiming();
        s.transport->EndFrame();
    }
}
BENCHMARK(BM_AnalyticsCommit100Events)->Unit(benchmark::kMicrosecond);

}  // namespace
