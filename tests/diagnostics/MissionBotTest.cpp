#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

// The mission bot plays levels through the headless runner (`--bot-level`), as a player would. Every
// shipped mission must be won with each seed; a level with a target that cannot be shot must not be.
namespace {

using nlohmann::json;

struct BotRun {
    int status = -1;
    std::string out;  // the bot's lines
    std::string err;  // the log and any error line
};

// `dataDirArg` false leaves out --data-dir, so the bot picks its own folder.
BotRun RunBot(int level, int seed, const std::string& content = {}, bool dataDirArg = true) {
    TempDir dir;
    const std::string outFile = dir / "bot.txt";
    std::vector<std::string> args{LONGSHOT_BINARY,       "--headless", "--bot-level",
                                  std::to_string(level), "--seed",     std::to_string(seed)};
    if (dataDirArg) args.insert(args.end(), {"--data-dir", dir.path.string()});
    if (!content.empty()) args.insert(args.end(), {"--content", content});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, (dir / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    BotRun r;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    std::ifstream in(outFile);
    std::ostringstream s;
    s << in.rdbuf();
    r.out = s.str();
    std::ifstream errIn(dir / "err.txt");
    std::ostringstream e;
    e << errIn.rdbuf();
    r.err = e.str();
    return r;
}

json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Every level the shipped missions file makes: the authored list, then one turn of the repeating list.
std::vector<int> ShippedLevels() {
    const json m = ReadJson(std::filesystem::path(LONGSHOT_CONTENT_DIR) / "missions.json");
    const int count = static_cast<int>(m["missions"].size() + m["repeating"].size());
    std::vector<int> levels;
    for (int l = 1; l <= count; ++l) levels.push_back(l);
    return levels;
}

int Shots(const std::string& out) {
    int n = 0;
    for (size_t at = out.find("\nshot "); at != std::string::npos; at = out.find("\nshot ", at + 1)) ++n;
    return n;
}

class MissionBotLevel : public ::testing::TestWithParam<int> {};

TEST_P(MissionBotLevel, IsWonWithEverySeedWithinTheBullets) {
    const int level = GetParam();
    for (int seed : {1, 2, 3}) {
        const BotRun r = RunBot(level, seed);
        EXPECT_EQ(r.status, 0) << "level " << level << " seed " << seed << ":\n" << r.out;
        EXPECT_NE(r.out.find("won: "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("not won"), std::string::npos) << r.out;
        // Bullets run out at 7, so a win is within them; the shot lines must say so too.
        EXPECT_GE(Shots(r.out), 1) << r.out;
        EXPECT_LE(Shots(r.out), 7) << r.out;
        EXPECT_EQ(r.out.find("killed"), std::string::npos) << "no civilian or captive is ever shot\n"
                                                           << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MissionBotLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::string(i.param < 10 ? "0" : "") + std::to_string(i.param);
                         });

// Without --data-dir the bot plays in a temporary folder of its own and removes it: nothing of its run
// (log, analytics outbox, player id) lands in the player's data folder.
TEST(MissionBot, WithoutADataFolderLeavesThePlayersOneUntouched) {
    TempDir home, tmp;
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedHome = oldHome ? oldHome : "", savedTmp = oldTmp ? oldTmp : "";
    setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    setenv("TMPDIR", tmp.path.c_str(), 1);
    const BotRun r = RunBot(1, 1, {}, false);
    oldHome ? setenv("XDG_DATA_HOME", savedHome.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldTmp ? setenv("TMPDIR", savedTmp.c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_EQ(r.status, 0) << r.out << r.err.substr(0, 300);
    EXPECT_NE(r.out.find("won: "), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(home.path)) << "the bot wrote into the player's data folder";
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path)) << "the bot's own folder was left behind";
}

// The shipped content with the River layouts of tests/data/bot added as levels 2 and 3 (after the
// tutorial): one enemy hidden from the camera behind a cabin, one behind the post, out of the aim's turn.
struct UnwinnableLevels : ::testing::Test {
    TempDir dir;
    std::string content;
    void SetUp() override {
        content = dir / "content";
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        const std::filesystem::path river = std::filesystem::path(content) / "maps" / "river.json";
        json map = ReadJson(river);
        const int first = static_cast<int>(map["layouts"].size());
        const json added = ReadJson(std::filesystem::path(LONGSHOT_TEST_DATA) / "bot" / "river_layouts.json");
        for (const json& l : added["layouts"]) map["layouts"].push_back(l);
        std::ofstream(river) << map.dump(1);
        const json missions = {{"missions",
                                {{{"name", "Tutorial"}, {"map", "River"}, {"layout", 0}},
                                 {{"name", "Behind the cabin"}, {"map", "River"}, {"layout", first}},
                                 {{"name", "Behind the post"}, {"map", "River"}, {"layout", first + 1}}}},
                               {"repeating", {{{"name", "Tutorial"}, {"map", "River"}, {"layout", 0}}}}};
        std::ofstream(std::filesystem::path(content) / "missions.json") << missions.dump(1);
    }
};

TEST_F(UnwinnableLevels, FailTheBotWithTheReason) {
    struct Case {
        int level;
        const char* reason;
    };
    const Case cases[] = {
        {2, "the dot never showed Enemy2 (it showed plain on LevelArea/cabin_"},
        {3, "Enemy2 cannot be aimed at within the aim rig's limits"},
    };
    for (const Case& c : cases) {
        const BotRun r = RunBot(c.level, 1, content);
        EXPECT_EQ(r.status, 5) << "level " << c.level << ":\n" << r.out << r.err.substr(0, 300);
        EXPECT_NE(r.out.find("shot 1: target Enemy1"), std::string::npos) << "the other enemy falls\n"
                                                                          << r.out;
        EXPECT_NE(r.out.find("not won: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    }
}

}  // namespace
