/*
 * Checks that a settings store whose file cannot be written still shows the stored values, keeps
 * changes in memory and writes them once it can. The fixture seeds a database through the store
 * itself; the tests that block writing then run their body in a forked child, so that lowered
 * limits, ignored signals and dropped root rights end with that child. The child can report only
 * through its exit status, where each failed check sets one bit. The parent afterwards opens the
 * file afresh, so its expectations are about what reached the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/settings/SettingsStore.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

// A settings file with stored progress that the store then finds it cannot write to.
class UnwritableSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests have slashes in both names, as in "Obstacles/UnwritableAtStartTest",
        // which would otherwise become nested folders. The process id keeps parallel runs apart.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("longshot-unwritable-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.db";
        auto store = SettingsStore::Open(file_);
        store->SetInt("IniSystemsValues", 1);
        store->SetInt("Gold_", 4321);
        store->SetInt("_Level", 17);
        // Must be on disk before a test blocks the file, since the tests expect to read these
        // values back.
        store->Commit();
    }
    void TearDown() override {
        std::error_code ec;
        // A child that ended before lifting its obstacle can leave the folder without write
        // permission, and then its entries could not be deleted. The error_code overloads keep a
        // failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
};

// Runs `body` in a child process and returns its exit status (-1 when it did not exit). As root, the
// child gives the folder to an ordinary user and becomes that user, so that file permissions hold.
int InChild(const fs::path& dir, const std::function<int()>& body) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            bool ok = ::chown(dir.c_str(), nobody, nobody) == 0;
            for (const auto& e : fs::directory_iterator(dir))
                ok = ok && ::chown(e.path().c_str(), nobody, nobody) == 0;
            // The group has to go first: once the user is no longer root, the process may not
            // change its group.
            ok = ok && setgid(nobody) == 0 && setuid(nobody) == 0;
            // The fault bits of the test bodies add up to 63 at most, so 100 cannot be mistaken
            // for one of their results.
            if (!ok) _exit(100);
        }
        Debug::SetEchoToStderr(false);
        // The fork copied the parent's log history too; the line counts in the test body must
        // start from nothing.
        Debug::ClearHistory();
        // _exit skips the exit handlers and the flushing of output buffers inherited from the
        // parent, which would otherwise print their text twice.
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Counts log entries rather than testing for one, so that a message repeated at each retry is
// noticed.
long Lines(const std::string& part) {
    const auto& h = Debug::History();
    return std::count_if(h.begin(), h.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

struct Obstacle {
    const char* name;
    // Makes the file unwritable; returns what lifts it again.
    std::function<std::function<void()>(const fs::path& dir, const fs::path& file)> block;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Obstacle& o, std::ostream* os) {
    *os << o.name;
}

const Obstacle kObstacles[] = {
    {"ReadOnlyFile",
     [](const fs::path&, const fs::path& file) -> std::function<void()> {
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return [file] { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); };
     }},
    {"ReadOnlyFolder",
     [](const fs::path& dir, const fs::path&) -> std::function<void()> {
         // The file itself stays writable here, but SQLite can no longer create its journal beside
         // it.
         fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
         return [dir] { fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add); };
     }},
    {"FullDisk",
     [](const fs::path&, const fs::path&) -> std::function<void()> {
         // A file size limit of nothing makes every write fail, as a full disk would.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         const rlim_t original = limit.rlim_cur;
         // Only the soft limit drops. The hard limit stays as it was, so even an unprivileged
         // child may raise the soft one again when the obstacle is lifted. With the signal
         // ignored, a write fails with an error instead of ending the process.
         limit.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &limit);
         return [original] {
             rlimit l{};
             getrlimit(RLIMIT_FSIZE, &l);
             l.rlim_cur = original;
             setrlimit(RLIMIT_FSIZE, &l);
         };
     }},
    {"HeldByAnotherProgram",
     [](const fs::path&, const fs::path& file) -> std::function<void()> {
         sqlite3* other = nullptr;
         sqlite3_open(file.c_str(), &other);
         // The transaction stays open until the obstacle is lifted. Its delete is never committed,
         // so the rollback leaves the stored rows as they were.
         sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM prefs", nullptr,
                      nullptr, nullptr);
         return [other] {
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close_v2(other);
         };
     }},
};

class UnwritableAtStartTest : public UnwritableSettingsTest,
                              public ::testing::WithParamInterface<Obstacle> {};

TEST_P(UnwritableAtStartTest, ShowsTheStoredProgressKeepsChangesAndSavesThemLater) {
    const int status = InChild(dir_, [&] {
        int fault = 0;
        auto lift = GetParam().block(dir_, file_);
        // Opened after the block, so the store meets the obstacle from its first moment, and
        // inside the child, because an SQLite connection must not be carried across a fork.
        auto store = SettingsStore::Open(file_);
        if (store->GetInt("Gold_", 0) != 4321 || store->GetInt("_Level", 0) != 17 ||
            store->GetInt("IniSystemsValues", 0) != 1)
            fault |= 1;
        if (store->CanSave()) fault |= 2;
        store->SetInt("Gold_", 4421);
        for (int frame = 0; frame < 5; ++frame) {
            store->Commit();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        if (!store->HasPendingChanges() || store->GetInt("Gold_", 0) != 4421) fault |= 4;
        // Five commits over 0.75 s have been made by now, yet one line is allowed. The second
        // count also rules out any other message in red.
        if (Lines("Progress cannot be saved") != 1 || Lines("<color=red>") != 1) fault |= 8;
        lift();
        // The next retry, no more than a second later, writes what was kept.
        for (int frame = 0; frame < 20 && store->HasPendingChanges(); ++frame) {
            // Twenty waits of 100 ms give two seconds, twice the longest retry interval; the loop
            // ends as soon as nothing is pending.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            store->Commit();
        }
        if (store->HasPendingChanges() || !store->CanSave()) fault |= 16;
        if (!Debug::HistoryContains("<color=green>Settings saved to ")) fault |= 32;
        return fault;
    });
    // The status is a sum of bits: 20 would mean 4 and 16, a change lost and not saved later. 100
    // means root rights could not be dropped, -1 that the child did not exit normally.
    ASSERT_EQ(status, 0) << "1: stored values not shown, 2: said it could save, 4: change not kept, "
                            "8: not said exactly once, 16: not saved once possible, 32: recovery not logged";
    auto store = SettingsStore::Open(file_);
    EXPECT_EQ(store->GetInt("Gold_", 0), 4421);
    EXPECT_EQ(store->GetInt("_Level", 0), 17);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, UnwritableAtStartTest, ::testing::ValuesIn(kObstacles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnwritableSettingsTest, ChangesLeftUnsavedAtExitStillReachTheFileOnTheLastTry) {
    const int status = InChild(dir_, [&] {
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::remove);
        auto store = SettingsStore::Open(file_);
        store->SetInt("_Level", 18);
        // Fails and leaves the 18 pending. No other Commit follows, so only the destruction of the
        // store can still write it.
        store->Commit();
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
        store.reset();  // no waiting for the retry interval when the game closes
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("_Level", 0), 18);
}

TEST_F(UnwritableSettingsTest, AStoreThatCannotSaveSaysSoAndTheOthersDoNot) {
    EXPECT_TRUE(SettingsStore::Open(file_)->CanSave());
    EXPECT_TRUE(SettingsStore::OpenInMemory()->CanSave()) << "tests' stores have no file to miss";
    // A plain file where the path needs a folder stops root as well, so this test needs no child
    // process.
    std::ofstream(dir_ / "plainfile") << "not a folder";
    Debug::SetEchoToStderr(false);
    auto stand_in = SettingsStore::Open(dir_ / "plainfile" / "settings.db");
    // This runs in the test process itself, so the echo must come back on for the tests that
    // follow.
    Debug::SetEchoToStderr(true);
    EXPECT_FALSE(stand_in->CanSave()) << "nothing of this run will be saved";
}

}  // namespace
}  // namespace ls
