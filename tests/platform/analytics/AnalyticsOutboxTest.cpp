/*
 * Tests the store that holds analytics events in a SQLite file: what a commit writes, what a
 * reopen finds, how the cap drops events and what becomes of a file that cannot be used. Add,
 * Remove and AckDropped need a Commit after them to reach the file. Tests therefore commit, open
 * the same path again and look at what is there. Each works in a temporary folder, so no file is
 * left over from another.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/core/Debug.h"
#include "support/Process.h"

namespace {

// Ignores `p` and everything reachable from it in the sanitizer build's leak check.
void IgnoreLeak(const void* p) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(p);
#else
    (void)p;
#endif
}

using ls::AnalyticsEvent;
using ls::AnalyticsOutbox;

// Only the service and id vary; the other fields are fixed so that a test can compare them after a
// reopen.
AnalyticsEvent Event(const std::string& service, const std::string& id) {
    AnalyticsEvent e;
    e.id = id;
    e.service = service;
    e.name = "level_start";
    e.params = R"({"level":7,"level_type":"normal"})";
    e.time = 1700000000000;
    e.session = "run1";
    return e;
}

// The ids of one service, oldest first. The limit is far above what the tests add, so nothing is
// cut off.
std::vector<std::string> Ids(const AnalyticsOutbox& box, const std::string& service) {
    std::vector<std::string> out;
    for (const AnalyticsEvent* e : box.Oldest(service, 100000)) out.push_back(e->id);
    return out;
}

// Modification time and size of the file and its log: what a commit would change.
std::string FileState(const std::string& file) {
    std::string out;
    // In SQLite's write-ahead mode a commit goes to the -wal file first, so the main file alone
    // could look unchanged.
    for (const std::string& f : {file, file + "-wal"}) {
        struct stat st {};
        // A missing file adds nothing to the text, so a log that appears or vanishes also changes
        // the result.
        if (stat(f.c_str(), &st) == 0)
            out += std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                   std::to_string(st.st_mtim.tv_nsec) + ";";
    }
    return out;
}

TEST(AnalyticsOutbox, CommittedEventsSurviveAReopenUncommittedOnesDoNot) {
    TempDir dir;
    {
        auto box = AnalyticsOutbox::Open(dir / "analytics.db");
        box->Add(Event("event", "a"));
        box->Add(Event("progression", "b"));
        box->Commit();
        EXPECT_EQ(box->Count(), 2u);
        box->Add(Event("event", "c"));
        EXPECT_EQ(box->Count(), 2u) << "an event is not in the outbox before its frame commits";
        // Dropped without the destructor's commit, as a killed process would; the leak checker is told
        // that this one is on purpose.
        std::unique_ptr<AnalyticsOutbox> leak = std::move(box);
        // release() gives up ownership without running the destructor, so "c" stays uncommitted.
        // The first outbox still exists while the file is opened again below.
        IgnoreLeak(leak.release());
    }
    auto again = AnalyticsOutbox::Open(dir / "analytics.db");
    EXPECT_EQ(Ids(*again, "event"), std::vector<std::string>{"a"});
    EXPECT_EQ(Ids(*again, "progression"), std::vector<std::string>{"b"});
    const AnalyticsEvent* e = again->Oldest("event", 1).at(0);
    EXPECT_EQ(e->name, "level_start");
    EXPECT_EQ(e->params, R"({"level":7,"level_type":"normal"})");
    EXPECT_EQ(e->time, 1700000000000);
    EXPECT_EQ(e->session, "run1");
}

TEST(AnalyticsOutbox, ACommitWithNothingToDoTouchesNoFile) {
    TempDir dir;
    auto box = AnalyticsOutbox::Open(dir / "analytics.db");
    box->Add(Event("event", "a"));
    box->Commit();
    const std::string before = FileState(dir / "analytics.db");
    // Compared down to the nanoseconds of the modification time, so even a rewrite with the same
    // content would normally show.
    for (int i = 0; i < 10; ++i) box->Commit();
    EXPECT_EQ(FileState(dir / "analytics.db"), before);
    box->Add(Event("event", "b"));
    box->Commit();
    EXPECT_NE(FileState(dir / "analytics.db"), before);
}

TEST(AnalyticsOutbox, RemovedEventsLeaveTheFileAtTheNextCommit) {
    TempDir dir;
    {
        auto box = AnalyticsOutbox::Open(dir / "analytics.db");
        for (const char* id : {"a", "b", "c"}) box->Add(Event("event", id));
        box->Commit();
        std::vector<int64_t> seqs;
        // Remove takes sequence numbers. They are copied out first, so no event pointer is used
        // once the events are gone.
        for (const AnalyticsEvent* e : box->Oldest("event", 2)) seqs.push_back(e->seq);
        box->Remove("event", seqs);
        // Unlike an added event, a removed one changes what Oldest returns at once, before the
        // commit.
        EXPECT_EQ(Ids(*box, "event"), std::vector<std::string>{"c"});
        box->Commit();
    }
    // The first outbox has been closed by the end of its scope, so this reads what the file holds.
    EXPECT_EQ(Ids(*AnalyticsOutbox::Open(dir / "analytics.db"), "event"), std::vector<std::string>{"c"});
}

TEST(AnalyticsOutbox, CapDropsTheOldestAndRemembersHowMany) {
    TempDir dir;
    {
        auto box = AnalyticsOutbox::Open(dir / "analytics.db", 5);
        box->Add(Event("event", "e1"));
        box->Add(Event("app", "a1"));
        box->Commit();
        // Two events are stored and five more arrive, seven in all. With a cap of 5 the commit
        // drops two, e1 and a1.
        for (const char* id : {"e2", "e3", "e4", "e5", "e6"}) box->Add(Event("event", id));
        box->Commit();
        EXPECT_EQ(box->Count(), 5u);
        // The two oldest go, whatever their service.
        EXPECT_EQ(Ids(*box, "event"), (std::vector<std::string>{"e2", "e3", "e4", "e5", "e6"}));
        EXPECT_EQ(Ids(*box, "app"), std::vector<std::string>{});
        EXPECT_EQ(box->Dropped("event"), 1);
        EXPECT_EQ(box->Dropped("app"), 1);
    }
    auto again = AnalyticsOutbox::Open(dir / "analytics.db", 5);
    EXPECT_EQ(again->Count(), 5u);
    // The count of dropped events is kept in the file along with the events.
    EXPECT_EQ(again->Dropped("event"), 1);
    // Takes off the one drop that was reported, from 1 to 0. The commit makes that last, as the
    // fresh open below shows.
    again->AckDropped("event", 1);
    again->Commit();
    EXPECT_EQ(AnalyticsOutbox::Open(dir / "analytics.db", 5)->Dropped("event"), 0);
}

TEST(AnalyticsOutbox, CapSparesEventsOutInARequest) {
    TempDir dir;
    auto box = AnalyticsOutbox::Open(dir / "analytics.db", 3);
    for (const char* id : {"a", "b", "c"}) box->Add(Event("event", id));
    box->Commit();
    // Marks everything up to the number of "b" as being sent. When "d" brings the total to four
    // with a cap of 3, "c" has to go: it is the oldest event not in flight, though "a" and "b" are
    // older.
    box->SetInFlight("event", box->Oldest("event", 2).back()->seq);
    box->Add(Event("event", "d"));
    box->Commit();
    EXPECT_EQ(Ids(*box, "event"), (std::vector<std::string>{"a", "b", "d"}));
}

TEST(AnalyticsOutbox, CorruptFileIsMovedAsideAndAFreshOneStarted) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"garbage", std::string(4096, '\x5a') + "not a database"},
        {"wrong table", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = dir / "analytics.db";
        if (c.content.empty()) {
            // A database of another shape: an outbox table without the columns.
            auto box = AnalyticsOutbox::Open(dir / "other.db");
            box.reset();
            std::ofstream(file) << "";
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            // The table has the expected name but only a column x, so finding a table called
            // outbox is not enough to accept the file.
            sqlite3_exec(db, "create table outbox (x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            std::ofstream(file) << c.content;
        }
        // Cleared so that the message looked for below comes from this case's open and not from an
        // earlier one.
        ls::Debug::ClearHistory();
        auto box = AnalyticsOutbox::Open(file);
        // A bad file must not put the outbox in memory-only mode, as a new file can be started in
        // its place.
        EXPECT_FALSE(box->InMemoryOnly()) << c.name;
        EXPECT_TRUE(ls::Debug::HistoryContains("moved to")) << c.name;
        box->Add(Event("event", "a"));
        box->Commit();
        // Closed before the next open, so that the event has to come from the file.
        box.reset();
        EXPECT_EQ(Ids(*AnalyticsOutbox::Open(file), "event"), std::vector<std::string>{"a"}) << c.name;
        bool moved = false;
        // Only the start of the new name is fixed here; whatever follows "corrupt-" is left open.
        for (auto& e : std::filesystem::directory_iterator(dir.path))
            moved |= e.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0;
        EXPECT_TRUE(moved) << c.name;
    }
}

// An outbox table whose seq is a plain column, not its key: every event read back with the same number,
// and a delivered one never left the file, so it was sent again at every start.
TEST(AnalyticsOutbox, ATableNotKeyedBySeqIsMovedAsideAndDeliveredEventsStayGone) {
    TempDir dir;
    const std::string file = dir / "analytics.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // seq is an ordinary column here, so SQLite stores the NULLs as they are. As INTEGER PRIMARY
    // KEY it would have filled in a row number for each.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE outbox (seq INTEGER, id TEXT NOT NULL, service TEXT NOT NULL, "
                     "name TEXT NOT NULL, params TEXT NOT NULL, time INTEGER NOT NULL, session TEXT NOT "
                     "NULL);"
                     "INSERT INTO outbox VALUES (NULL, 'a', 'event', 'n', '{}', 1, 's'), "
                     "(NULL, 'b', 'event', 'n', '{}', 2, 's');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    {
        auto box = AnalyticsOutbox::Open(file);
        box->Add(Event("event", "c"));
        box->Commit();
        // Plays a delivery: all that the box returns for the service is removed and committed, and
        // the reopen below must find nothing to send again.
        std::vector<int64_t> seqs;
        for (const AnalyticsEvent* e : box->Oldest("event", 100)) seqs.push_back(e->seq);
        box->Remove("event", seqs);
        box->Commit();
    }
    EXPECT_EQ(Ids(*AnalyticsOutbox::Open(file), "event"), std::vector<std::string>{});
    bool moved = false;
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        moved |= e.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0;
    EXPECT_TRUE(moved) << "the player's file is kept";
}

TEST(AnalyticsOutbox, UnusableFolderKeepsEventsInMemory) {
    TempDir dir;
    // A plain file stands where the path below needs a folder, so no database can be created under
    // it.
    std::ofstream(dir / "file") << "x";
    auto box = AnalyticsOutbox::Open(std::filesystem::path(dir / "file") / "analytics.db");
    EXPECT_TRUE(box->InMemoryOnly());
    box->Add(Event("event", "a"));
    box->Commit();
    // The commit still makes the event readable, though there is no file behind it.
    EXPECT_EQ(Ids(*box, "event"), std::vector<std::string>{"a"});
}

}  // namespace
