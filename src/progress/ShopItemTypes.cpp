/*
 * Maps the shop enums to fixed strings. ToString gives the enumerator's own spelling, while
 * ItemListName gives the name of a stored item list.
 */
#include "progress/ShopItemTypes.h"

namespace ls {

const char* ToString(ShopItemTypes t) {
    switch (t) {
        case ShopItemTypes::Skin:
            return "Skin";
        case ShopItemTypes::Hat:
            return "Hat";
        case ShopItemTypes::Gun:
            return "Gun";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

const char* ToString(ShopItemBuyCase c) {
    switch (c) {
        case ShopItemBuyCase::CashAndRewardUnlock:
            return "CashAndRewardUnlock";
        case ShopItemBuyCase::CashAndTry:
            return "CashAndTry";
        case ShopItemBuyCase::RewardUnlock:
            return "RewardUnlock";
        case ShopItemBuyCase::NonUnlockable:
            return "NonUnlockable";
    }
    return "?";
}

// The strings equal those of RewardListName for the same kinds of item; the two have to change
// together.
const char* ItemListName(ShopItemTypes t) {
    switch (t) {
        case ShopItemTypes::Skin:
            return "Characters";
        case ShopItemTypes::Hat:
            return "Hats";
        case ShopItemTypes::Gun:
            return "Guns";
    }
    return "";
}

}  // namespace ls
