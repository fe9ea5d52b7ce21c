#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A real file in a scratch folder, so the commit pays for its fsync as it would in the game.
struct ScratchStore {
    ScratchStore() {
        dir = fs::temp_directory_path() / ("longshot-settings-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        store = ls::SettingsStore::Open(dir / "settings.db");
        for (int i = 0; i < 100; ++i) keys.push_back("bench-key-" + std::to_string(i));
    }
    ~ScratchStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<ls::SettingsStore> store;
    std::vector<std::string> keys;
};

// The end of a frame that changed 100 settings: the sets and the one commit that writes them.
void BM_SettingsCommit100Changed(benchmark::State& state) {
    ScratchStore s;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < s.keys.size(); ++i) {
            if (i % 2) {
                s.store->SetInt(s.keys[i], frame);
            } else {
                s.store->SetFloat(s.keys[i], static_cast<float>(frame) * 0.5f);
            }
        }
        s.store->Commit();
    }
    if (s.store->HasPendingChanges()) state.SkipWithError("commit failed");
}
BENCHMARK(BM_SettingsCommit100Changed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The end of a frame that changed nothing.
void BM_SettingsCommitNothingPending(benchmark::State& state) {
    ScratchStore s;
    s.store->SetInt("bench-key-0", 1);
    s.store->Commit();
    for (auto _ : state) s.store->Commit();
}
BENCHMARK(BM_SettingsCommitNothingPending)->Repetitions(5);

// Reads come from memory.
void BM_SettingsGetInt(benchmark::State& state) {
    ScratchStore s;
    for (const auto& key : s.keys) s.store->SetInt(key, 1);
    s.store->Commit();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.store->GetInt(s.keys[i++ % s.keys.size()], 0));
}
BENCHMARK(BM_SettingsGetInt)->Repetitions(5);

}  // namespace
