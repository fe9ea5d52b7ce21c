#pragma once
#include <vector>

#include "frontend/MenuItemType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

namespace ls {

class MenuItemSet;

// Switches the main-menu scene's screens by type; exactly one is open after every switch that found its
// screen.
class MenuManager : public Singleton<MenuManager> {
    LS_COMPONENT(MenuManager)
public:
    static inline Current<MenuManager>& instance = current;
    // Set by the start-up and by the pause screen's home button before the menu scene loads; the next
    // menu start opens the main menu instead of the level map, and clears it.
    static inline bool IsLoadedFromSplash = false;

    std::vector<Ref<MenuItemSet>> Menus;
    MenuItemType DisplayedScreen = MenuItemType::MainMenu;
    MenuItemType StartDisplayedScreen = MenuItemType::MainMenu;

    void Awake() override;
    void Start() override;
    void OpenMenu(MenuItemType MenuItemX);
    void OpenMenu(MenuItemSet* MenuItemX);
    void CloseMenu(MenuItemSet* MenuItemX);
    void SelectDisplayScreen(MenuItemSet* MenuItemX);
    // The screen open now, or null.
    MenuItemSet* OpenScreen() const;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
