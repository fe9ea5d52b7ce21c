/*
 * Gathers the references through which ShopMenuHandler reaches the shop screen; it has no logic of
 * its own. The handler tests references before using them, so a control left unset is skipped.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace ls {

class Button;
class RectTransform;
class ScrollRect;
class Text;

// The shop screen's controls. Each array holds parallel controls of one role, always treated alike.
struct ShopUiRefrences {
    Ref<Button> BackBtn;
    std::vector<Ref<Button>> BtnBuy;
    std::vector<Ref<Text>> BtnBuyText;
    std::vector<Ref<Button>> BtnEquip;
    std::vector<Ref<Text>> BtnEquipText;
    // Shown only while the highlighted skin is the equipped one; hats, guns and locked items hide
    // it.
    Ref<GameObject> PlayBtn;
    std::string OnEquipString = "EQUIP";
    std::string OnEquippedString = "EQUIPPED";
    // For items offered for gold or videos; the arrays ending in Only below serve items without a
    // gold price.
    std::vector<Ref<Button>> BtnRewardRewardUnlock;
    std::vector<Ref<Text>> BtnRewardTextRewardUnlock;
    std::vector<Ref<Button>> BtnRewardTry;
    std::vector<Ref<Button>> BtnRewardRewardUnlockOnly;
    std::vector<Ref<Text>> BtnRewardTextRewardUnlockOnly;
    std::vector<Ref<Button>> BtnLevelUnlockOnly;
    std::vector<Ref<Text>> BtnTextLevelUnlockOnly;
    Ref<Button> HatPanalButton, GunPanalButton;
    Ref<GameObject> HatPanal, HatShowObjectsBase, GunPanal, GunsShowObjectsBase;
    Ref<RectTransform> SkincontentPanel;
    Ref<ScrollRect> SkinscrollRect;
    // A value of 20 leaves 20 canvas units before the snapped button, as far as the row can
    // scroll.
    float Skinanchorpos_offset = 0;
    Ref<RectTransform> HatcontentPanel;
    Ref<ScrollRect> HatscrollRect;
    float Hatanchorpos_offset = 0;
    Ref<RectTransform> GuncontentPanel;
    Ref<ScrollRect> GunscrollRect;
    float Gunanchorpos_offset = 0;
    Ref<GameObject> CashLowBase;
};

}  // namespace ls
