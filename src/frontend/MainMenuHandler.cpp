/*
 * Swaps the menu between its character view and its shop view by switching a camera and an object
 * for each. Enabling the component restores the character view and dresses the figure again; the
 * shop button does the reverse and opens the shop menu.
 */
#include "frontend/MainMenuHandler.h"

#include "frontend/MainMenuPlayerItemSelector.h"
#include "frontend/MenuManager.h"
#include "progress/ShopMenuHandler.h"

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
    // The shop may have equipped something since the figure was last dressed.
    if (GameObject* c = CharacterObject.get())
        if (auto* selector = c->GetComponent<MainMenuPlayerItemSelector>()) selector->DressAsStored();
}

void MainMenuHandler::OnShopBtn() {
    Show(ShopCamera, true);
    Show(ShopObjcets, true);
    Show(SkinCamera, false);
    Show(CharacterObject, false);
    if (MenuManager::instance) MenuManager::instance->OpenMenu(MenuItemType::Shop);
    // Called after the menu is opened, and only if a shop handler is alive.
    if (ShopMenuHandler* shop = ShopMenuHandler::instance.get()) shop->OnBtnCloseClick(false);
}

}  // namespace ls
