#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "progress/ShopItemDatas.h"
#include "progress/ShopItemTypes.h"
#include "progress/ShopUiRefrences.h"

namespace ls {

class BtnShopDataSet;
class MainMenuPlayerItemSelector;
class RectTransform;
class ScrollRect;

// The shop of the main menu: the skin, hat and gun lists beside a preview of the figure, and the action
// area for the highlighted item (equip, play, buy with gold, unlock by videos, try, the level reward).
class ShopMenuHandler : public Singleton<ShopMenuHandler> {
    LS_COMPONENT(ShopMenuHandler)
public:
    static inline Current<ShopMenuHandler>& instance = current;
    static constexpr const char* ValueSet = "#_ValueSet";
    static constexpr const char* HasRewardUnlockValue = "#_HasRewardUnlockValue_";

    ShopUiRefrences ShopUiRefrence;
    ShopItemDatas ShopItemData;
    Ref<MainMenuPlayerItemSelector> mainMenuPlayerItemSelector;
    bool TestBuyMode = false;
    int SelectedDatasIndex = 0;

    void Awake() override;
    void Start() override;

    void IniAllValues();
    void IniItemShowValues();
    void OnClickShopBtn(BtnShopDataSet* ShopItemBtnx);
    void ChangeItemSkins(BtnShopDataSet* BtnShopX, bool DoSnap);
    void ShopPanalChanger(ShopItemTypes PanalBtnType);
    void OnBtnCloseClick(bool IsFromShop);
    void OnEquipItemSkin();
    void OnBtnBuyItemSkin();
    void OnRewardItemSkin();
    void OnRewardItemSkin_GiveReward();
    void OnTryItemSkin();
    void KeepItemInShop(ShopItemTypes ItemType, int ItemSkinIndex);
    void Skin_SnapTo(RectTransform* target);
    void Hat_SnapTo(RectTransform* target);
    void Gun_SnapTo(RectTransform* target);
    // Hides the low-gold panel (its close button).
    void OnCashLowClose();

    // The video-count key of an item.
    static std::string RewardCountKey(const std::string& list, int index);
    void DumpState(nlohmann::json& out) const override;

private:
    ShopItemsSettings* List();
    ShopItemsSettings* List(int index);
    BtnShopDataSet* InUse(int list);
    static void SnapTo(ScrollRect* scroll, RectTransform* target, float offset, bool horizontal);
};

}  // namespace ls
