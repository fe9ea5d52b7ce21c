/*
 * Lists the menu scene's screens and turns a value into text for logs and state dumps; a number
 * outside the enum gives "Unknown" instead of running off the end.
 */
#pragma once
#include <cstdint>

namespace ls {

// The screens of the main-menu scene.
enum class MenuItemType : int32_t { MainMenu = 0, Shop = 1, Levels = 2, Exit = 3, Empty = 4 };

inline const char* ToString(MenuItemType t) {
    switch (t) {
        case MenuItemType::MainMenu:
            return "MainMenu";
        case MenuItemType::Shop:
            return "Shop";
        case MenuItemType::Levels:
            return "Levels";
        case MenuItemType::Exit:
            return "Exit";
        case MenuItemType::Empty:
            return "Empty";
    }
    return "Unknown";
}

}  // namespace ls
