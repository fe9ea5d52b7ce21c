/*
 * Keeps one menu screen open at a time. A request by type finds the first match in Menus; the
 * overload taking a screen then closes whatever is open, records the new one, sets the header and
 * activates it. Start makes the first such request, so Menus must be filled before it runs.
 */
#include "frontend/MenuManager.h"

#include <nlohmann/json.hpp>

#include "frontend/HeaderManager.h"
#include "frontend/MenuItemSet.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace ls {

void MenuManager::Awake() {
    // Whatever stopped or slowed time in the mission ends here.
    Time::SetTimeScale(1.0f);
}

void MenuManager::Start() {
    if (IsLoadedFromSplash) {
        StartDisplayedScreen = MenuItemType::MainMenu;
        // The flag is static and outlives the scene, so it is cleared here to count for one start
        // only.
        IsLoadedFromSplash = false;
    } else {
        StartDisplayedScreen = MenuItemType::Levels;
    }
    OpenMenu(StartDisplayedScreen);
}

void MenuManager::OpenMenu(MenuItemType MenuItemX) {
    for (const Ref<MenuItemSet>& m : Menus)
        if (MenuItemSet* s = m.get(); s && s->MenuItemIs == MenuItemX) {
            OpenMenu(s);
            return;
        }
    // Nothing has been closed yet, so an unknown type leaves the current screen open.
    Debug::Log(std::string("<color=red>Cannot Find ") + ToString(MenuItemX) + " Menu Item</color>");
}

void MenuManager::OpenMenu(MenuItemSet* MenuItemX) {
    if (!MenuItemX) return;
    // The target is closed too, so reopening a screen runs its enable-time behaviour again.
    for (const Ref<MenuItemSet>& m : Menus)
        if (MenuItemSet* s = m.get(); s && s->IsMenuItemOpen) s->CloseMenuItem();
    SelectDisplayScreen(MenuItemX);
    MenuItemX->OpenMenuItem();
}

// DisplayedScreen keeps its old value here; OpenScreen tells what is really open.
void MenuManager::CloseMenu(MenuItemSet* MenuItemX) {
    if (MenuItemX) MenuItemX->CloseMenuItem();
}

void MenuManager::SelectDisplayScreen(MenuItemSet* MenuItemX) {
    DisplayedScreen = MenuItemX->MenuItemIs;
    if (HeaderManager::instance) HeaderManager::instance->SetHeaderBase(MenuItemX->ShowHeaderOnThisScreen);
}

MenuItemSet* MenuManager::OpenScreen() const {
    for (const Ref<MenuItemSet>& m : Menus)
        if (MenuItemSet* s = m.get(); s && s->IsMenuItemOpen) return s;
    return nullptr;
}

void MenuManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["DisplayedScreen"] = ToString(DisplayedScreen);
    out["StartDisplayedScreen"] = ToString(StartDisplayedScreen);
    out["menus"] = Menus.size();
}

}  // namespace ls
