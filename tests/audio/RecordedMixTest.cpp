// Records what the windowed game plays through SDL's disk audio driver and measures the raw file: the
// menus and a mission with music, a shot, a barrel blast and the cries of the enemies it drops.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/openal/OpenAlAudioDevice.h"
#include "support/Process.h"

namespace {

constexpr int kRate = ls::OpenAlAudioDevice::kSampleRate;
constexpr int kBlock = kRate / 2;  // half-second blocks
// Quieter than this is no music at all (the tracks sit near -35 dBFS).
constexpr double kSilentDb = -55.0;

struct Recording {
    std::vector<float> left, right;
    int Blocks() const { return static_cast<int>(left.size()) / kBlock; }
    double Energy(const std::vector<float>& ch, int from, int count) const {
        double e = 0;
        for (int i = from * kBlock; i < (from + count) * kBlock; ++i) e += double(ch[i]) * ch[i];
        return e;
    }
    double RmsDb(int block) const {
        const double e = Energy(left, block, 1) + Energy(right, block, 1);
        return e > 0 ? 10.0 * std::log10(e / (2.0 * kBlock)) : -999.0;
    }
    // How much louder the left ear is than the right over `count` blocks, in dB.
    double LeftOverRightDb(int from, int count) const {
        return 10.0 * std::log10(Energy(left, from, count) / Energy(right, from, count));
    }
    float Peak() const {
        float p = 0;
        for (float s : left) p = std::max(p, std::abs(s));
        for (float s : right) p = std::max(p, std::abs(s));
        return p;
    }
};

Recording Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    const std::size_t frames = bytes.size() / (2 * sizeof(float));
    const auto* samples = reinterpret_cast<const float*>(bytes.data());
    for (std::size_t i = 0; i < frames; ++i) {
        r.left.push_back(samples[2 * i]);
        r.right.push_back(samples[2 * i + 1]);
    }
    return r;
}

void Seed(const std::filesystem::path& settings) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(settings.c_str(), &db), SQLITE_OK);
    // Level 6 ("Around the fire") has a barrel among its enemies; the consent was given on an earlier run.
    const char* sql =
        "create table prefs(key text primary key, type text not null, value);"
        "insert into prefs values('IniSystemsValues','int',1),('_Level','int',6),('Bullets_','int',7),"
        "('_PrivacyPolicy','int',1);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class RecordedMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("SDL_AUDIODRIVER", "disk", 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Runs the game in the window with `scenario`, recording its sound; `extra` goes on the command line.
    Recording Record(const std::string& name, const std::string& scenario,
                     const std::vector<std::string>& extra) {
        const std::filesystem::path data = dir_.path / name;
        std::filesystem::create_directories(data);
        Seed(data / "settings.db");
        const std::filesystem::path steps = data / "steps.txt";
        std::ofstream(steps) << scenario;
        const std::filesystem::path raw = data / "out.raw";
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        std::vector<std::string> args = {LONGSHOT_BINARY, "--data-dir", data.string(), "--size",
                                         "640x360",       "--scenario", steps.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProcessResult run = RunProcess(args);
        EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        Recording r = Read(raw);
        EXPECT_GT(r.Blocks(), 8) << "the recording is too short";
        return r;
    }

    TempDir dir_;
};

TEST_F(RecordedMixTest, MusicInTheMenusAndTheMissionNoClippingAndTheBlastOnTheLeftIsLouderOnTheLeft) {
    const Recording menus = Record("menus", "wait-real 9\nquit\n", {});
    if (HasFailure()) return;
    const Recording mission = Record("mission",
                                     "wait-real 7\n"
                                     "aim-at Barrel1\n"
                                     "frames 5\n"
                                     "fire-down\n"
                                     "frames 20\n"
                                     "fire-up\n"
                                     "frames 3\n"
                                     // Turn right: the blast, still sounding, is now to the left of the view.
                                     "axis 60 0\n"
                                     "frames 10\n"
                                     "wait-real 3\n"
                                     "quit\n",
                                     {"--play"});
    if (HasFailure()) return;

    const float ceiling = std::pow(10.0f, ls::OpenAlAudioDevice::kCeilingDb / 20.0f);
    for (const Recording* r : {&menus, &mission}) {
        EXPECT_LT(r->Peak(), 1.0f);
        EXPECT_LE(r->Peak(), ceiling + 1e-6f);
    }

    // The menu is up well before the end: its music plays through the last three seconds, in both ears.
    const int menuEnd = menus.Blocks();
    for (int b = menuEnd - 6; b < menuEnd; ++b) {
        EXPECT_GT(menus.RmsDb(b), kSilentDb) << "menu block " << b;
        EXPECT_NEAR(menus.LeftOverRightDb(b, 1), 0.0, 0.5) << "menu block " << b;
    }

    // The blast is the loudest moment of the mission.
    int blast = 0;
    for (int b = 0; b < mission.Blocks(); ++b)
        if (mission.RmsDb(b) > mission.RmsDb(blast)) blast = b;
    ASSERT_GE(blast, 4) << "no music before the shot";
    ASSERT_LE(blast + 3, mission.Blocks()) << "the recording ends with the blast";
    int firstSound = 0;
    while (firstSound < blast && mission.RmsDb(firstSound) <= kSilentDb) ++firstSound;
    std::vector<double> music;
    for (int b = firstSound + 1; b < blast - 1; ++b) {
        EXPECT_GT(mission.RmsDb(b), kSilentDb) << "mission block " << b;
        music.push_back(mission.RmsDb(b));
    }
    ASSERT_FALSE(music.empty());
    std::sort(music.begin(), music.end());
    const double musicDb = music[music.size() / 2];
    // Effects stand well over the music.
    EXPECT_GT(mission.RmsDb(blast), musicDb + 6.0);
    EXPECT_GT(mission.LeftOverRightDb(blast + 1, 2), 3.0);

    std::printf(
        "menus: peak %.2f dBFS; mission: peak %.2f dBFS, music %.1f dB RMS, blast %.1f dB RMS, "
        "left over right after the turn %.1f dB\n",
        20.0 * std::log10(menus.Peak()), 20.0 * std::log10(mission.Peak()), musicDb, mission.RmsDb(blast),
        mission.LeftOverRightDb(blast + 1, 2));
}

}  // namespace
