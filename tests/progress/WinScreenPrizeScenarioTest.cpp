#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"

// The win screen's prize played by the headless runner, checked through the scene dump and the stored
// settings.
namespace {

using nlohmann::json;
const std::string kPopUp = "ScreensCanvas/WinScreenRewards";

std::string Shoot(const std::string& target) {
    return "aim-at " + target + "\nfire-down\nframes 20\nfire-up\n";
}

// Wins a mission with one enemy and leaves the win screen with Next.
std::string WinAndNext() {
    return "wait 5.5\n" + Shoot("Enemy1") +
           "wait-real 20\nwait 6\nclick ScreensCanvas/WinScreen/BtnWinNext\nframes 2\n";
}

// A data folder with the stored progress given, and a copy of the content.
struct PrizeMission : GameProcess {
    explicit PrizeMission(const PrefValues& prefs) {
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, dir / "content",
                              std::filesystem::copy_options::recursive);
        PrefValues all = {{"IniSystemsValues", 1}, {"Gold_", 10000}, {"Bullets_", 7}};
        all.insert(all.end(), prefs.begin(), prefs.end());
        Seed(all);
    }
    ProcessResult Run(const std::string& scenario) {
        return GameProcess::Run(scenario, {"--play", "--content", dir / "content"});
    }
};

std::string PrizeText(const json& dump) {
    return Component(dump, kPopUp + "/RewardsToShowText", "Text")["text"].get<std::string>();
}

TEST(WinScreenPrize, TheFirstWinGivesTheFirstPrizeFreeAndGoesToTheMenu) {
    PrizeMission m({{"_Level", 1}});
    const ProcessResult r = m.Run(WinAndNext() + "dump " + m.Dump("prize") + "\nclick " + kPopUp +
                                  "/FreeClaimRewardButton\nwait-real 3.5\ndump " + m.Dump("menu") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const json prize = Load(m.Dump("prize"));
    EXPECT_FALSE(Active(prize, "ScreensCanvas/WinScreen"));
    ASSERT_TRUE(Active(prize, kPopUp));
    EXPECT_TRUE(Active(prize, kPopUp + "/FreeClaimRewardButton"));
    EXPECT_FALSE(Active(prize, kPopUp + "/ClaimRewardButton"));
    EXPECT_FALSE(Active(prize, kPopUp + "/ClaimNoThanks"));
    // The first prize of the shipped sequence: the Boonie Cap, hat 1.
    EXPECT_EQ(PrizeText(prize), "YOU UNLOCKED A NEW HAT");
    EXPECT_EQ(Component(prize, kPopUp + "/RewardsToShowImage", "Image")["sprite"], "hat_cap");
    const int reward = Component(prize, "GameManager", "GameManager")["TotalKillsRewards"].get<int>();

    const json menu = Load(m.Dump("menu"));
    EXPECT_EQ(menu["scenes"], json::array({1}));
    EXPECT_EQ(m.Stored("Hats1"), 1);
    EXPECT_EQ(m.Stored("Hats_Selected"), 1);
    EXPECT_EQ(m.Stored("_$RewardsListValue"), 1);
    EXPECT_EQ(m.Stored("Gold_"), 10000 + reward);
}

TEST(WinScreenPrize, APrizeAlreadyOwnedGivesAFallbackThePlayerDoesNotOwn) {
    // The first prize (hat 1) is owned, and so is every item of the fallback list: only its coins are left.
    PrizeMission m({{"_Level", 1}, {"Hats1", 1}, {"Hats2", 1}, {"Characters2", 1}, {"Guns2", 1}});
    const ProcessResult r = m.Run(WinAndNext() + "dump " + m.Dump("prize") + "\nclick " + kPopUp +
                                  "/FreeClaimRewardButton\nwait-real 3.5\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const json prize = Load(m.Dump("prize"));
    ASSERT_TRUE(Active(prize, kPopUp));
    const json offered = Component(prize, kPopUp, "WinScreenRewardsScript")["CurrentReward"];
    EXPECT_EQ(offered["RewardTypeIs"], 3);
    const int coins = offered["RewardsIfCoinsAmmount"].get<int>();
    EXPECT_TRUE(coins == 500 || coins == 1500) << coins;
    EXPECT_EQ(PrizeText(prize), "YOU GOT COINS STASH OF " + std::to_string(coins));
    const int reward = Component(prize, "GameManager", "GameManager")["TotalKillsRewards"].get<int>();
    EXPECT_EQ(m.Stored("Gold_"), 10000 + reward + coins);
    EXPECT_EQ(m.Stored("Hats_Selected"), -999);  // never written: nothing was equipped
    EXPECT_EQ(m.Stored("_$RewardsListValue"), 1);
}

}  // namespace
