#include "frontend/MainMenuHandler.h"

#include "frontend/MenuManager.h"

namespace ls {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

void MainMenuHandler::OnEnable() {
    Show(SkinCamera, true);
    Show(CharacterObject, true);
    Show(ShopCamera, false);
    Show(ShopObjcets, false);
}

void MainMenuHandler::OnShopBtn() {
    Show(ShopCamera, true);
    Show(ShopObjcets, true);
    Show(SkinCamera, false);
    Show(CharacterObject, false);
    if (MenuManager::instance) MenuManager::instance->OpenMenu(MenuItemType::Shop);
    // The shop screen resets its highlight to the equipped items here once it is part of the game.
}

}  // namespace ls
