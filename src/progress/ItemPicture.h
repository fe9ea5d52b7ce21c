#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "progress/WinScreenRewardsItemsData.h"

namespace ls {

class Image;

// The picture of a prize on a panel's image: coins keep their atlas sprite, while an item (a figure in
// the skin, the hat on a head, the gun alone) is built on a stage of its own below the map and drawn
// once into a picture named after the item, just before the panel shows it. Each panel draws into one
// slot of its own, so showing many items costs one picture.
class ItemPicture : public Component {
    LS_COMPONENT(ItemPicture)
public:
    // How far across this panel's stage stands from the others.
    float StageOffset = 0.0f;

    // Shows `prize` on `image`: through its ItemPicture when it has one, else by the sprite alone.
    static void ShowOn(Image* image, const WinScreenRewardsItemsData& prize);

    void Show(const WinScreenRewardsItemsData& prize);
    GameObject* Stage() const { return stage_.get(); }
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    Ref<GameObject> stage_;
};

}  // namespace ls
