#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "progress/ShopItemTypes.h"

namespace ls {

class Image;
class Text;

// One item button of a shop list: the item's identity, price and unlock offer, and the looks of its
// locked, unlocked, highlighted and equipped states. The shop decides the states; the button shows them
// and reports its clicks.
class BtnShopDataSet : public Component {
    LS_COMPONENT(BtnShopDataSet)
public:
    ShopItemTypes BtnType = ShopItemTypes::Skin;
    int BtnId = -1;
    std::string BtnName = "BtnName";
    int BtnPrice = 999;
    int RewardUnlockValue = 3;
    int LevelRewardUnlockNumber = 0;
    ShopItemBuyCase BuyBtnType = ShopItemBuyCase::CashAndRewardUnlock;
    Ref<Text> BtnNameText;
    Ref<Image> BtnBaseImage;
    Ref<GameObject> BtnLockImageBase;
    Ref<GameObject> BtnGlowImage;
    // Empty means no sprite for that state: the tint is used instead.
    std::string SelectedImage, UnLockedImage, LockedImage;
    Color SelectedColor{0.95f, 0.7f, 0.2f, 1.0f};
    Color UnLockedColor{0.3f, 0.34f, 0.42f, 1.0f};
    Color LockedColor{0.55f, 0.57f, 0.6f, 1.0f};
    bool IsSelected = false;
    bool IsLocked = true;

    // The offer written on the button itself: the price, the videos still to watch or the reward level
    // while locked, nothing once unlocked.
    Ref<Text> BtnOfferText;
    // The mark of the list's equipped item.
    Ref<GameObject> BtnEquippedImage;
    bool IsEquipped = false;

    void Awake() override;
    void ShopBtnSetValues();
    void DoLockBtnShop(bool LockValue);
    void SelectBtnShop(bool SelectX);
    void EquipBtnShop(bool EquippedX);
    // Rewrites the offer text after the price, the video count or the case changed.
    void ShowOffer();
    void DumpState(nlohmann::json& out) const override;

private:
    void OnBtnClick();
    void Background(const std::string& sprite, const Color& tint);
    void Label(bool light);
    bool hooked_ = false;
};

}  // namespace ls
