#pragma once
#include <filesystem>

#include "mission/content/ContentData.h"

namespace ls {

// Reads prizes.json: the win screen's prize sequence and fallbacks, the start-of-mission shop-item offers
// and the flying box's pools. A prize names its item by its name in the shop list, so reordering the shop
// cannot silently change a prize. Every list the game draws from must be non-empty, and the fallback lists
// need a coin prize, which is what is left once the player owns every item in them.
class PrizeListsLoader {
public:
    static PrizeContent Load(const std::filesystem::path& root, const ShopContent& shop);
};

}  // namespace ls
