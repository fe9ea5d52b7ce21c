/*
 * Paints one shop button from the states the shop gives it and passes its clicks to
 * ShopMenuHandler. DoLockBtnShop, SelectBtnShop and EquipBtnShop each store their flag and then
 * update the looks through Show, Background, Label and ShowOffer. The widget references are
 * optional: a missing one is skipped.
 */
#include "progress/BtnShopDataSet.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/ShopMenuHandler.h"

namespace ls {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

// On waking rather than before the first frame: a button shown by a panel switch takes a click at once.
void BtnShopDataSet::Awake() {
    ShopBtnSetValues();
}

// May be called again after BtnName changes: the text is rewritten, while hooked_ keeps a second
// listener from reporting each click twice.
void BtnShopDataSet::ShopBtnSetValues() {
    if (Text* t = BtnNameText.get()) t->text = BtnName;
    if (hooked_) return;
    // Set even when no Button is found, so the Button must be there by the first call.
    hooked_ = true;
    if (auto* b = gameObject()->GetComponent<Button>()) b->AddListener([this] { OnBtnClick(); });
}

void BtnShopDataSet::OnBtnClick() {
    if (ShopMenuHandler* shop = ShopMenuHandler::instance.get()) shop->OnClickShopBtn(this);
}

// Where a state has a sprite the tint is kept, and the other way round.
void BtnShopDataSet::Background(const std::string& sprite, const Color& tint) {
    Image* img = BtnBaseImage.get();
    if (!img) return;
    if (!sprite.empty())
        img->sprite = sprite;
    else
        img->color = tint;
}

void BtnShopDataSet::Label(bool light) {
    Text* t = BtnNameText.get();
    if (!t) return;
    t->color = light ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    t->shadow = light;
}

// Unlocking paints the plain unlocked background even if IsSelected is true; call SelectBtnShop
// afterwards to bring the highlight back.
void BtnShopDataSet::DoLockBtnShop(bool LockValue) {
    IsLocked = LockValue;
    Show(BtnLockImageBase, LockValue);
    if (LockValue) {
        Background(LockedImage, LockedColor);
        Label(false);
    } else {
        // The price is dropped for good, so set BtnPrice again before locking the item once more.
        BtnPrice = 0;
        Background(UnLockedImage, UnLockedColor);
        Label(true);
    }
    // Comes last because the offer depends on IsLocked and BtnPrice.
    ShowOffer();
}

void BtnShopDataSet::SelectBtnShop(bool SelectX) {
    IsSelected = SelectX;
    Show(BtnGlowImage, SelectX);
    // A locked item can be highlighted: it gets the glow but keeps its locked background and dark
    // label.
    if (IsLocked) {
        Background(LockedImage, LockedColor);
        Label(false);
    } else {
        if (SelectX)
            Background(SelectedImage, SelectedColor);
        else
            Background(UnLockedImage, UnLockedColor);
        Label(true);
    }
}

void BtnShopDataSet::EquipBtnShop(bool EquippedX) {
    IsEquipped = EquippedX;
    Show(BtnEquippedImage, EquippedX);
}

void BtnShopDataSet::ShowOffer() {
    Text* t = BtnOfferText.get();
    if (!t) return;
    if (!IsLocked) {
        t->text.clear();
        return;
    }
    switch (BuyBtnType) {
        case ShopItemBuyCase::CashAndRewardUnlock:
        case ShopItemBuyCase::CashAndTry:
            t->text = std::to_string(BtnPrice);
            break;
        case ShopItemBuyCase::RewardUnlock:
            // 1 gives "1 VIDEO", 3 gives "3 VIDEOS" and 0 gives "0 VIDEOS".
            t->text = std::to_string(RewardUnlockValue) + (RewardUnlockValue == 1 ? " VIDEO" : " VIDEOS");
            break;
        case ShopItemBuyCase::NonUnlockable:
            t->text = "LEVEL " + std::to_string(LevelRewardUnlockNumber);
            break;
        // Other cases clear the text, so an offer from an earlier case does not linger.
        default:
            t->text.clear();
            break;
    }
}

void BtnShopDataSet::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["BtnType"] = ToString(BtnType);
    out["BtnId"] = BtnId;
    out["BtnName"] = BtnName;
    out["BtnPrice"] = BtnPrice;
    out["RewardUnlockValue"] = RewardUnlockValue;
    out["LevelRewardUnlockNumber"] = LevelRewardUnlockNumber;
    out["BuyBtnType"] = ToString(BuyBtnType);
    out["IsSelected"] = IsSelected;
    out["IsLocked"] = IsLocked;
    out["IsEquipped"] = IsEquipped;
}

}  // namespace ls
