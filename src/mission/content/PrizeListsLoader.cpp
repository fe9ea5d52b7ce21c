/*
 * Turns prizes.json into a PrizeContent, resolving item names against the shop lists as it reads.
 * Load walks the three sections and passes each array to ReadList, which converts entries through
 * ReadPrize and can insist on a coin prize. The shop content must therefore be loaded first.
 */
#include "mission/content/PrizeListsLoader.h"

#include <algorithm>

#include "mission/content/ContentLoader.h"
#include "mission/content/JsonReader.h"

namespace ls {

namespace {

// Coins would fall into the default as well, but ReadPrize handles them before asking for a list.
const std::vector<ShopItem>& ListOf(const ShopContent& shop, WinScreenRewardsType t) {
    switch (t) {
        case WinScreenRewardsType::Skin:
            return shop.characters;
        case WinScreenRewardsType::Hat:
            return shop.hats;
        default:
            return shop.guns;
    }
}

WinScreenRewardsItemsData ReadPrize(JsonReader r, const ShopContent& shop) {
    WinScreenRewardsItemsData p;
    // The result is cast straight to the enum, so these names must keep the same order as the
    // enumerators.
    p.RewardTypeIs = static_cast<WinScreenRewardsType>(r.Get("type").OneOf({"Skin", "Hat", "Gun", "Coins"}));
    if (p.RewardTypeIs == WinScreenRewardsType::Coins) {
        p.RewardsIfCoinsAmmount = r.Get("coins").IntIn(1, 1000000);
        // An amount of 500 is shown as "500 COINS".
        p.RewardsName = std::to_string(p.RewardsIfCoinsAmmount) + " COINS";
        p.RewardsImage = "coin";  // the atlas picture of a coin
    } else {
        JsonReader item = r.Get("item");
        const std::string name = item.NonEmptyString();
        const std::vector<ShopItem>& list = ListOf(shop, p.RewardTypeIs);
        // Names are matched exactly and the first match wins if the list holds duplicates.
        auto it = std::find_if(list.begin(), list.end(), [&](const ShopItem& s) { return s.name == name; });
        if (it == list.end())
            item.Fail("\"" + name + "\" is not an item of the shop list " + RewardListName(p.RewardTypeIs));
        // The id is the zero-based position within the list for this type, so it means nothing
        // without RewardTypeIs: the third hat has id 2. This line relies on Fail not returning,
        // since the iterator is used below.
        p.RewardsId = static_cast<int>(it - list.begin());
        p.RewardsName = it->name;
        p.RewardsImage = it->sprite;
    }
    r.Done();
    return p;
}

std::vector<WinScreenRewardsItemsData> ReadList(JsonReader list, const ShopContent& shop, bool needsCoins) {
    std::vector<WinScreenRewardsItemsData> out;
    for (JsonReader r : list.NonEmptyItems()) out.push_back(ReadPrize(r, shop));
    if (needsCoins && std::none_of(out.begin(), out.end(), [](const WinScreenRewardsItemsData& p) {
            return p.RewardTypeIs == WinScreenRewardsType::Coins;
        }))
        list.Fail("needs a Coins prize, given when the player owns every item of the list");
    return out;
}

}  // namespace

PrizeContent PrizeListsLoader::Load(const std::filesystem::path& root, const ShopContent& shop) {
    JsonReader r = JsonReader::Open(root / "prizes.json", ContentLoader::DisplayName(root, "prizes.json"));
    PrizeContent c;
    {
        JsonReader w = r.Get("winScreen");
        c.winSequence = ReadList(w.Get("sequence"), shop, false);
        // Only the two lists read with true, this one and the flying box's extra, are refused
        // without a coin prize.
        c.winFallback = ReadList(w.Get("fallback"), shop, true);
        w.Done();
    }
    {
        JsonReader o = r.Get("shopItemOffer");
        c.shopItemOffers = ReadList(o.Get("items"), shop, false);
        c.shopItemPrefix = o.Get("prefix").String();
        c.shopItemPostfix = o.Get("postfix").String();
        o.Done();
    }
    {
        JsonReader b = r.Get("flyingBox");
        c.flyingBox = ReadList(b.Get("items"), shop, false);
        c.flyingBoxExtra = ReadList(b.Get("extra"), shop, true);
        b.Done();
    }
    r.Done();
    return c;
}

}  // namespace ls
