#pragma once
#include <string>

#include "frontend/MenuItemType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Button;

// One full-screen menu screen: its type, whether the header shows over it, and where Next and Back lead.
class MenuItemSet : public Component {
    LS_COMPONENT(MenuItemSet)
public:
    bool InGameScreen = false;
    std::string MenuItemName = "Screen Name";
    MenuItemType MenuItemIs = MenuItemType::MainMenu;
    bool ShowHeaderOnThisScreen = false;
    bool IsMenuItemOpen = false;
    Ref<Button> BtnNext;
    MenuItemType NextTo = MenuItemType::MainMenu;
    Ref<Button> BtnBack;
    MenuItemType BackTo = MenuItemType::MainMenu;

    void Awake() override;
    void OpenMenuItem();
    void CloseMenuItem();
    void OnBtnNext();
    void OnBtnBack();
    void DumpState(nlohmann::json& out) const override;

private:
    bool listening_ = false;
};

}  // namespace ls
