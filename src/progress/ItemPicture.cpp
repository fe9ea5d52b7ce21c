/*
 * Shows a prize as a picture taken of its model. Show replaces the previous stage, names the
 * sprite, and has PictureStage shoot what Subject placed on the new stage. ShowOn is the way in
 * for callers and falls back to the plain sprite where the image has no ItemPicture.
 */
#include "progress/ItemPicture.h"

#include <nlohmann/json.hpp>

#include "actors/FigureBuilder.h"
#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "mission/PictureStage.h"
#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace ls {

namespace {
// Puts the item on `stage` and says how to see it: the stage's origin is the figure's feet.
PictureShot Subject(GameObject* stage, const WinScreenRewardsItemsData& prize) {
    Transform* t = &stage->transform();
    switch (prize.RewardTypeIs) {
        case WinScreenRewardsType::Skin:
            // With false the figure keeps its local pose under the stage, so its feet land on the
            // stage's origin.
            BuildDressedFigure(prize.RewardsId, -1)->transform().SetParent(t, false);
            return {{0.9f, 1.2f, 3.6f}, {0, 0.92f, 0}};  // the whole figure
        case WinScreenRewardsType::Hat:
            BuildDressedFigure(0, prize.RewardsId)->transform().SetParent(t, false);
            return {{0.45f, 1.95f, 1.2f}, {0, 1.74f, 0}};  // the head, a little from above
        // Guns only: Show returns before this for coins.
        default: {
            const ContentSet& content = LoadedContent();
            const auto& guns = content.shop.guns;
            // A negative id turns into a huge number here, so the one test below catches both ends
            // and falls back to a default GunLook.
            const size_t i = static_cast<size_t>(prize.RewardsId);
            const GunLook look = i < guns.size() ? guns[i].gun : GunLook{};
            FigureBuilder::BuildGun(t, look, "Gun", GameLayers::IgnoreRaycast, content.figures.models);
            // From the side, far enough for the longest rifle to fit.
            const float L = look.length;
            // Both points grow with the gun, so all lengths fill the picture alike: 0.5 gives
            // {1.6, 0.25, 0.45} and {0, 0, 0.165}.
            return {{3.2f * L, 0.5f * L, 0.9f * L}, {0, 0, 0.33f * L}};
        }
    }
}
}  // namespace

void ItemPicture::ShowOn(Image* image, const WinScreenRewardsItemsData& prize) {
    if (!image) return;
    if (auto* picture = image->GetComponent<ItemPicture>())
        picture->Show(prize);
    else
        image->sprite = prize.RewardsImage;
}

void ItemPicture::Show(const WinScreenRewardsItemsData& prize) {
    // Each picture owns one stage at most, so the old one goes before another is made.
    if (GameObject* old = stage_.get()) Destroy(old);
    if (auto* image = GetComponent<Image>()) image->sprite = prize.RewardsImage;
    // Checked after the sprite is set, so coins still show their ready-made image; without an
    // image name there is nothing to shoot into.
    if (prize.RewardTypeIs == WinScreenRewardsType::Coins || prize.RewardsImage.empty()) return;
    GameObject* stage = PictureStage::Create(gameObject()->name + "Stage", StageOffset);
    stage_ = stage;
    PictureStage::Shoot(stage, Subject(stage, prize), prize.RewardsImage, gameObject()->name);
}

void ItemPicture::OnDestroy() {
    if (GameObject* stage = stage_.get()) Destroy(stage);
}

void ItemPicture::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["stage"] = stage_ ? stage_->name : std::string();
}

}  // namespace ls
