/*
 * Drives the shop in a separate game process through click scripts, then compares scene dumps and
 * the settings file with the expected purchases. The first tests follow one gun from offer to
 * mission, and the refusal when gold is short. The rest share a price table: it generates the
 * script that buys everything and also feeds the check that gold plus the worth of owned items
 * equals the starting gold. The last test kills many such runs near a purchase, restarts each in
 * its own folder and applies the same check, so script, table and starting gold must change
 * together.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "support/GameProcess.h"

// The shop driven by the headless runner with clicks only, checked through the scene dump and the
// settings file.
namespace {

using nlohmann::json;

const std::string kScreens = "MenuCanvas/Screens/";
const std::string kShop = kScreens + "ShopScreen/Panel/";
const std::string kActions = kShop + "Actions/";

// A list name other than Guns or Hats falls through to the skin row, which is how "Characters" is
// handled.
std::string Item(const std::string& list, int i) {
    if (list == "Guns") return kShop + "GunPanal/GunList/Content/Item" + std::to_string(i);
    if (list == "Hats") return kShop + "HatPanal/HatList/Content/Item" + std::to_string(i);
    return kShop + "SkinRow/Content/Item" + std::to_string(i);
}
std::string Click(const std::string& path) {
    return "click " + path + "\n";
}

struct Shop : GameProcess {
    // The name lets a second run in the same folder differ from the first, as the restart after a
    // kill does.
    std::vector<std::string> Args(const std::string& scenario, const std::string& name = "scenario") const {
        return GameProcess::Args(scenario, {}, name);
    }
    ProcessResult Go(const std::string& scenario) const { return RunProcess(Args(scenario)); }
    // A played game at `level` with `gold`, consent given.
    void Seed(int level, int gold) const {
        // The base Seed is hidden by this one, so it has to be qualified. Item 0 of each list is
        // owned from the start, and the seven bullets are what the mission test counts down from.
        GameProcess::Seed({{"IniSystemsValues", 1},
                           {"Gold_", gold},
                           {"_Level", level},
                           {"Bullets_", 7},
                           {"_PrivacyPolicy", 1},
                           {"Characters0", 1},
                           {"Hats0", 1},
                           {"Guns0", 1}});
    }
};

// The first component of `type` anywhere in the dump.
json AnyComponent(const json& dump, const std::string& type) {
    for (auto& o : dump["objects"])
        for (auto& c : o["components"])
            if (c["type"] == type) return c;
    // Indexing this null temporary by key gives null again, so a missing component fails the
    // caller's comparison and does not throw.
    return json();
}
std::string Text(const json& dump, const std::string& path) {
    // Reads the label on the child named Text, so callers pass the button's path. Objects that
    // carry the Text component themselves go through Component directly.
    return Component(dump, path + "/Text", "Text")["text"].get<std::string>();
}

const std::string kToShop = "wait 4\n" + Click(kScreens + "MainMenuScreen/ShopBtn") + "frames 1\n";

TEST(ShopScenario, AGunBoughtWithGoldIsPaidUnlockedEquippedAndFiresInTheNextMission) {
    Shop s;
    s.Seed(2, 10000);
    // One press and release, so one bullet of the seeded seven: the mission dump must show 6.
    const std::string shoot = "aim-at Enemy1\nfire-down\nframes 20\nfire-up\nframes 5\n";
    // One run covers the whole story, with a dump at each stage because later clicks overwrite the
    // earlier state. The shop's PlayBtn is clicked after going back to the skin panel, and the
    // mission is then started from the levels screen.
    const ProcessResult r =
        s.Go(kToShop + Click(kShop + "GunPanalButton") + Click(Item("Guns", 1)) + "dump " + s.Dump("offer") +
             "\n" + Click(kActions + "BuyBtn") + "frames 1\ndump " + s.Dump("bought") + "\n" +
             Click(kActions + "EquipBtn") + "frames 1\ndump " + s.Dump("equipped") + "\n" +
             Click(kShop + "SkinPanalButton") + Click(kActions + "PlayBtn") + "frames 1\n" +
             Click(kScreens + "LevelsScreen/PlayBtn") + "wait-real 3.5\nwait 6\n" + shoot + "dump " +
             s.Dump("mission") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const json offer = s.Load("offer");
    EXPECT_TRUE(Active(offer, kActions + "BuyBtn"));
    EXPECT_EQ(Text(offer, kActions + "BuyBtn"), "1500");
    EXPECT_TRUE(Active(offer, kActions + "VideoBtn")) << "Hunter is bought with gold or videos";
    EXPECT_FALSE(Active(offer, kActions + "EquipBtn"));
    EXPECT_EQ(Component(offer, Item("Guns", 1) + "/OfferText", "Text")["text"], "1500");
    EXPECT_EQ(Component(offer, "ShopObjcets/ShopPreview", "MainMenuPlayerItemSelector")["SelectedGunIndex"],
              1)
        << "the preview holds the highlighted gun";

    const json bought = s.Load("bought");
    // 10000 less the price of 1500.
    EXPECT_EQ(Component(bought, "MenuCanvas/Header/HeaderBase/HeaderCashText", "Text")["text"], "8500");
    EXPECT_FALSE(Active(bought, kActions + "BuyBtn"));
    EXPECT_TRUE(Active(bought, kActions + "EquipBtn"));
    EXPECT_EQ(Text(bought, kActions + "EquipBtn"), "EQUIP") << "a bought item is not yet equipped";
    EXPECT_EQ(Component(bought, Item("Guns", 1), "BtnShopDataSet")["IsLocked"], false);
    EXPECT_EQ(Component(bought, Item("Guns", 1), "BtnShopDataSet")["BtnPrice"], 0);
    EXPECT_FALSE(Active(bought, Item("Guns", 1) + "/Lock"));

    const json equipped = s.Load("equipped");
    EXPECT_EQ(Text(equipped, kActions + "EquipBtn"), "EQUIPPED");
    EXPECT_TRUE(Active(equipped, Item("Guns", 1) + "/Equipped"));
    // Equipping must also take the mark off the gun worn before.
    EXPECT_FALSE(Active(equipped, Item("Guns", 0) + "/Equipped"));

    const auto stored = s.Stored();
    EXPECT_EQ(stored.at("Gold_"), 8500);
    EXPECT_EQ(stored.at("Guns1"), 1);
    EXPECT_EQ(stored.at("Guns_Selected"), 1);

    const json mission = s.Load("mission");
    EXPECT_EQ(AnyComponent(mission, "FiringManager")["SelectedWeaponIndex"], 1);
    EXPECT_EQ(AnyComponent(mission, "CharacterPresetSelectionScript")["GunInUseIndex"], 1);
    EXPECT_EQ(AnyComponent(mission, "GameManager")["NumberOfBullets"], 6) << "the shot was fired";
}

TEST(ShopScenario, TooLittleGoldOpensTheLowGoldPanelAndSpendsNothing) {
    Shop s;
    // One coin short of the 1500 price, the closest amount that must still be refused.
    s.Seed(2, 1499);
    const ProcessResult r = s.Go(kToShop + Click(kShop + "GunPanalButton") + Click(Item("Guns", 1)) +
                                 Click(kActions + "BuyBtn") + "frames 1\ndump " + s.Dump("low") + "\n" +
                                 Click(kScreens + "ShopScreen/CashLowBase/Box/CloseBtn") + "frames 1\ndump " +
                                 s.Dump("closed") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json low = s.Load("low");
    EXPECT_TRUE(Active(low, kScreens + "ShopScreen/CashLowBase"));
    EXPECT_EQ(Component(low, "MenuCanvas/Header/HeaderBase/HeaderCashText", "Text")["text"], "1499");
    EXPECT_TRUE(Active(low, kActions + "BuyBtn")) << "the offer stays";
    EXPECT_EQ(Component(low, Item("Guns", 1), "BtnShopDataSet")["IsLocked"], true);
    EXPECT_FALSE(Active(s.Load("closed"), kScreens + "ShopScreen/CashLowBase"));
    const auto stored = s.Stored();
    EXPECT_EQ(stored.at("Gold_"), 1499);
    // An item never bought may have no key at all or a stored 0, and both count as not owned.
    // Calling at() alone would throw on the missing key.
    EXPECT_EQ(stored.count("Guns1") ? stored.at("Guns1") : 0, 0);
    EXPECT_EQ(stored.count("Guns_Selected") ? stored.at("Guns_Selected") : 0, 0);
}

// Every item gold can buy, in list order, each bought in a frame of its own.
struct Purchase {
    // Serves both as the choice of panel and as the prefix of the settings key: "Guns" with index
    // 1 is stored as "Guns1".
    const char* list;
    int index;
    int price;
};
// Grouped by list, so the script opens each panel once. The prices add up to 9500 for guns, 8000
// for hats and 20000 for characters, 37500 in all. The kill test repeats that total as a literal,
// so a changed price has to be carried over there.
const Purchase kPurchases[] = {{"Guns", 1, 1500},       {"Guns", 2, 3000},       {"Guns", 3, 5000},
                               {"Hats", 1, 800},        {"Hats", 2, 1200},       {"Hats", 3, 2500},
                               {"Hats", 5, 3500},       {"Characters", 1, 1500}, {"Characters", 2, 2500},
                               {"Characters", 3, 4000}, {"Characters", 4, 3000}, {"Characters", 7, 9000}};
// Must cover the 37500 of the whole table, or the last purchases would be refused. 2500 is left
// over.
const int kRichGold = 40000;

// `between` is the number of frames waited after choosing an item and again after buying it. A
// larger value spreads the purchases out.
std::string BuyEverything(int between = 2) {
    const std::string wait = "frames " + std::to_string(between) + "\n";
    std::string s = kToShop;
    std::string panel;
    for (const Purchase& p : kPurchases) {
        // `panel` starts empty, so the first purchase opens its panel too. The comparison is by
        // content because one side is a std::string.
        if (panel != p.list) {
            panel = p.list;
            s += Click(kShop + (panel == "Guns"   ? "GunPanalButton"
                                : panel == "Hats" ? "HatPanalButton"
                                                  : "SkinPanalButton"));
        }
        s += Click(Item(p.list, p.index)) + wait + Click(kActions + "BuyBtn") + wait;
    }
    return s + "frames 5\n";
}

// Gold spent equals the prices of what is unlocked, and nothing else is unlocked.
::testing::AssertionResult GoldAgreesWithItems(const std::map<std::string, long long>& stored) {
    // Without this key the file holds no started progress, so there is no gold to compare.
    if (!stored.count("IniSystemsValues")) return ::testing::AssertionSuccess() << "nothing stored yet";
    long long spent = 0;
    int owned = 0;
    // With only Guns1 and Guns2 owned, for example, spent is 4500 and the stored gold must be
    // 35500.
    for (const Purchase& p : kPurchases) {
        auto it = stored.find(std::string(p.list) + std::to_string(p.index));
        if (it != stored.end() && it->second == 1) {
            spent += p.price;
            ++owned;
        }
    }
    for (const char* list : {"Characters", "Hats", "Guns"})
        for (int i = 1; i < 10; ++i) {
            // Looks for unlocked items that are not in the price table: Hats4 has no row, so a
            // nonzero value there fails. Index 0 is left out because the seed already owns it.
            bool buyable = false;
            for (const Purchase& p : kPurchases) buyable |= p.list == std::string(list) && p.index == i;
            auto it = stored.find(list + std::to_string(i));
            if (!buyable && it != stored.end() && it->second != 0)
                return ::testing::AssertionFailure() << list << i << " unlocked without a price";
        }
    // Missing gold becomes -1, which can never add up: even with every item owned the sum is
    // 37499, not 40000.
    const long long gold = stored.count("Gold_") ? stored.at("Gold_") : -1;
    if (gold + spent != kRichGold)
        return ::testing::AssertionFailure()
               << "gold " << gold << " with " << owned << " items worth " << spent;
    return ::testing::AssertionSuccess() << owned << " items";
}

TEST(ShopScenario, BuyingEverythingSpendsExactlyThePrices) {
    Shop s;
    s.Seed(2, kRichGold);
    const ProcessResult r = s.Go(BuyEverything());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto stored = s.Stored();
    // This check alone would also pass if nothing had been bought, as 40000 plus 0 agrees. The
    // loop below therefore demands each item.
    EXPECT_TRUE(GoldAgreesWithItems(stored));
    int spent = 0;
    for (const Purchase& p : kPurchases) {
        EXPECT_EQ(stored.at(std::string(p.list) + std::to_string(p.index)), 1) << p.list << p.index;
        spent += p.price;
    }
    EXPECT_EQ(stored.at("Gold_"), kRichGold - spent);
}

// Starts a process without waiting for it and returns its pid, or -1 on failure. With `log`, the
// child's stderr goes into a pipe whose read end is handed to the caller, who must close it. The
// arguments are taken by value because argv points into their characters until the spawn returns.
pid_t Spawn(std::vector<std::string> args, int* log = nullptr) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipefd[2] = {-1, -1};
    if (log && pipe(pipefd) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (log) {
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    } else {
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    if (log) {
        // The parent has to drop its write end, or its reads would never see the end of the log
        // after the child is gone.
        close(pipefd[1]);
        if (pid > 0)
            *log = pipefd[0];
        else
            close(pipefd[0]);
    }
    return pid;
}

// Folds both endings into one number: the exit code, or 128 plus the signal, so SIGKILL gives 137.
// Zero is left to mean a normal successful exit.
int Wait(pid_t pid) {
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Reads the run's log as it comes and sends SIGKILL `delay` after its `nth` purchase line, which the
// paying frame logs before its commit: the kill lands in or near a commit however loaded the machine
// is (a kill timed from a calibration run missed the buying whenever the load changed). Reads on to the
// end so the game never blocks on a full pipe. True when the kill was sent.
bool KillAfterPurchase(pid_t pid, int log, int nth, std::chrono::microseconds delay) {
    std::string pending;
    int seen = 0;
    bool killed = false;
    char buf[4096];
    ssize_t n;
    while ((n = read(log, buf, sizeof buf)) > 0) {
        if (killed) continue;
        pending.append(buf, static_cast<size_t>(n));
        // A read can end in the middle of a line, so the remainder stays in `pending` until its
        // newline arrives. A purchase line split over two reads is thus counted once.
        for (size_t end; !killed && (end = pending.find('\n')) != std::string::npos;) {
            const bool purchase =
                std::string_view(pending).substr(0, end).find("Purchased") != std::string::npos;
            pending.erase(0, end + 1);
            // The count goes up only for purchase lines, because && skips the increment for the
            // others.
            if (purchase && ++seen == nth) {
                std::this_thread::sleep_for(delay);
                killed = kill(pid, SIGKILL) == 0;
            }
        }
    }
    close(log);
    return killed;
}

// The last lines of the run's log file, to say what a failed start went through.
std::string LogTail(const GameProcess& run) {
    std::ifstream in(run.dir / "log.txt");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps at most the last 2000 characters. A log that can't be opened gives an empty string.
    return all.substr(all.size() > 2000 ? all.size() - 2000 : 0);
}

// A kill -9 at a random moment of the buying run; the next start finds gold and items in agreement.
TEST(ShopScenario, KilledAtRandomMomentsWhileBuyingGoldAndItemsAlwaysAgreeOnRestart) {
    // Frames between the clicks leave room for a kill between two purchases as well as during one.
    const int kRuns = 50, kAtOnce = 10, kBetween = 300;
    // Taken from the table so that the drawn purchase number always lies within the script, now 1
    // to 12.
    const int kPurchaseCount = static_cast<int>(std::size(kPurchases));
    // The fixed seed repeats the same purchase numbers and delays in every run, though the exact
    // moment of a kill still depends on the machine.
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> which(1, kPurchaseCount);
    // From the paying frame's own work through its commit and into the next frames.
    std::uniform_int_distribution<int> delayUs(0, 5000);
    int partial = 0;
    for (int batch = 0; batch < kRuns / kAtOnce; ++batch) {
        struct Run {
            Shop shop;
            pid_t pid = -1;
            int nth = 0;
            std::chrono::microseconds delay{0};
            bool killed = false;
        };
        // Held by pointer so that a Run keeps its address while the vector grows; the killer
        // threads write their result through that address.
        std::vector<std::unique_ptr<Run>> runs;
        std::vector<std::thread> killers;
        for (int k = 0; k < kAtOnce; ++k) {
            auto run = std::make_unique<Run>();
            run->shop.Seed(2, kRichGold);
            run->nth = which(rng);
            run->delay = std::chrono::microseconds(delayUs(rng));
            int log = -1;
            // Still running whenever the kill comes.
            run->pid = Spawn(run->shop.Args(BuyEverything(kBetween) + "frames 200000\n"), &log);
            EXPECT_GT(run->pid, 0);
            // Leaves the loop without returning, since destroying a thread that was not joined
            // would end the whole test program. The size assertion after the joins reports the
            // failure.
            if (run->pid <= 0) break;
            killers.emplace_back(
                [r = run.get(), log] { r->killed = KillAfterPurchase(r->pid, log, r->nth, r->delay); });
            runs.push_back(std::move(run));
        }
        // The threads are joined before any process is waited for. Until then a dead child's pid
        // stays reserved, so a late kill can't hit another process.
        for (auto& t : killers) t.join();
        for (auto& run : runs) Wait(run->pid);
        ASSERT_EQ(runs.size(), static_cast<size_t>(kAtOnce));
        // The restarts, all at once too.
        std::vector<pid_t> again;
        // Each restart uses the folder its killed run left behind, and the settings are read only
        // once it has exited with 0.
        for (auto& run : runs) again.push_back(Spawn(run->shop.Args("frames 2\n", "restart")));
        for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(Wait(again[i]), 0) << LogTail(runs[i]->shop);
        for (auto& run : runs) {
            EXPECT_TRUE(run->killed) << "purchase " << run->nth << " was never logged";
            const auto stored = run->shop.Stored();
            EXPECT_TRUE(GoldAgreesWithItems(stored))
                << "killed " << run->delay.count() << " us after purchase " << run->nth;
            const long long gold = stored.count("Gold_") ? stored.at("Gold_") : kRichGold;
            // Counts runs that stopped between the first purchase and the last: 40000 means
            // nothing was paid, and 2500 that everything was. A run left at 35500 counts.
            partial += gold != kRichGold && gold != kRichGold - 37500;
        }
    }
    // The kills must land inside the buying, or the run shows nothing.
    RecordProperty("partial", partial);
    EXPECT_GT(partial, 0);
}

}  // namespace
