#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace ls {

class BtnShopDataSet;

// One shop list: its item list name, its buttons by item index, the highlighted button and the
// equipped index as last read from the stored settings.
struct ShopItemsSettings {
    std::string nameOfItem;
    std::vector<Ref<BtnShopDataSet>> ShopBtns;
    Ref<BtnShopDataSet> SelectedShopBtns;
    int SelectedSkinInUseIndex = 0;
};

// The skin, hat and gun lists, in ShopItemTypes order.
struct ShopItemDatas {
    std::vector<ShopItemsSettings> ShopItemsDatas;
};

}  // namespace ls
