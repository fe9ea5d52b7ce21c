/*
 * Exercises a settings store from outside: tests set values, commit, close and reopen, then judge
 * the result by what reads back, by what a separate raw SQLite connection sees in the file, and by
 * what the debug history recorded. A shared fixture provides a scratch folder and a cleared
 * history, and parameterised suites run one body over both store kinds, several unreadable files
 * and several ways of losing the file. Tests that need a process to run out of space or be killed
 * do so in a forked child, which opens its own store because an SQLite connection must not be
 * carried across a fork. Order matters throughout: a store often has to be closed or destroyed
 * before the file is altered, read or reopened.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/settings/CountingVfs.h"
#include "platform/settings/SettingsStore.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

// A scratch folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The folder name joins process id, suite and test, so parallel runs do not share files.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests carry slashes in both names: "Stores/StoreSemanticsTest" and
        // "PendingTracksChangesUntilCommit/File" would otherwise become nested folders. They end
        // up as "Stores_StoreSemanticsTest-PendingTracksChangesUntilCommit_File".
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / ("longshot-settings-" + std::to_string(getpid()) + "-" + name);
        // A run that died before its teardown may have left a folder behind under a reused process
        // id; old files in it would change what the test sees.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.db";
        Debug::SetEchoToStderr(false);
        // Tests assert on which messages are present or absent, so nothing logged by an earlier
        // test may remain.
        Debug::ClearHistory();
    }
    void TearDown() override {
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // removed does not stop the echo from being switched back on.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Debug::SetEchoToStderr(true);
    }

    // Files in the scratch folder moved aside as unreadable (their journals not counted).
    std::vector<fs::path> CorruptCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (IsCorruptCopyName(entry.path().filename().string())) found.push_back(entry.path());
        // Directory iteration has no defined order; sorting gives the callers a stable one.
        std::sort(found.begin(), found.end());
        return found;
    }

    // "settings.db.corrupt-" + UTC time as 20240131T235959Z, then "-2", "-3"... when that name is taken.
    static bool IsCorruptCopyName(const std::string& name) {
        const std::string prefix = "settings.db.corrupt-";
        // In the shape, 'd' stands for a digit and other characters for themselves. Prefix and
        // shape are 20 and 16 characters, so a name shorter than 36 is refused before it is
        // indexed.
        const std::string shape = "ddddddddTddddddZ";
        if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + shape.size()) return false;
        for (size_t i = 0; i < shape.size(); ++i) {
            char c = name[prefix.size() + i];
            // The cast matters because isdigit is undefined for negative char values.
            if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
        }
        // What follows the time must be empty or a dash and digits. "-2" passes, while "-wal" and
        // "-shm" fail on their letters, which is how the journals moved along with a file stay out
        // of the count.
        std::string rest = name.substr(prefix.size() + shape.size());
        if (rest.empty()) return true;
        return rest.size() >= 2 && rest[0] == '-' &&
               std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c); });
    }

    fs::path dir_;
    fs::path file_;
};

// A second connection to the file, as the sqlite3 tool would have.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        // SQLite normally hands back a handle even when opening fails, so the message can be read
        // from it and the destructor still has to close it.
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // The error text is allocated by SQLite and belongs to the caller; on success it is null,
        // which sqlite3_free accepts.
        sqlite3_free(error);
    }
    // The first column of every row, as text; empty optional for NULL.
    std::vector<std::string> Column(const std::string& sql, const std::string& param = {},
                                    bool bind = false) {
        // Runs one statement and collects its rows. If the statement does not compile, the test is
        // marked failed and the result is empty, so a missing table is not mistaken for a table
        // without rows.
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        // The flag decides, not the length of param, so an empty key can be bound as well. Passing
        // the size keeps a key with a zero byte inside whole.
        if (bind) sqlite3_bind_text(stmt, 1, param.data(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // A NULL value comes out as the word "NULL". The byte count is asked for after the
            // text, since fetching the text may convert the value, and it keeps text after an
            // embedded zero byte.
            out.emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, 0)) : "NULL");
        }
        sqlite3_finalize(stmt);
        return out;
    }
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Binary mode and stream iterators keep each byte, including whitespace and zeros, so that results
// can be compared with the original file.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so the bytes have left its buffer
// before the caller opens the file by other means.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The output of mt19937 for a given seed is fixed by the C++ standard, so the noise is the same on
// each run and a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Comparing with == would not do: NaN is unequal to itself, and -0.0f equals 0.0f although the
// sign bit differs.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- Behaviour shared by the file store and the memory store -------------------------------------------

struct Kind {
    const char* name;
    bool onFile;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class StoreSemanticsTest : public SettingsStoreTest, public ::testing::WithParamInterface<Kind> {
protected:
    // The file kind opens the same path on each call, so a test that wants to reopen must first
    // let go of the store it has.
    std::unique_ptr<SettingsStore> Make() {
        return GetParam().onFile ? SettingsStore::Open(file_) : SettingsStore::OpenInMemory();
    }
};

// The type decides which of the two values counts; the other is left at zero and is not looked at.
struct Sample {
    const char* key;
    SettingsStore::Type type;
    int i;
    float f;
};

// The edges of both types: the int limits, a fraction with no exact binary form, negative zero,
// the smallest denormal, infinity and NaN. SQLite turns a bound NaN into NULL, so that sample
// cannot survive in the file by plain binding alone.
const Sample kSamples[] = {
    {"zero", SettingsStore::Type::Int, 0, 0},
    {"negative", SettingsStore::Type::Int, -1, 0},
    {"max", SettingsStore::Type::Int, std::numeric_limits<int>::max(), 0},
    {"min", SettingsStore::Type::Int, std::numeric_limits<int>::min(), 0},
    {"half", SettingsStore::Type::Float, 0, 0.5f},
    {"third", SettingsStore::Type::Float, 0, 1.0f / 3.0f},
    {"negzero", SettingsStore::Type::Float, 0, -0.0f},
    {"tiny", SettingsStore::Type::Float, 0, std::numeric_limits<float>::denorm_min()},
    {"huge", SettingsStore::Type::Float, 0, std::numeric_limits<float>::max()},
    {"inf", SettingsStore::Type::Float, 0, -std::numeric_limits<float>::infinity()},
    {"nan", SettingsStore::Type::Float, 0, std::numeric_limits<float>::quiet_NaN()},
};

// The defaults 12345 and 7.25 occur in no sample, so getting one back proves that the lookup found
// nothing of that type.
void ExpectSamples(const SettingsStore& store) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(store.HasKey(s.key));
        if (s.type == SettingsStore::Type::Int) {
            EXPECT_EQ(store.GetInt(s.key, 12345), s.i);
            // Reading with the other type finds nothing.
            EXPECT_EQ(store.GetFloat(s.key, 7.25f), 7.25f);
        } else {
            // The default cannot hide a lost value here, since its bits differ from those of all
            // the samples.
            EXPECT_TRUE(SameBits(store.GetFloat(s.key, 7.25f), s.f)) << store.GetFloat(s.key, 7.25f);
            EXPECT_EQ(store.GetInt(s.key, 12345), 12345);
        }
    }
}

TEST_P(StoreSemanticsTest, ValuesReadBackExactlyWithTheirType) {
    auto store = Make();
    for (const Sample& s : kSamples) {
        if (s.type == SettingsStore::Type::Int) {
            store->SetInt(s.key, s.i);
        } else {
            store->SetFloat(s.key, s.f);
        }
    }
    // The same samples are checked while still pending, again after the commit, and for the file
    // store once more from a fresh open, so a value altered at any of these stages shows up.
    ExpectSamples(*store);
    store->Commit();
    ExpectSamples(*store);
    if (GetParam().onFile) {
        // Closing first makes the next open read from the file and not run beside a live store.
        store.reset();
        ExpectSamples(*SettingsStore::Open(file_));
    }
}

TEST_P(StoreSemanticsTest, AbsentKeysReadAsTheGivenDefault) {
    auto store = Make();
    EXPECT_FALSE(store->HasKey("Gold_"));
    EXPECT_EQ(store->GetInt("Gold_", 0), 0);
    EXPECT_EQ(store->GetInt("#_ValueSet", -1), -1);
    EXPECT_EQ(store->GetFloat("_Sound", 1.0f), 1.0f);
    // With "Gold_" present, neither another case nor a shorter prefix of the key may match it.
    store->SetInt("Gold_", 100);
    EXPECT_EQ(store->GetInt("gold_", 3), 3) << "keys are case-sensitive";
    EXPECT_EQ(store->GetInt("Gold", 3), 3);
}

// A key holds one value of one type. After the float is set, the int read falls back to -9, and
// setting an int again removes the float in the same way.
TEST_P(StoreSemanticsTest, SettingTheOtherTypeReplacesTheValue) {
    auto store = Make();
    store->SetInt("volume", 4);
    store->SetFloat("volume", 0.75f);
    EXPECT_EQ(store->GetInt("volume", -9), -9);
    EXPECT_EQ(store->GetFloat("volume", -9.0f), 0.75f);
    store->SetInt("volume", 2);
    EXPECT_EQ(store->GetFloat("volume", -9.0f), -9.0f);
    EXPECT_EQ(store->GetInt("volume", -9), 2);
}

TEST_P(StoreSemanticsTest, PendingTracksChangesUntilCommit) {
    auto store = Make();
    EXPECT_FALSE(store->HasPendingChanges());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->HasPendingChanges());
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());

    // Setting what is already there changes nothing, so there is nothing to write.
    store->SetInt("a", 1);
    EXPECT_FALSE(store->HasPendingChanges());
    // The number is the same, but going from int 1 to float 1.0 changes the stored type and so
    // counts as a change.
    store->SetFloat("a", 1.0f);
    EXPECT_TRUE(store->HasPendingChanges());
    store->Commit();

    // Deleting a key that does not exist leaves nothing to write; deleting "a" below does, and its
    // value is gone from reads before the commit.
    store->DeleteKey("missing");
    EXPECT_FALSE(store->HasPendingChanges());
    store->DeleteKey("a");
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetFloat("a", 8.0f), 8.0f);
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreSemanticsTest,
                         ::testing::Values(Kind{"File", true}, Kind{"Memory", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The file -----------------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, SetStaysInMemoryUntilCommit) {
    auto store = SettingsStore::Open(file_);
    EXPECT_EQ(store->File(), file_);
    store->SetInt("Gold_", 250);
    // The query below compiles only if the table exists, so this also shows that opening alone has
    // already created it.
    RawDb raw(file_);
    EXPECT_TRUE(raw.Column("SELECT value FROM prefs WHERE key = 'Gold_'").empty());
    store->Commit();
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'Gold_'"), std::vector<std::string>{"250"});

    // Closing the store writes what is still pending.
    store->SetInt("Gold_", 300);
    // No Commit() comes before this, so the 300 can reach the file only through the closing of the
    // store.
    store.reset();
    EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'Gold_'"), std::vector<std::string>{"300"});
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeletedAfterReopen) {
    {
        auto store = SettingsStore::Open(file_);
        store->SetInt("keep", 1);
        store->SetInt("drop", 2);
        store->Commit();
        // "drop" is already in the file at this point, so the second commit has to remove a stored
        // row, not just forget a pending one.
        store->DeleteKey("drop");
        store->Commit();
    }
    auto store = SettingsStore::Open(file_);
    EXPECT_EQ(store->GetInt("keep", 0), 1);
    EXPECT_FALSE(store->HasKey("drop"));
}

TEST_F(SettingsStoreTest, FileIsAPlainTableThePlayerCanRead) {
    {
        auto store = SettingsStore::Open(file_);
        store->SetInt("_Level", 42);
        store->SetFloat("_Music", 0.25f);
        store->Commit();
    }
    RawDb raw(file_);
    // Each row is folded into one string of declared type, SQLite storage type and value, so 42
    // must be stored as an integer and 0.25 as a real, not as text.
    EXPECT_EQ(raw.Column("SELECT type || ' ' || typeof(value) || ' ' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"int integer 42", "float real 0.25"}));
    EXPECT_EQ(raw.Column("SELECT name FROM pragma_table_info('prefs') ORDER BY cid"),
              (std::vector<std::string>{"key", "type", "value"}));
    // pk is the column's position within the primary key, so "1" means that key is its first
    // column.
    EXPECT_EQ(raw.Column("SELECT pk FROM pragma_table_info('prefs') WHERE name = 'key'"),
              std::vector<std::string>{"1"});
    // WAL mode is recorded in the database file itself, which is why another connection reports it
    // too.
    EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SettingsStoreTest, HandEditedRowsAreReadOnNextOpen) {
    // Opening and closing once creates the table that the raw insert below needs.
    SettingsStore::Open(file_).reset();
    {
        RawDb raw(file_);
        raw.Exec(
            "INSERT INTO prefs (key, type, value) VALUES "
            "('plain', 'int', 5), ('volume', 'float', 2.5), ('asText', 'int', '17'), ('floatText', 'float', "
            "'0.5'),"
            "('wholeReal', 'int', 2.0), ('intAsFloat', 'float', 3),"
            "('fraction', 'int', 2.5), ('tooBig', 'int', 99999999999), ('word', 'int', 'lots'),"
            "('nothing', 'int', NULL), ('colour', 'color', 1)");
    }
    auto store = SettingsStore::Open(file_);
    // Values convert when nothing is lost: the text '17' and the real 2.0 are accepted as ints,
    // the integer 3 as a float.
    EXPECT_EQ(store->GetInt("plain", 0), 5);
    EXPECT_EQ(store->GetFloat("volume", 0), 2.5f);
    EXPECT_EQ(store->GetInt("asText", 0), 17);
    EXPECT_EQ(store->GetInt("wholeReal", 0), 2);
    EXPECT_EQ(store->GetFloat("intAsFloat", 0), 3.0f);
    EXPECT_EQ(store->GetFloat("floatText", 0), 0.5f);
    // These cannot be represented: 2.5 has a fraction, 99999999999 exceeds the int maximum of
    // 2147483647, and the others are a word, a NULL and an unknown type. Each must read as absent
    // and leave a yellow line naming its key.
    for (const char* refused : {"fraction", "tooBig", "word", "nothing", "colour"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(store->HasKey(refused));
        EXPECT_TRUE(Debug::HistoryContains(std::string("<color=yellow>Settings key \"") + refused + "\""));
    }
    EXPECT_TRUE(Debug::HistoryContains("unknown type \"color\""));
    // Bad rows are warnings only; a red line would mean that the file as a whole had been given
    // up.
    EXPECT_FALSE(Debug::HistoryContains("<color=red>"));
}

TEST_F(SettingsStoreTest, RefusedRowsAreEchoedShortAndPrintable) {
    SettingsStore::Open(file_).reset();
    {
        RawDb raw(file_);
        // hex() writes two '0' digits per zero byte and replace() swaps them for a letter, so
        // 5242880 bytes become 10485760 characters and 524288 become 1048576. The oversized text
        // lands in turn in a value, a key and a type.
        raw.Exec(
            "INSERT INTO prefs (key, type, value) VALUES "
            "('huge', 'int', replace(hex(zeroblob(5242880)), '0', 'v')),"
            "(replace(hex(zeroblob(524288)), '0', 'k'), 'float', 'x'),"
            "('bytes', 'int', CAST(X'41C3FF0A1B42' AS TEXT)),"
            "('oddType', replace(hex(zeroblob(524288)), '0', 't'), 1)");
    }
    auto store = SettingsStore::Open(file_);
    // The bytes 41 C3 FF 0A 1B 42 must come out as A\xc3\xff\n\x1bB in plain characters: the
    // newline and escape byte are spelled out, as are the two bytes that form no valid UTF-8.
    const struct {
        const char* key;
        const char* fragment;
    } refused[] = {
        {"huge", "holds \"vvvvvvvvvv"},
        {"kkkkkkkkkk", "(1048576 bytes) in "},
        {"bytes", "holds \"A\\xc3\\xff\\n\\x1bB\", which is not a valid int"},
        {"oddType", "(1048576 bytes); ignored"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key);
        EXPECT_TRUE(Debug::HistoryContains("Settings key \"" + std::string(r.key))) << r.key;
        EXPECT_TRUE(Debug::HistoryContains(r.fragment)) << r.fragment;
    }
    EXPECT_TRUE(Debug::HistoryContains("...\" (10485760 bytes), which is not a valid int"));
    for (const std::string& line : Debug::History()) {
        // The file path is part of the messages and varies by machine, so its length is added to
        // the fixed bound of 400.
        EXPECT_LT(line.size(), 400u + file_.string().size()) << line.substr(0, 200);
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\x1b'; }), 0)
            << line;
    }
}

TEST_F(SettingsStoreTest, HostileKeysAreStoredVerbatim) {
    // Quotes and SQL fragments would break a statement built by pasting keys in. The key with a
    // zero byte needs its length of 10 given, or the literal would end after "nul".
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "\"quoted\"",
        "it's",
        "semi;colon",
        "a' OR '1'='1",
        "",
        std::string("nul\0inside", 10),
        "percent %s %n",
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
        std::string(2000, 'k'),
    };
    {
        auto store = SettingsStore::Open(file_);
        // Each key gets its own number, starting at 100, so two keys that were mixed up would show
        // as a wrong value.
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
        store->Commit();
    }
    auto store = SettingsStore::Open(file_);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100);
    }
    RawDb raw(file_);
    // A total equal to the number of keys shows that no two were merged and no extra row appeared.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"),
              std::vector<std::string>{std::to_string(keys.size())});
    for (const std::string& key : keys)
        EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs WHERE key = ?1", key, true),
                  std::vector<std::string>{"1"});
}

TEST_F(SettingsStoreTest, CommitWithNothingPendingTouchesNoFile) {
    // Declared before the store, so the file is opened through the counting layer and the store is
    // gone before the layer is.
    test::CountingVfs vfs;
    auto store = SettingsStore::Open(file_);
    store->SetInt("a", 1);
    // The counter is first shown to move on a real commit; without that, the later check for no
    // change would also pass with a counter that sees nothing.
    long before = test::CountingVfs::Calls();
    store->Commit();
    ASSERT_GT(test::CountingVfs::Calls(), before) << "the counter must see a real commit";

    before = test::CountingVfs::Calls();
    for (int frame = 0; frame < 10; ++frame) {
        store->Commit();
        EXPECT_EQ(store->GetInt("a", 0), 1);
        store->SetInt("a", 1);  // same value: still nothing to write
        store->Commit();
    }
    // Ten rounds of empty commits, reads and same-value sets must not add a single file call, not
    // even a lock or a check that the file is still there.
    EXPECT_EQ(test::CountingVfs::Calls(), before);
    store.reset();
}

TEST_F(SettingsStoreTest, OneCommitIsOneDurableTransaction) {
    test::CountingVfs vfs;
    auto store = SettingsStore::Open(file_);
    // A hundred keys put a sync per key far above the limit of three checked below.
    for (int i = 0; i < 100; ++i) store->SetInt("key" + std::to_string(i), i);
    long syncsBefore = test::CountingVfs::Syncs();
    store->Commit();
    long syncs = test::CountingVfs::Syncs() - syncsBefore;
    // Synced, so it survives a crash; and once for all hundred keys, not once per key.
    EXPECT_GE(syncs, 1);
    EXPECT_LE(syncs, 3);
    store.reset();
}

TEST_F(SettingsStoreTest, CreatesMissingFolders) {
    fs::path deep = dir_ / "a" / "b" / "settings.db";
    {
        auto store = SettingsStore::Open(deep);
        EXPECT_EQ(store->File(), deep);
        store->SetInt("x", 3);
        store->Commit();
    }
    EXPECT_TRUE(fs::is_regular_file(deep));
    EXPECT_EQ(SettingsStore::Open(deep)->GetInt("x", 0), 3);
}

TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
    // A regular file stands where a folder is needed, so the path can be neither created nor
    // opened.
    WriteAll(dir_ / "plainfile", "not a folder");
    auto store = SettingsStore::Open(dir_ / "plainfile" / "settings.db");
    // An empty path is how the store tells that it has no file behind it; setting, committing and
    // reading still work.
    EXPECT_TRUE(store->File().empty());
    EXPECT_TRUE(Debug::HistoryContains("<color=red>Settings file"));
    EXPECT_TRUE(Debug::HistoryContains("kept in memory only"));
    store->SetInt("x", 4);
    store->Commit();
    EXPECT_EQ(store->GetInt("x", 0), 4);
    EXPECT_EQ(ReadAll(dir_ / "plainfile"), "not a folder");
}

TEST_F(SettingsStoreTest, LockedFileIsLeftAloneNotMovedAside) {
    {
        // Leaves 1234 in the file; the store is closed at the end of the block, before the lock is
        // taken.
        auto store = SettingsStore::Open(file_);
        store->SetInt("Gold_", 1234);
    }
    {
        RawDb other(file_);
        other.Exec("PRAGMA locking_mode = EXCLUSIVE");
        other.Exec("BEGIN EXCLUSIVE");
        auto store = SettingsStore::Open(file_);
        // What is stored is still read and shown; the changes wait until the file is free.
        EXPECT_EQ(store->File(), file_);
        EXPECT_EQ(store->GetInt("Gold_", 0), 1234);
        EXPECT_FALSE(store->CanSave());
        EXPECT_TRUE(Debug::HistoryContains("<color=red>Progress cannot be saved: settings file " +
                                           file_.string() + " cannot be written ("));
        // A busy file is not a damaged one, so no copy may be moved aside.
        EXPECT_TRUE(CorruptCopies().empty());
        other.Exec("ROLLBACK");
    }
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("Gold_", 0), 1234);
}

// ---- Unreadable files ----------------------------------------------------------------------------------

struct Garbage {
    const char* name;
    std::function<void(const fs::path&)> make;
};
void PrintTo(const Garbage& g, std::ostream* os) {
    *os << g.name;
}

void MakeTruncatedDatabase(const fs::path& file) {
    {
        auto store = SettingsStore::Open(file);
        // Enough keys to spread over many pages, so cutting the file to a third leaves a valid
        // start with most of its data missing.
        for (int i = 0; i < 3000; ++i) store->SetInt("filler-key-" + std::to_string(i), i);
        store->Commit();
    }
    fs::resize_file(file, fs::file_size(file) / 3);
}

// A sound SQLite database whose table has the right name but other columns, so only a look at its
// layout can reject it.
void MakeForeignTable(const fs::path& file) {
    RawDb raw(file);
    raw.Exec("CREATE TABLE prefs (name TEXT, setting BLOB)");
}

// The columns are right, but key is not unique, so the table could hold several rows for one key.
void MakeKeylessTable(const fs::path& file) {
    RawDb raw(file);
    raw.Exec("CREATE TABLE prefs (key TEXT, type TEXT, value)");
}

const Garbage kGarbage[] = {
    {"RandomBytes",
     [](const fs::path& f) {
         WriteAll(f, RandomBytes(8192, 1));
         // The noise is also planted as WAL and shared-memory files, which SQLite would otherwise
         // try to use with the fresh database.
         WriteAll(fs::path(f) += "-wal", RandomBytes(4096, 2));
         WriteAll(fs::path(f) += "-shm", RandomBytes(32768, 3));
     }},
    {"TextFile", [](const fs::path& f) { WriteAll(f, "volume=1\nlevel=3\n"); }},
    {"HeaderThenNoise",
     [](const fs::path& f) { WriteAll(f, std::string("SQLite format 3", 16) + RandomBytes(8176, 4)); }},
    {"TruncatedDatabase", MakeTruncatedDatabase},
    {"TableOfAnotherShape", MakeForeignTable},
    {"TableWithoutUniqueKey", MakeKeylessTable},
    {"Folder",
     [](const fs::path& f) {
         fs::create_directories(f);
         WriteAll(f / "inside", "x");
     }},
};

class GarbageFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<Garbage> {};

TEST_P(GarbageFileTest, IsMovedAsideAndTheGameStartsWithDefaults) {
    GetParam().make(file_);
    // Making the file may itself open a store and log; only messages from the open under test
    // should count.
    Debug::ClearHistory();
    const bool wasFolder = fs::is_directory(file_);
    // Taken before the open, since by then the file at this path has been replaced.
    const std::string original = wasFolder ? std::string() : ReadAll(file_);
    std::vector<std::string> sidecars;
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(fs::path(file_) += suffix)) sidecars.push_back(suffix);

    {
        auto store = SettingsStore::Open(file_);
        EXPECT_EQ(store->File(), file_) << "a fresh file replaces the bad one";
        // This key was written to the truncated database, so finding it would mean that part of
        // the old content had been carried over.
        EXPECT_FALSE(store->HasKey("filler-key-1"));
        EXPECT_EQ(store->GetInt("Gold_", 77), 77);
        store->SetInt("Gold_", 500);
        store->Commit();
    }

    auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    const fs::path moved = copies.front();
    if (wasFolder) {
        EXPECT_TRUE(fs::is_regular_file(moved / "inside"));
    } else {
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing thousands of raw bytes.
        EXPECT_TRUE(ReadAll(moved) == original) << "the bad file is kept as it was";
    }
    // Sidecars that existed must move under the same new name, with the suffix kept, or the copy
    // would lose its journal.
    for (const std::string& suffix : sidecars) EXPECT_TRUE(fs::exists(fs::path(moved) += suffix)) << suffix;

    const std::string red = "<color=red>Settings file " + file_.string() + " could not be read (";
    EXPECT_TRUE(Debug::HistoryContains(red));
    EXPECT_TRUE(Debug::HistoryContains("); moved to " + moved.string() + "; starting with defaults</color>"));

    auto reopened = SettingsStore::Open(file_);
    EXPECT_EQ(reopened->GetInt("Gold_", 0), 500);
    // Still one copy: the replacement file opened cleanly and was not moved aside in turn.
    EXPECT_EQ(CorruptCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, GarbageFileTest, ::testing::ValuesIn(kGarbage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, EmptyFileIsAFreshStore) {
    // SQLite takes a file of zero bytes as an empty database, so there is nothing to reject or
    // keep.
    WriteAll(file_, "");
    {
        auto store = SettingsStore::Open(file_);
        EXPECT_FALSE(store->HasKey("x"));
        store->SetInt("x", 1);
        store->Commit();
    }
    EXPECT_TRUE(CorruptCopies().empty()) << "nothing in it worth keeping";
    EXPECT_FALSE(Debug::HistoryContains("<color=red>"));
    EXPECT_EQ(SettingsStore::Open(file_)->GetInt("x", 0), 1);
}

TEST_F(SettingsStoreTest, EveryBadFileIsKept) {
    WriteAll(file_, "first");
    SettingsStore::Open(file_).reset();
    // Takes away the fresh database that the first open put in place, to make room for the second
    // bad file.
    fs::remove(file_);
    WriteAll(file_, "second");
    SettingsStore::Open(file_).reset();
    auto copies = CorruptCopies();
    // Both opens usually fall within the same second, so the copies would get the same time in
    // their names; the second must take a suffix and not overwrite the first.
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {ReadAll(copies[0]), ReadAll(copies[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// ---- Failures while running -----------------------------------------------------------------------------

TEST_F(SettingsStoreTest, FailedCommitKeepsValuesPendingAndRetries) {
    auto store = SettingsStore::Open(file_);
    RawDb other(file_);
    // This takes the write lock at once, without waiting for a first write, so both commits below
    // fail.
    other.Exec("BEGIN IMMEDIATE");  // the player's sqlite3 holds the write lock

    store->SetInt("Gold_", 900);
    store->Commit();
    EXPECT_TRUE(store->HasPendingChanges());
    // A change made after the failed commit must join the waiting one, and both are checked in the
    // reopened file.
    store->SetFloat("_Music", 0.5f);
    store->Commit();
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("Gold_", 0), 900);
    const auto& history = Debug::History();
    EXPECT_EQ(std::count_if(history.begin(), history.end(),
                            [](const std::string& l) {
                                return l.rfind("<color=red>Settings could not be saved to ", 0) == 0;
                            }),
              1)
        << "a failure that repeats every frame is logged once";

    other.Exec("ROLLBACK");
    // The lock is gone and nothing new was set, so this commit can succeed only by writing what
    // the failed ones left pending.
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_TRUE(Debug::HistoryContains("<color=green>Settings saved to "));
    store.reset();
    auto reopened = SettingsStore::Open(file_);
    EXPECT_EQ(reopened->GetInt("Gold_", 0), 900);
    EXPECT_EQ(reopened->GetFloat("_Music", 0), 0.5f);
}

TEST_F(SettingsStoreTest, CommitThatRunsOutOfSpaceIsRetried) {
    SettingsStore::Open(file_).reset();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes every write past it fail, as a full disk would.
        signal(SIGXFSZ, SIG_IGN);
        // Opened before the limit is lowered, so it is the commit that fails and not the open.
        auto store = SettingsStore::Open(file_);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t original = limit.rlim_cur;
        // Only the soft limit drops, which is what allows the process to raise it again later.
        limit.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        // 3000 rows need far more than the 16384 bytes allowed, so the commit has to hit the
        // limit.
        for (int i = 0; i < 3000; ++i) store->SetInt("big-" + std::to_string(i), i);
        store->Commit();
        int status = 0;
        // Assertions made in the child would not reach the parent's test result, so outcomes are
        // packed as bits in the exit code: 3, for instance, means that the commit did not fail and
        // nothing was logged.
        if (!store->HasPendingChanges()) status |= 1;
        if (!Debug::HistoryContains("<color=red>Settings could not be saved to ")) status |= 2;
        limit.rlim_cur = original;
        setrlimit(RLIMIT_FSIZE, &limit);
        store->Commit();
        if (store->HasPendingChanges()) status |= 4;
        // _exit runs no destructors, so the store is closed by hand. A normal exit or return would
        // run the parent's test code a second time in the child.
        store.reset();
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: commit did not fail, 2: not logged, 4: retry failed";
    auto store = SettingsStore::Open(file_);
    // The first and last keys bracket the batch: the retry must have written all of it, not only
    // what had fitted.
    EXPECT_EQ(store->GetInt("big-0", -1), 0);
    EXPECT_EQ(store->GetInt("big-2999", -1), 2999);
}

struct Removal {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> remove;
};
void PrintTo(const Removal& r, std::ostream* os) {
    *os << r.name;
}

class FileRemovedTest : public SettingsStoreTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(FileRemovedTest, NextCommitWritesEverythingToANewFile) {
    auto store = SettingsStore::Open(file_);
    store->SetInt("Gold_", 10);
    store->SetFloat("_Sound", 0.3f);
    // After this, "Gold_" and "_Sound" are no longer pending. The later commit must bring them
    // back from memory, not just write "_Level".
    store->Commit();

    GetParam().remove(dir_, file_);
    store->SetInt("_Level", 4);
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_TRUE(Debug::HistoryContains("was removed or replaced while the game ran"));

    // Read from a separate connection while the store is still open: nothing may hide in an unlinked file.
    RawDb raw(file_);
    // Uppercase 'G' sorts before the underscore in SQLite's default byte order.
    EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Gold_", "_Level", "_Sound"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, FileRemovedTest,
                         ::testing::Values(Removal{"Files",
                                                   [](const fs::path&, const fs::path& file) {
                                                       // The empty suffix stands for the database itself;
                                                       // fs::remove just returns false for a sidecar that
                                                       // is not there.
                                                       for (const char* suffix : {"", "-wal", "-shm"})
                                                           fs::remove(fs::path(file) += suffix);
                                                   }},
                                           Removal{"Folder", [](const fs::path& dir,
                                                                const fs::path&) { fs::remove_all(dir); }},
                                           Removal{"Replaced",
                                                   [](const fs::path&, const fs::path& file) {
                                                       fs::path other = fs::path(file) += ".new";
                                                       // The replacement is a valid, empty store under the
                                                       // same path, so checking only that a file exists
                                                       // there would not notice the change.
                                                       SettingsStore::Open(other).reset();
                                                       fs::rename(other, file);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Kill -9 ----------------------------------------------------------------------------------------------

// Runs a child that counts up from where the file stands, committing each step and reporting it on a pipe
// once Commit() has returned; kills it with SIGKILL after `reports` reports and `delayUs` more.
// Returns the last step the child reported.
int CountUntilKilled(const fs::path& file, int reports, int delayUs) {
    // A result of -1 means that the pipe or fork failed, or that no report arrived; the caller's
    // lower bound turns that into a test failure.
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(fds[0]);
        auto store = SettingsStore::Open(file);
        // Counting resumes from the stored value, so successive children extend one sequence. The
        // loop has no end of its own: only a failed commit, a failed write or the kill stops it.
        for (int n = store->GetInt("counter", 0) + 1;; ++n) {
            store->SetInt("counter", n);
            store->SetInt("twice", 2 * n);
            store->SetFloat("half", 0.5f * static_cast<float>(n));
            // One new key per step leaves a trail in which a lost commit shows as a gap, even if
            // later ones survived.
            store->SetInt("seen" + std::to_string(n), n);
            store->Commit();
            if (store->HasPendingChanges()) _exit(3);
            // Written only after the commit has returned, so a number in the pipe is a promise
            // that its step is on disk.
            if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(2);
        }
    }
    // The parent's copy of the write end must go, or the draining read below would never see the
    // end of the pipe and would block.
    close(fds[1]);
    int last = -1;
    int n = 0;
    for (int seen = 0; seen < reports && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n); ++seen)
        last = n;
    // Vary the moment so that the kill lands at different points of a commit.
    if (delayUs > 0) usleep(static_cast<useconds_t>(delayUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Exit codes 2 and 3 mean that the child gave up on a failed pipe write or a failed commit, so
    // the kill would have tested nothing.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself: " << status;
    // Whatever reached the pipe before the kill was reported as committed too.
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
    close(fds[0]);
    return last;
}

TEST_F(SettingsStoreTest, NothingCommittedIsLostToKill9) {
    int last = 0;
    for (int delayUs : {0, 40, 90, 160, 300, 700}) {
        SCOPED_TRACE("kill delay " + std::to_string(delayUs) + " us");
        const int reported = CountUntilKilled(file_, 60, delayUs);
        // The child starts just above the old counter, so 60 reports must reach at least 60
        // further.
        ASSERT_GE(reported, last + 60);
        last = reported;

        Debug::ClearHistory();
        auto store = SettingsStore::Open(file_);
        EXPECT_FALSE(Debug::HistoryContains("<color=red>"));
        const int counter = store->GetInt("counter", -1);
        // It may be higher than the last report, since the kill can land after a commit and before
        // its number is written to the pipe.
        EXPECT_GE(counter, last);
        // Each commit is whole: the other keys match the counter that made it.
        EXPECT_EQ(store->GetInt("twice", -1), 2 * counter);
        EXPECT_EQ(store->GetFloat("half", -1), 0.5f * static_cast<float>(counter));
        for (int i = 1; i <= counter; ++i) ASSERT_EQ(store->GetInt("seen" + std::to_string(i), -1), i) << i;
        // A key beyond the counter would mean that part of an unfinished commit had become
        // visible.
        EXPECT_FALSE(store->HasKey("seen" + std::to_string(counter + 1)));
        // The next child counts on from the stored counter, not from the last report, so that is
        // the base for the next round.
        last = counter;
    }
}

}  // namespace
}  // namespace ls
