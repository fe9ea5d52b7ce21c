/*
 * Launches the front end with chosen skin, hat and gun indexes in PlayerPrefs, goes to the main
 * menu and checks what the figure there wears. The indexes in use and the visible shop objects are
 * both compared with the expected ones, and the stored values must come through unchanged.
 */
#include <string>
#include <vector>

#include "actors/CharacterPresetSelectionScript.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/MainMenuPlayerItemSelector.h"

using namespace ls;

namespace {

using MainMenuFigure = FrontEndFixture;

// The entries of `items` that are shown.
std::vector<int> Shown(const std::vector<Ref<GameObject>>& items) {
    // Null entries are skipped but still counted, so the results are positions in the list itself.
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
}

TEST_F(MainMenuFigure, TheFigureWearsTheStoredItems) {
    struct Case {
        int skin, hat, gun;
        int shownSkin, shownHat, shownGun;
    };
    for (const Case c : {Case{0, 0, 0, 0, 0, 0}, Case{2, 3, 1, 2, 3, 1},
                         // An index the lists do not have shows the first entry; the store keeps it.
                         Case{99, -4, 1000, 0, 0, 0}}) {
        Launch([&] {
            PlayerPrefs::SetInt("Characters_Selected", c.skin);
            PlayerPrefs::SetInt("Hats_Selected", c.hat);
            PlayerPrefs::SetInt("Guns_Selected", c.gun);
        });
        ToMenu();
        auto* selector = Get<MainMenuPlayerItemSelector>("CharacterObject");
        ASSERT_NE(selector, nullptr);
        auto* looks = selector->characterPresetSelectionScript.get();
        ASSERT_NE(looks, nullptr);
        EXPECT_EQ(looks->PresetInUseIndex, c.shownSkin) << c.skin;
        EXPECT_EQ(looks->HatInUseIndex, c.shownHat) << c.hat;
        EXPECT_EQ(looks->GunInUseIndex, c.shownGun) << c.gun;
        // Comparing the whole list proves two things at once: the right hat is visible and no
        // other hat is.
        EXPECT_EQ(Shown(selector->AllShopHats), std::vector<int>{c.shownHat});
        EXPECT_EQ(Shown(selector->AllShopGuns), std::vector<int>{c.shownGun});
        // The fallback -1 matches none of the stored values, so a deleted key would fail here.
        EXPECT_EQ(PlayerPrefs::GetInt("Characters_Selected", -1), c.skin);
        EXPECT_EQ(PlayerPrefs::GetInt("Hats_Selected", -1), c.hat);
        EXPECT_EQ(PlayerPrefs::GetInt("Guns_Selected", -1), c.gun);
        EXPECT_TRUE(game->Active("CharacterObject")) << "on the main menu the figure is in view";
        // A fresh game for the next case, leaving the last one for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

}  // namespace
