#pragma once

namespace ls {

class GameObject;
class MainMenuHandler;
class MenuItemSet;
class MenuManager;

// Builds the shop screen under `screens`: the skin row, the hat and gun panels with one button per item
// of the shop content, the action area, the low-gold panel, and the shop's 3D preview under the main
// menu's shop display.
MenuItemSet* BuildShopScreen(MenuManager* menu, GameObject* screens, MainMenuHandler* handler);

}  // namespace ls
