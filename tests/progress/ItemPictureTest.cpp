#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mission/PictureStage.h"
#include "mission/content/GameContent.h"
#include "platform/ui/Image.h"
#include "platform/video/Camera.h"
#include "platform/video/null/NullVideoSystem.h"
#include "progress/ItemPicture.h"
#include "progress/WinScreenRewardsScript.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

using T = WinScreenRewardsType;

struct PrizeCase {
    const char* name;
    int sequenceIndex;  // into the shipped win-screen sequence
    T type;
    const char* sprite;   // what the prize panel's image names
    const char* subject;  // what stands on the stage, below it; "" for none
};

class WinPrizePicture : public ::testing::TestWithParam<PrizeCase> {};

NullVideoSystem* Video(GameHarness& game) {
    return dynamic_cast<NullVideoSystem*>(game.engine.GetModule<VideoSystem>());
}

// The win screen's prize, shown after a won mission: an item's picture is built far below the map and
// drawn once into the picture the panel's image names, in the panel's own slot; coins keep their sprite.
TEST_P(WinPrizePicture, ThePanelShowsThePictureOfTheOfferedItem) {
    const PrizeCase& c = GetParam();
    GameHarness game(true, [&] {
        PlayerPrefs::SetInt("_Level", 2);
        PlayerPrefs::SetInt(WinScreenRewardsScript::RewardsListValueString, c.sequenceIndex);
    });
    game.Run(1.5);
    ASSERT_NE(game.gm(), nullptr);
    WinScreenRewardsScript* prize = game.gm()->winScreenRewardsScript.get();
    ASSERT_NE(prize, nullptr);
    NullVideoSystem* video = Video(game);
    ASSERT_NE(video, nullptr);
    const size_t before = video->PicturesDrawn().size();
    prize->RewardsPopUp->SetActive(true);
    game.Run(0.1);

    ASSERT_EQ(prize->CurrentReward.RewardTypeIs, c.type);
    EXPECT_EQ(prize->RewardsToShowImage->sprite, c.sprite);
    const std::vector<std::string> drawn(video->PicturesDrawn().begin() + static_cast<long>(before),
                                         video->PicturesDrawn().end());
    GameObject* stage = GameObject::Find("RewardsToShowImageStage");
    if (std::string(c.subject).empty()) {
        EXPECT_TRUE(drawn.empty());
        EXPECT_EQ(stage, nullptr);
        return;
    }
    EXPECT_EQ(drawn, std::vector<std::string>{c.sprite});
    ASSERT_NE(stage, nullptr);
    EXPECT_LT(stage->transform().position().y, -1000.0f) << "well away from the map";
    EXPECT_NE(stage->transform().Find(c.subject), nullptr) << c.subject;
    GameObject* eye = GameObject::Find("RewardsToShowImageStage/PortraitCamera");
    ASSERT_NE(eye, nullptr);
    auto* cam = eye->GetComponent<Camera>();
    EXPECT_EQ(cam->targetTexture, c.sprite);
    EXPECT_EQ(cam->targetSlot, "RewardsToShowImage");
}

// The shipped sequence: the Boonie Cap, the Ghillie skin, 1000 coins, the Hunter rifle.
INSTANTIATE_TEST_SUITE_P(ShippedSequence, WinPrizePicture,
                         ::testing::Values(PrizeCase{"Hat", 0, T::Hat, "hat_cap", "DressedFigure/Head/Hat"},
                                           PrizeCase{"Skin", 1, T::Skin, "skin_ghillie",
                                                     "DressedFigure/Torso"},
                                           PrizeCase{"Coins", 2, T::Coins, "coin", ""},
                                           PrizeCase{"Gun", 3, T::Gun, "gun_hunter", "Gun/Muzzle"}),
                         [](const auto& info) { return info.param.name; });

// The in-mission offers show their item the same way, each panel redrawing one slot of its own and
// keeping a single stage as the offered item changes.
TEST(OfferPictures, TheFlyingBoxAndShopItemPanelsShowThePictureOfTheirItem) {
    GameHarness game(true, [] { PlayerPrefs::SetInt("_Level", 3); });
    game.Run(2.0);
    GameManager* gm = game.gm();
    ASSERT_NE(gm, nullptr);
    NullVideoSystem* video = Video(game);
    ASSERT_NE(video, nullptr);
    const PrizeContent& prizes = LoadedContent().prizes;
    struct Offer {
        const char* stage;
        const Ref<Image>& image;
        std::function<void(const WinScreenRewardsItemsData&)> show;
    };
    const Offer offers[] = {
        {"FlyingBoxShowImageStage", gm->FlyingBoxShowImage,
         [&](const WinScreenRewardsItemsData& item) {
             gm->AllFlyingBoxList = {item};
             gm->FlyingBoxIsHit();
         }},
        {"GetShopItemShowImageStage", gm->AllPopUpsUiRefrences.GetShopItemShowImage,
         [&](const WinScreenRewardsItemsData& item) {
             gm->AllPopUpsUiRefrences.AllGetShopItemsList = {item};
             ASSERT_TRUE(gm->CheckAndSelectGetShopItem());
         }},
    };
    for (const Offer& o : offers) {
        auto* picture = o.image->GetComponent<ItemPicture>();
        ASSERT_NE(picture, nullptr) << o.stage;
        Ref<GameObject> last;
        // Skins, a hat and a gun of the shop-item offers, one after the other on the same panel.
        for (const WinScreenRewardsItemsData& item : prizes.shopItemOffers) {
            SCOPED_TRACE(std::string(o.stage) + " " + item.RewardsName);
            const size_t before = video->PicturesDrawn().size();
            o.show(item);
            game.Run(0.1);
            EXPECT_EQ(o.image->sprite, item.RewardsImage);
            ASSERT_EQ(video->PicturesDrawn().size(), before + 1);
            EXPECT_EQ(video->PicturesDrawn().back(), item.RewardsImage);
            EXPECT_EQ(last.get(), nullptr) << "the last item's stage goes";
            ASSERT_NE(picture->Stage(), nullptr);
            EXPECT_EQ(GameObject::Find(o.stage), picture->Stage());
            last = picture->Stage();
            auto* cam = GameObject::Find(std::string(o.stage) + "/PortraitCamera")->GetComponent<Camera>();
            EXPECT_EQ(cam->targetSlot, o.image->gameObject()->name);
        }
    }
}

}  // namespace
