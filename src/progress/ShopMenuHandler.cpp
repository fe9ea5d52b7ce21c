/*
 * Runs the shop: loads what is owned and equipped, keeps one highlighted button per list, and
 * turns equip, buy and video actions into stored progress. ChangeItemSkins is the hub that redraws
 * the preview, the equipped marks and the action area from a button's state. SelectedDatasIndex is
 * the shared cursor through which List() finds the current list, so it must be set before an
 * action runs. GameDataHandler keeps ownership and selection, PlayerPrefs the videos still to
 * watch, and the button and list fields mirror them.
 */
#include "progress/ShopMenuHandler.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/AdsScript.h"
#include "audio/Audio_Manager.h"
#include "frontend/HeaderManager.h"
#include "frontend/MainMenuPlayerItemSelector.h"
#include "frontend/MenuManager.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/BtnShopDataSet.h"
#include "progress/GameDataHandler.h"

namespace ls {

namespace {
void Click(ClickType t) {
    if (Audio_Manager* a = Audio_Manager::instance.get()) a->OnClickSound(t);
}
// Like the helpers around it, this skips empty references, so a control that the scene does not
// set is simply left out.
template <class T>
void ShowAll(const std::vector<Ref<T>>& items, bool on) {
    for (const Ref<T>& r : items)
        if (T* x = r.get()) x->gameObject()->SetActive(on);
}
void SetTexts(const std::vector<Ref<Text>>& texts, const std::string& s) {
    for (const Ref<Text>& r : texts)
        if (Text* t = r.get()) t->text = s;
}
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
void Hook(const std::vector<Ref<Button>>& buttons, const std::function<void()>& fn) {
    for (const Ref<Button>& r : buttons)
        if (Button* b = r.get()) b->AddListener(fn);
}
// Changes whether the buttons react, not whether they are seen; ShowAll handles visibility, which
// ChangeItemSkins sets anew at each highlight.
void Interactable(const std::vector<Ref<Button>>& buttons, bool on) {
    for (const Ref<Button>& r : buttons)
        if (Button* b = r.get()) b->interactable = on;
}
GameDataHandler* Data() {
    return GameDataHandler::instance.get();
}
}  // namespace

// List "Hats" with index 2 gives "Hats2#_HasRewardUnlockValue_". Loading passes the position in
// ShopBtns and the video reward passes BtnId, so the two numbers must agree for each button.
std::string ShopMenuHandler::RewardCountKey(const std::string& list, int index) {
    return list + std::to_string(index) + HasRewardUnlockValue;
}

// The result points into the vector, so it must not be kept across a change of ShopItemsDatas. An
// index outside the vector gives null, which callers have to test.
ShopItemsSettings* ShopMenuHandler::List(int index) {
    if (index < 0 || static_cast<size_t>(index) >= ShopItemData.ShopItemsDatas.size()) return nullptr;
    return &ShopItemData.ShopItemsDatas[static_cast<size_t>(index)];
}

ShopItemsSettings* ShopMenuHandler::List() {
    return List(SelectedDatasIndex);
}

// A stored equipped index the list does not have (an edited settings file) shows the first item.
BtnShopDataSet* ShopMenuHandler::InUse(int list) {
    ShopItemsSettings* l = List(list);
    // A null result is fine for ChangeItemSkins, which then changes nothing.
    if (!l || l->ShopBtns.empty()) return nullptr;
    int i = l->SelectedSkinInUseIndex;
    if (i < 0 || static_cast<size_t>(i) >= l->ShopBtns.size()) {
        Debug::Log("The shop has no " + l->nameOfItem + " " + std::to_string(i) + ", showing the first");
        i = 0;
    }
    return l->ShopBtns[static_cast<size_t>(i)].get();
}

void ShopMenuHandler::Awake() {
    IniAllValues();
}

void ShopMenuHandler::IniAllValues() {
    // A missing marker means a first run: the counts set on the buttons become the stored starting
    // counts. Later runs skip this, or videos already watched would be forgotten.
    if (PlayerPrefs::GetInt(ValueSet, -1) == -1) {
        PlayerPrefs::SetInt(ValueSet, 1);
        for (size_t i = 0; i < ShopItemData.ShopItemsDatas.size(); ++i) {
            SelectedDatasIndex = static_cast<int>(i);
            const ShopItemsSettings& l = ShopItemData.ShopItemsDatas[i];
            for (size_t p = 0; p < l.ShopBtns.size(); ++p)
                if (BtnShopDataSet* b = l.ShopBtns[p].get())
                    PlayerPrefs::SetInt(RewardCountKey(l.nameOfItem, static_cast<int>(p)),
                                        b->RewardUnlockValue);
        }
        SelectedDatasIndex = 0;
    }
    for (size_t i = 0; i < ShopItemData.ShopItemsDatas.size(); ++i) {
        // IniItemShowValues takes its list from the cursor, so the cursor walks over the lists and
        // is put back to 0, the skins, afterwards.
        SelectedDatasIndex = static_cast<int>(i);
        IniItemShowValues();
    }
    SelectedDatasIndex = 0;
}

void ShopMenuHandler::IniItemShowValues() {
    ShopItemsSettings* l = List();
    GameDataHandler* data = Data();
    if (!l || !data) return;
    for (size_t p = 0; p < l->ShopBtns.size(); ++p) {
        BtnShopDataSet* b = l->ShopBtns[p].get();
        if (!b) continue;
        const int index = static_cast<int>(p);
        if (data->GetItemDataOf(l->nameOfItem, index) != 0) {
            b->DoLockBtnShop(false);
        } else {
            b->DoLockBtnShop(true);
            // A missing count reads as 3, the same default as in OnRewardItemSkin_GiveReward; with
            // different defaults the button would show another number than the one counted down.
            // The field is set before ShowOffer so that the stored count is in place when the
            // offer is drawn.
            b->RewardUnlockValue = PlayerPrefs::GetInt(RewardCountKey(l->nameOfItem, index), 3);
            b->ShowOffer();
        }
    }
    // Comes after the loop because ChangeItemSkins marks an item as equipped only when its button
    // is not locked, and the locks are settled just above.
    l->SelectedSkinInUseIndex = data->GetSelectedItemDataOf(l->nameOfItem);
    ChangeItemSkins(InUse(SelectedDatasIndex), true);
}

void ShopMenuHandler::Start() {
    ShopUiRefrences& u = ShopUiRefrence;
    if (Button* b = u.BackBtn.get()) b->AddListener([this] { OnBtnCloseClick(true); });
    Hook(u.BtnEquip, [this] { OnEquipItemSkin(); });
    Hook(u.BtnBuy, [this] { OnBtnBuyItemSkin(); });
    Hook(u.BtnRewardRewardUnlock, [this] { OnRewardItemSkin(); });
    Hook(u.BtnRewardRewardUnlockOnly, [this] { OnRewardItemSkin(); });
    Hook(u.BtnRewardTry, [this] { OnTryItemSkin(); });
    if (Button* b = u.HatPanalButton.get()) b->AddListener([this] { ShopPanalChanger(ShopItemTypes::Hat); });
    if (Button* b = u.GunPanalButton.get()) b->AddListener([this] { ShopPanalChanger(ShopItemTypes::Gun); });
    // Looked up once, at start. The video buttons stop reacting without a network, while equipping
    // and buying with gold go on working.
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        Interactable(u.BtnRewardRewardUnlock, false);
        Interactable(u.BtnRewardRewardUnlockOnly, false);
        Interactable(u.BtnRewardTry, false);
    }
    // The cursor is at 0 after loading, so the shop opens on the equipped skin with the action
    // area that belongs to it.
    ChangeItemSkins(InUse(0), false);
}

void ShopMenuHandler::OnClickShopBtn(BtnShopDataSet* ShopItemBtnx) {
    // A BtnId of -1 marks a button that stands for no item.
    if (!ShopItemBtnx || ShopItemBtnx->BtnId == -1) {
        Debug::Log("Btn Shop invalid Id");
        return;
    }
    ChangeItemSkins(ShopItemBtnx, false);
}

// The highlight is recorded in the list under the cursor, while the preview and the equipped marks
// go by the button's own BtnType. ShopPanalChanger relies on this difference to dress the preview
// with items of the other lists.
void ShopMenuHandler::ChangeItemSkins(BtnShopDataSet* BtnShopX, bool DoSnap) {
    ShopItemsSettings* l = List();
    if (!l || !BtnShopX) return;
    // The old highlight is cleared before the new one is set, so highlighting the same button
    // again leaves it lit.
    if (BtnShopDataSet* old = l->SelectedShopBtns.get()) old->SelectBtnShop(false);
    l->SelectedShopBtns = Ref<BtnShopDataSet>(BtnShopX);
    BtnShopX->SelectBtnShop(true);

    auto* rect = BtnShopX->gameObject()->GetComponent<RectTransform>();
    MainMenuPlayerItemSelector* preview = mainMenuPlayerItemSelector.get();
    switch (BtnShopX->BtnType) {
        case ShopItemTypes::Gun:
            if (preview) preview->SelectGunById(BtnShopX->BtnId);
            // Only the loading pass asks for a snap; after a click the list stays where the player
            // scrolled it.
            if (DoSnap) Gun_SnapTo(rect);
            break;
        case ShopItemTypes::Hat:
            if (preview) preview->SelectHatById(BtnShopX->BtnId);
            if (DoSnap) Hat_SnapTo(rect);
            break;
        case ShopItemTypes::Skin:
            if (preview) preview->SelectSkinById(BtnShopX->BtnId);
            if (DoSnap) Skin_SnapTo(rect);
            break;
    }
    // The equipped mark follows the button's own list.
    if (ShopItemsSettings* own = List(static_cast<int>(BtnShopX->BtnType)))
        for (const Ref<BtnShopDataSet>& r : own->ShopBtns)
            if (BtnShopDataSet* b = r.get())
                b->EquipBtnShop(!b->IsLocked && b->BtnId == own->SelectedSkinInUseIndex);

    ShopUiRefrences& u = ShopUiRefrence;
    // Clears the controls of each kind of offer, so that a case below shows just its own and
    // nothing remains from the item highlighted before.
    auto hideOffers = [&u] {
        SetTexts(u.BtnBuyText, "0");
        ShowAll(u.BtnBuy, false);
        ShowAll(u.BtnRewardRewardUnlock, false);
        ShowAll(u.BtnRewardRewardUnlockOnly, false);
        ShowAll(u.BtnRewardTry, false);
        ShowAll(u.BtnLevelUnlockOnly, false);
    };
    if (!BtnShopX->IsLocked) {
        ShowAll(u.BtnEquip, true);
        hideOffers();
        // An owned item has three states: not equipped offers the equip caption, an equipped hat
        // or gun shows the equipped caption, and an equipped skin swaps the equip button for the
        // play button. OnEquipItemSkin branches on the same conditions, so keep the two in step.
        if (l->SelectedSkinInUseIndex != BtnShopX->BtnId) {
            ShowAll(u.BtnEquipText, true);
            SetTexts(u.BtnEquipText, u.OnEquipString);
            Show(u.PlayBtn, false);
        } else if (BtnShopX->BtnType != ShopItemTypes::Skin) {
            ShowAll(u.BtnEquipText, true);
            SetTexts(u.BtnEquipText, u.OnEquippedString);
            Show(u.PlayBtn, false);
        } else {
            ShowAll(u.BtnEquipText, false);
            Show(u.PlayBtn, true);
            ShowAll(u.BtnEquip, false);
        }
        return;
    }

    ShowAll(u.BtnEquip, false);
    hideOffers();
    Show(u.PlayBtn, false);
    // A level reward that was passed but is still locked turns into a video offer. With
    // LevelRewardUnlockNumber 10 this happens from CurrentLevelNumber 11 on; at 10 the button
    // still reads "Level 10 Reward". It must come before the switch, which reads BuyBtnType.
    if (BtnShopX->BuyBtnType == ShopItemBuyCase::NonUnlockable && Data() &&
        BtnShopX->LevelRewardUnlockNumber < Data()->CurrentLevelNumber) {
        BtnShopX->BuyBtnType = ShopItemBuyCase::RewardUnlock;
        BtnShopX->ShowOffer();
    }
    const std::string videos = std::to_string(BtnShopX->RewardUnlockValue);
    switch (BtnShopX->BuyBtnType) {
        case ShopItemBuyCase::CashAndRewardUnlock:
            SetTexts(u.BtnBuyText, std::to_string(BtnShopX->BtnPrice));
            ShowAll(u.BtnBuy, true);
            SetTexts(u.BtnRewardTextRewardUnlock, videos);
            ShowAll(u.BtnRewardRewardUnlock, true);
            break;
        case ShopItemBuyCase::CashAndTry:
            SetTexts(u.BtnBuyText, std::to_string(BtnShopX->BtnPrice));
            ShowAll(u.BtnBuy, true);
            ShowAll(u.BtnRewardTry, true);
            break;
        case ShopItemBuyCase::RewardUnlock:
            SetTexts(u.BtnRewardTextRewardUnlockOnly, videos);
            ShowAll(u.BtnRewardRewardUnlockOnly, true);
            break;
        case ShopItemBuyCase::NonUnlockable:
            SetTexts(u.BtnTextLevelUnlockOnly,
                     "Level " + std::to_string(BtnShopX->LevelRewardUnlockNumber) + " Reward");
            ShowAll(u.BtnLevelUnlockOnly, true);
            break;
    }
}

void ShopMenuHandler::ShopPanalChanger(ShopItemTypes PanalBtnType) {
    Click(ClickType::ShopPanalChanger);
    ShopUiRefrences& u = ShopUiRefrence;
    // Both side panels are closed first and at most one is opened again; Skin leaves both closed.
    // The tab of the open panel stops reacting, so it cannot be chosen twice in a row.
    if (Button* b = u.HatPanalButton.get()) b->interactable = true;
    if (Button* b = u.GunPanalButton.get()) b->interactable = true;
    Show(u.HatPanal, false);
    Show(u.HatShowObjectsBase, false);
    Show(u.GunPanal, false);
    Show(u.GunsShowObjectsBase, false);
    if (PanalBtnType == ShopItemTypes::Gun) {
        if (Button* b = u.GunPanalButton.get()) b->interactable = false;
        Show(u.GunPanal, true);
        Show(u.GunsShowObjectsBase, true);
    } else if (PanalBtnType == ShopItemTypes::Hat) {
        if (Button* b = u.HatPanalButton.get()) b->interactable = false;
        Show(u.HatPanal, true);
        Show(u.HatShowObjectsBase, true);
    }
    // The cursor has to move before the calls below, since ChangeItemSkins records the highlight
    // in the list it names.
    SelectedDatasIndex = static_cast<int>(PanalBtnType);
    // The preview ends wearing all three equipped items, the current list's last.
    ChangeItemSkins(InUse(static_cast<int>(ShopItemTypes::Hat)), false);
    ChangeItemSkins(InUse(static_cast<int>(ShopItemTypes::Gun)), false);
    ChangeItemSkins(InUse(static_cast<int>(ShopItemTypes::Skin)), false);
    // The calls above pass buttons of other lists through the current list's highlight. This last
    // one brings the highlight and the action area back to the list's own equipped item, so it is
    // needed even though that item was already put on.
    ChangeItemSkins(InUse(SelectedDatasIndex), false);
}

void ShopMenuHandler::OnBtnCloseClick(bool IsFromShop) {
    // Runs while the cursor still names the list being left, so that list's highlight returns to
    // its equipped item and a merely previewed one is dropped. ShopPanalChanger then moves the
    // cursor on.
    ChangeItemSkins(InUse(SelectedDatasIndex), false);
    ShopPanalChanger(IsFromShop ? ShopItemTypes::Skin : ShopItemTypes::Hat);
}

void ShopMenuHandler::OnEquipItemSkin() {
    ShopItemsSettings* l = List();
    BtnShopDataSet* h = l ? l->SelectedShopBtns.get() : nullptr;
    GameDataHandler* data = Data();
    if (!h || !data) return;
    // Pressing the button on an item already worn means the player is done: a hat or gun goes back
    // by way of BackBtn, a skin goes on to the level menu. Nothing is stored in either case.
    if (l->SelectedSkinInUseIndex == h->BtnId) {
        if (h->BtnType != ShopItemTypes::Skin) {
            if (Button* b = ShopUiRefrence.BackBtn.get()) b->Click();
            return;
        }
        if (MenuManager::instance) MenuManager::instance->OpenMenu(MenuItemType::Levels);
        Click(ClickType::PlayBtn);
        return;
    }
    // Only what is unlocked is worn; a locked item is never equipped for free.
    if (data->GetItemDataOf(l->nameOfItem, h->BtnId) == 0) {
        Debug::LogWarning("Equip asked for a locked item: " + l->nameOfItem + " " + std::to_string(h->BtnId));
        return;
    }
    data->SetSelectItemDataOf(l->nameOfItem, h->BtnId);
    // Read back rather than assigned, so the list mirrors what GameDataHandler holds. It must
    // precede ChangeItemSkins, which takes the marks and the caption from this field.
    l->SelectedSkinInUseIndex = data->GetSelectedItemDataOf(l->nameOfItem);
    ChangeItemSkins(h, false);
    Click(ClickType::ShopEquip);
}

void ShopMenuHandler::OnBtnBuyItemSkin() {
    ShopItemsSettings* l = List();
    BtnShopDataSet* h = l ? l->SelectedShopBtns.get() : nullptr;
    GameDataHandler* data = Data();
    Click(ClickType::ShopBuy_Video);
    if (!h || !data) return;
    // An owned item is never paid for again, and only the gold offers can be bought.
    if (data->GetItemDataOf(l->nameOfItem, h->BtnId) != 0) {
        Debug::LogWarning("Buy asked for an owned item: " + l->nameOfItem + " " + std::to_string(h->BtnId));
        return;
    }
    if (h->BuyBtnType != ShopItemBuyCase::CashAndRewardUnlock &&
        h->BuyBtnType != ShopItemBuyCase::CashAndTry) {
        Debug::LogWarning("Buy asked for an item that gold does not buy: " + l->nameOfItem + " " +
                          std::to_string(h->BtnId));
        return;
    }
    std::string closing;
    // Test mode skips the payment and the header refresh, yet the item is unlocked in the stored
    // progress just as after a real purchase.
    if (TestBuyMode) {
        closing = "<<>> Test Purchasing <<>>";
    } else {
        // The max keeps a negative price from turning the subtraction into a gain: -50 is charged
        // as 0. When the gold does not suffice, the low-gold panel opens and the item stays
        // locked.
        if (!data->CheckAndSubGoldValue(std::max(0, h->BtnPrice))) {
            Debug::Log("<color=red>!! Not Enough Cash To buy this skin !!</color>");
            if (GameObject* low = ShopUiRefrence.CashLowBase.get(); low && !low->activeSelf())
                low->SetActive(true);
            return;
        }
        if (HeaderManager::instance) HeaderManager::instance->SetCashTextValues();
        closing = "<color=green>!! Skin Purchased !!</color>";
    }
    // Same frame as the payment: both reach the settings file in one commit.
    data->SetUnlockItemDataOf(l->nameOfItem, h->BtnId);
    // The lock goes first because ChangeItemSkins chooses between the equip button and the offers
    // by IsLocked. A bought item is not put on yet; the player gets the equip button for it.
    h->DoLockBtnShop(false);
    ChangeItemSkins(h, false);
    Debug::Log(closing);
}

void ShopMenuHandler::OnRewardItemSkin() {
    ShopItemsSettings* l = List();
    BtnShopDataSet* h = l ? l->SelectedShopBtns.get() : nullptr;
    if (!h || !AdsScript::Instance) return;
    // The list name and BtnId serve only as the label of the request. OnRewardItemSkin_GiveReward
    // finds its item through the cursor and the highlight again.
    AdsScript::Instance->ShowRewardedVideo(
        VideoType::ShopItemReward, "Shop Item On Reward : " + l->nameOfItem + " " + std::to_string(h->BtnId));
}

void ShopMenuHandler::OnRewardItemSkin_GiveReward() {
    ShopItemsSettings* l = List();
    BtnShopDataSet* h = l ? l->SelectedShopBtns.get() : nullptr;
    GameDataHandler* data = Data();
    if (!h || !data) return;
    if (data->GetItemDataOf(l->nameOfItem, h->BtnId) != 0) {
        Debug::LogWarning("Video reward for an owned item: " + l->nameOfItem + " " +
                          std::to_string(h->BtnId));
        return;
    }
    const std::string k = RewardCountKey(l->nameOfItem, h->BtnId);
    const int left = PlayerPrefs::GetInt(k, 3);
    // With a count of 3, the first video stores 2, the second stores 1, and the third finds 1 left
    // and unlocks the item. A stored count of 0 or less also unlocks at the next video.
    if (left > 1) {
        PlayerPrefs::SetInt(k, left - 1);
        h->RewardUnlockValue = PlayerPrefs::GetInt(k, 3);
        h->ShowOffer();
    } else {
        // Unlike a purchase, the last video equips the item as well as unlocking it.
        data->SetUnlockItemDataOf(l->nameOfItem, h->BtnId);
        data->SetSelectItemDataOf(l->nameOfItem, h->BtnId);
        l->SelectedSkinInUseIndex = data->GetSelectedItemDataOf(l->nameOfItem);
        ChangeItemSkins(h, false);
        h->DoLockBtnShop(false);
    }
    // After an unlock, this second call is the one that sees the lock gone and shows the item as
    // equipped. After a mere countdown it brings the new number of videos into the action area.
    ChangeItemSkins(h, false);
}

void ShopMenuHandler::OnTryItemSkin() {
    Click(ClickType::ShopBuy_Video);
}

void ShopMenuHandler::KeepItemInShop(ShopItemTypes ItemType, int ItemSkinIndex) {
    // The panel change comes first: it sets the cursor to ItemType and highlights the equipped
    // item, which the wanted item then replaces. With an index outside the list the panel stays
    // open on the equipped item.
    ShopPanalChanger(ItemType);
    ShopItemsSettings* l = List(static_cast<int>(ItemType));
    if (!l || ItemSkinIndex < 0 || static_cast<size_t>(ItemSkinIndex) >= l->ShopBtns.size()) {
        Debug::Log("The shop has no " + std::string(ItemListName(ItemType)) + " " +
                   std::to_string(ItemSkinIndex));
        return;
    }
    ChangeItemSkins(l->ShopBtns[static_cast<size_t>(ItemSkinIndex)].get(), false);
}

void ShopMenuHandler::OnCashLowClose() {
    Show(ShopUiRefrence.CashLowBase, false);
}

// The toolkit scrolls by a normalised position, so the snap puts the button `offset` canvas units from
// the start of the view, as far as the row can scroll.
void ShopMenuHandler::SnapTo(ScrollRect* scroll, RectTransform* target, float offset, bool horizontal) {
    if (!scroll || !target) return;
    RectTransform* content = scroll->content.get();
    auto* view = scroll->gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return;
    const int axis = horizontal ? 0 : 1;
    // The distance the content can travel: content of 1000 in a view of 400 gives 600. Content
    // that fits has nowhere to go and is pinned to its start, 0 for a row and 1 for a column,
    // which also keeps the divisions below away from zero.
    const float extent = content->Size()[axis] - view->Size()[axis];
    if (extent <= 0) {
        scroll->normalizedPosition[axis] = horizontal ? 0.0f : 1.0f;
        return;
    }
    if (horizontal) {
        // The button's left edge, found from its pivot: x 350, pivot 0.5 and width 100 give 300.
        // With offset 30 and extent 600 the position becomes 270 / 600 = 0.45.
        const float start = target->anchoredPosition.x - target->pivot.x * target->sizeDelta.x;
        scroll->normalizedPosition.x = std::clamp((start - offset) / extent, 0.0f, 1.0f);
    } else {
        // Vertically, 1 is the top and 0 the bottom, and y falls going down, hence the changed
        // signs. With y -250, pivot 0.5 and height 100 the button's top edge is 200 below the
        // start; offset 20 and extent 600 give 0.3, so the position is 0.7.
        const float fromTop = -target->anchoredPosition.y - (1.0f - target->pivot.y) * target->sizeDelta.y;
        scroll->normalizedPosition.y = 1.0f - std::clamp((fromTop - offset) / extent, 0.0f, 1.0f);
    }
}

// The skins scroll sideways, the hats and guns up and down; the last argument has to match the
// direction of the scroll view.
void ShopMenuHandler::Skin_SnapTo(RectTransform* target) {
    SnapTo(ShopUiRefrence.SkinscrollRect.get(), target, ShopUiRefrence.Skinanchorpos_offset, true);
}

void ShopMenuHandler::Hat_SnapTo(RectTransform* target) {
    SnapTo(ShopUiRefrence.HatscrollRect.get(), target, ShopUiRefrence.Hatanchorpos_offset, false);
}

void ShopMenuHandler::Gun_SnapTo(RectTransform* target) {
    SnapTo(ShopUiRefrence.GunscrollRect.get(), target, ShopUiRefrence.Gunanchorpos_offset, false);
}

void ShopMenuHandler::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SelectedDatasIndex"] = SelectedDatasIndex;
    out["TestBuyMode"] = TestBuyMode;
    nlohmann::json lists = nlohmann::json::array();
    // A highlighted value of -1 tells that the list has no highlight.
    for (const ShopItemsSettings& l : ShopItemData.ShopItemsDatas)
        lists.push_back({{"nameOfItem", l.nameOfItem},
                         {"highlighted", l.SelectedShopBtns ? l.SelectedShopBtns->BtnId : -1},
                         {"SelectedSkinInUseIndex", l.SelectedSkinInUseIndex},
                         {"buttons", l.ShopBtns.size()}});
    out["lists"] = lists;
}

}  // namespace ls
