#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// Switches the main menu between the character view and the shop view.
class MainMenuHandler : public Component {
    LS_COMPONENT(MainMenuHandler)
public:
    Ref<GameObject> SkinCamera, ShopCamera, CharacterObject, ShopObjcets;

    void OnEnable() override;
    void OnShopBtn();
};

}  // namespace ls
