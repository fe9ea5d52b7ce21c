#include "frontend/MenuItemSet.h"

#include <nlohmann/json.hpp>

#include "frontend/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace ls {

// The listeners go on when the screen object is first active; a screen that starts hidden gets them the
// first time it is opened, before anything on it can be clicked.
void MenuItemSet::Awake() {
    if (listening_) return;
    listening_ = true;
    if (Button* b = BtnNext.get()) b->AddListener([this] { OnBtnNext(); });
    if (Button* b = BtnBack.get()) b->AddListener([this] { OnBtnBack(); });
}

void MenuItemSet::OpenMenuItem() {
    IsMenuItemOpen = true;
    gameObject()->SetActive(true);
}

void MenuItemSet::CloseMenuItem() {
    IsMenuItemOpen = false;
    gameObject()->SetActive(false);
}

void MenuItemSet::OnBtnNext() {
    if (InGameScreen) return;
    if (MenuManager::instance) MenuManager::instance->OpenMenu(NextTo);
}

void MenuItemSet::OnBtnBack() {
    if (InGameScreen) return;
    if (MenuManager::instance) MenuManager::instance->OpenMenu(BackTo);
}

void MenuItemSet::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["MenuItemIs"] = ToString(MenuItemIs);
    out["IsMenuItemOpen"] = IsMenuItemOpen;
    out["ShowHeaderOnThisScreen"] = ShowHeaderOnThisScreen;
    out["InGameScreen"] = InGameScreen;
}

}  // namespace ls
