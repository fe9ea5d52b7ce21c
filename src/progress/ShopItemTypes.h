#pragma once
#include <cstdint>

namespace ls {

// Also the shop list position and the item list: Skin "Characters", Hat "Hats", Gun "Guns".
enum class ShopItemTypes : int32_t { Skin = 0, Hat = 1, Gun = 2 };

// How a locked item is offered.
enum class ShopItemBuyCase : int32_t {
    CashAndRewardUnlock = 0,
    CashAndTry = 1,
    RewardUnlock = 2,
    NonUnlockable = 4,
};

const char* ToString(ShopItemTypes t);
const char* ToString(ShopItemBuyCase c);
// The item list of a shop type.
const char* ItemListName(ShopItemTypes t);

}  // namespace ls
