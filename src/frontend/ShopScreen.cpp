/*
 * Builds the shop in code: the screen with its item lists, action buttons and low-gold panel, plus
 * a dressed figure in the 3D display. BuildShopScreen creates a ShopMenuHandler and fills its
 * ShopUiRefrence and item lists as the pieces are made, so the handler can later drive objects it
 * did not create. Each shop item becomes a button that carries its own price and unlock data.
 * Buttons the handler is to manage are mostly handed over without a listener, and many pieces
 * start hidden.
 */
#include "frontend/ShopScreen.h"

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigureTemplates.h"
#include "audio/Audio_OnClick.h"
#include "frontend/MainMenuHandler.h"
#include "frontend/MainMenuPlayerItemSelector.h"
#include "frontend/MenuItemSet.h"
#include "frontend/MenuManager.h"
#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"
#include "progress/BtnShopDataSet.h"
#include "progress/RewardsAndIapCallings.h"
#include "progress/ShopMenuHandler.h"

namespace ls {

namespace {
using Ui::Anchor;
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
const Color kGreen{0.2f, 0.75f, 0.3f, 1.0f};
const Color kPurple{0.5f, 0.32f, 0.87f, 1.0f};
const Color kPanel{0.1f, 0.12f, 0.18f, 0.92f};
const Color kSlate{0.3f, 0.34f, 0.42f, 1.0f};

struct Labelled {
    Button* button;
    Text* text;
};

// Makes a rounded panel that doubles as the button's background and returns the button with its
// text, so the caller can hand both to the handler. The font follows the height: a button 80 high
// gets 33.6. With withSound false no click component is added and the sound kind is ignored.
Labelled LabelledButton(GameObject* parent, const std::string& name, const std::string& label, Anchor a,
                        glm::vec2 pos, glm::vec2 size, const Color& c, ClickType sound,
                        bool withSound = true) {
    Image* bg = Ui::Panel(parent, name, c, a, pos, size);
    bg->cornerRadius = 12.0f;
    auto* b = bg->gameObject()->AddComponent<Button>();
    Text* t = Ui::Label(bg->gameObject(), "Text", label, size.y * 0.42f, Anchor::Fill(), {0, 0}, {0, 0});
    t->bold = true;
    if (withSound) bg->gameObject()->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = sound;
    return {b, t};
}

// A button with an icon on its left and a value beside it: the price with a coin, the videos with a play
// mark.
Labelled ValueButton(GameObject* parent, const std::string& name, const std::string& icon, const Color& c,
                     glm::vec2 pos) {
    const glm::vec2 size{250, 80};
    Image* bg = Ui::Panel(parent, name, c, Anchor::Bottom(), pos, size);
    bg->cornerRadius = 12.0f;
    auto* b = bg->gameObject()->AddComponent<Button>();
    // The icon is taken out of raycasts so that a press on it reaches the button underneath. It
    // ends at x 64, and the value starts at 76. The "0" is only a starting text.
    Ui::Panel(bg->gameObject(), "Icon", icon == "coin" ? kGold : Color::white(), Anchor::Left(), {20, 0},
              {44, 44}, icon)
        ->raycastTarget = false;
    Text* t = Ui::Label(bg->gameObject(), "Text", "0", 36, Anchor::Left(), {76, 0}, {160, 60});
    t->bold = true;
    t->alignment = Text::Align::Left;
    return {b, t};
}

// Builds one item and copies its shop data onto a BtnShopDataSet, which also keeps references to
// the parts that change with the item's state. The row flag picks between a narrow card for the
// skins and a wide line for hats and guns.
BtnShopDataSet* ItemButton(GameObject* content, const ShopItem& item, ShopItemTypes type, int index,
                           glm::vec2 pos, glm::vec2 size, Anchor a, bool row) {
    Image* base = Ui::Panel(content, "Item" + std::to_string(index), kSlate, a, pos, size);
    base->cornerRadius = 14.0f;
    GameObject* g = base->gameObject();
    g->AddComponent<Button>();
    g->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = ClickType::ShopSelect;
    auto* b = g->AddComponent<BtnShopDataSet>();
    b->BtnType = type;
    // The id is the item's index in its content list and equals its position in ShopBtns, so
    // reordering the content changes the ids.
    b->BtnId = index;
    b->BtnName = item.name;
    b->BtnPrice = item.price;
    b->RewardUnlockValue = item.rewardUnlockValue;
    b->LevelRewardUnlockNumber = item.levelRewardUnlockNumber;
    // A plain cast with no range check: the numbers in the content must match the values of
    // ShopItemBuyCase.
    b->BuyBtnType = static_cast<ShopItemBuyCase>(item.buyCase);
    b->BtnBaseImage = base;

    Image* glow =
        Ui::Panel(g, "Glow", Color(1.0f, 0.85f, 0.3f, 0.55f), Anchor::Fill(), {0, 0}, {20, 20}, "glow");
    glow->raycastTarget = false;
    b->BtnGlowImage = glow->gameObject();
    // A card stacks the name at the top, the lock in the middle and the offer at the bottom. A
    // line puts the lock at the left, from x 14 to 50, then the name from 64, with the offer
    // against the right edge.
    if (row) {
        b->BtnNameText = Ui::Label(g, "NameText", item.name, 22, Anchor::Top(), {0, -10}, {size.x - 10, 30});
        b->BtnOfferText =
            Ui::Label(g, "OfferText", "", 26, Anchor::Bottom(), {0, 12}, {size.x - 10, 34}, kGold);
        b->BtnLockImageBase =
            Ui::Panel(g, "Lock", Color(1, 1, 1, 0.9f), Anchor::Centre(), {0, 2}, {40, 40}, "lock")
                ->gameObject();
    } else {
        Text* name = Ui::Label(g, "NameText", item.name, 28, Anchor::Left(), {64, 0}, {300, 40});
        name->alignment = Text::Align::Left;
        b->BtnNameText = name;
        Text* offer = Ui::Label(g, "OfferText", "", 26, Anchor::Right(), {-16, 0}, {170, 40}, kGold);
        offer->alignment = Text::Align::Right;
        b->BtnOfferText = offer;
        b->BtnLockImageBase =
            Ui::Panel(g, "Lock", Color(1, 1, 1, 0.9f), Anchor::Left(), {14, 0}, {36, 36}, "lock")
                ->gameObject();
    }
    b->BtnNameText->shadow = true;
    // The lock lies over the button, so it must let presses through or a locked item could not be
    // selected.
    b->BtnLockImageBase->GetComponent<Image>()->raycastTarget = false;
    // In the row the mark sits where a locked item shows its offer; an owned item has none.
    Image* mark = Ui::Panel(g, "Equipped", kGreen, row ? Anchor::Bottom() : Anchor::Left(),
                            row ? glm::vec2{0, 14} : glm::vec2{14, 0}, {34, 34}, "check");
    mark->raycastTarget = false;
    b->BtnEquippedImage = mark->gameObject();
    // Both marks start hidden; they are reached later through BtnGlowImage and BtnEquippedImage.
    glow->gameObject()->SetActive(false);
    mark->gameObject()->SetActive(false);
    return b;
}

// A scrolled list of one shop list's items: a horizontal row for the skins, a column for hats and guns.
void BuildList(GameObject* parent, const std::string& name, const std::vector<ShopItem>& items,
               ShopItemTypes type, bool row, glm::vec2 pos, glm::vec2 viewSize, ShopItemsSettings& list,
               Ref<ScrollRect>& scrollOut, Ref<RectTransform>& contentOut) {
    // Scrolling is allowed along one axis only, the one the items are laid out on.
    GameObject* view = Ui::Node(parent, name, Anchor::Top(), pos, viewSize);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = row;
    scroll->vertical = !row;
    const float pad = 10, gap = 12;
    // An item fills the view across the scroll direction, less the padding on both sides: a row
    // view of 610 by 170 gives cards of 150 by 150, and a column view of 610 by 314 gives lines of
    // 590 by 66.
    const glm::vec2 item = row ? glm::vec2{150, viewSize.y - 2 * pad} : glm::vec2{viewSize.x - 2 * pad, 66};
    const float n = static_cast<float>(items.size());
    // Padding at both ends, the items, and one gap fewer than there are items. Five cards take 20
    // + 750 + 48 = 818, and five lines take 20 + 330 + 48 = 398. The max keeps an empty list from
    // subtracting a gap, leaving just the padding of 20.
    const float length = 2 * pad + n * (row ? item.x : item.y) + std::max(0.0f, n - 1) * gap;
    GameObject* content = row ? Ui::Node(view, "Content", Anchor::Left(), {0, 0}, {length, viewSize.y})
                              : Ui::Node(view, "Content", Anchor::Top(), {0, 0}, {viewSize.x, length});
    scroll->content = content->GetComponent<RectTransform>();
    scrollOut = scroll;
    contentOut = content->GetComponent<RectTransform>();
    list.nameOfItem = ItemListName(type);
    for (size_t i = 0; i < items.size(); ++i) {
        // Offset of the item's leading edge: the third card starts at 10 + 2 * 162 = 334. In a
        // column the third line is at 10 + 2 * 78 = 166, negated because y grows upwards and the
        // content hangs from its top.
        const float at = pad + static_cast<float>(i) * ((row ? item.x : item.y) + gap);
        BtnShopDataSet* b = row ? ItemButton(content, items[i], type, static_cast<int>(i), {at, 0}, item,
                                             Anchor::Left(), true)
                                : ItemButton(content, items[i], type, static_cast<int>(i), {0, -at}, item,
                                             Anchor::Top(), false);
        // Appended in content order, which keeps the position here equal to BtnId.
        list.ShopBtns.emplace_back(b);
    }
}

// The shop's own figure, dressed by the highlighted items, in the shop's 3D display.
MainMenuPlayerItemSelector* BuildPreview(MainMenuHandler* handler, ShopUiRefrences& u) {
    // Without a shop display the stage is created with no parent; otherwise it belongs to the
    // display and is shown and hidden with it.
    GameObject* display = handler->ShopObjcets.get();
    GameObject* stage = GameObject::Create("ShopPreview", display ? &display->transform() : nullptr);
    stage->transform().SetPosition({1.45f, 0.0f, 0.0f});
    GameObject* model = Engine::Get().Instantiate(MenuModelPrefab(), &stage->transform());
    model->transform().SetLocalEulerAngles({0.0f, -55.0f, 0.0f});
    FigureBuilder::Piece("Plinth", &stage->transform(), PrimitiveType::Cylinder, {0, -0.06f, 0},
                         {1.3f, 0.12f, 1.3f}, Color(0.25f, 0.27f, 0.32f, 1.0f), 0);
    // Lights under the part of the figure the open panel dresses.
    GameObject* hats = GameObject::Create("HatShowObjectsBase", &stage->transform());
    FigureBuilder::Piece("HatHalo", &hats->transform(), PrimitiveType::Cylinder, {0, 1.78f, -0.35f},
                         {0.7f, 0.02f, 0.7f}, kGold, 0, {90.0f, 0.0f, 0.0f});
    GameObject* guns = GameObject::Create("GunsShowObjectsBase", &stage->transform());
    FigureBuilder::Piece("GunRing", &guns->transform(), PrimitiveType::Cylinder, {0, 0.005f, 0},
                         {1.45f, 0.01f, 1.45f}, Color(0.3f, 0.55f, 0.95f, 1.0f), 0);
    // Both start off; the handler reaches them through the references stored below.
    hats->SetActive(false);
    guns->SetActive(false);
    u.HatShowObjectsBase = hats;
    u.GunsShowObjectsBase = guns;

    auto* selector = stage->AddComponent<MainMenuPlayerItemSelector>();
    // The selector takes its hats and guns from the model's own component, so it works on the
    // pieces of this figure. If the prefab has no such component, these fields are left as they
    // were and the selector is still returned.
    if (auto* looks = model->GetComponent<CharacterPresetSelectionScript>()) {
        selector->characterPresetSelectionScript = looks;
        selector->AllShopHats = looks->AllHats;
        selector->AllShopGuns = looks->AllGuns;
    }
    return selector;
}

// Builds the low-gold message as a dimmed layer over the shop, starts it hidden and gives it to
// the handler as CashLowBase.
void BuildCashLow(GameObject* screen, ShopMenuHandler* shop) {
    Image* dim = Ui::Panel(screen, "CashLowBase", Color(0.02f, 0.03f, 0.06f, 0.8f));
    GameObject* base = dim->gameObject();
    Image* box =
        Ui::Panel(base, "Box", Color(0.12f, 0.14f, 0.2f, 0.98f), Anchor::Centre(), {0, 0}, {620, 330});
    box->cornerRadius = 18.0f;
    GameObject* b = box->gameObject();
    Ui::Label(b, "Title", "NOT ENOUGH GOLD", 46, Anchor::Top(), {0, -30}, {580, 60}, kGold)->bold = true;
    Ui::Label(b, "Message", "Watch a video for free coins, or win more missions.", 24, Anchor::Centre(),
              {0, 20}, {580, 40});
    Labelled free = LabelledButton(b, "FreeCoinsBtn", "FREE +100", Anchor::Bottom(), {-150, 40}, {250, 80},
                                   kPurple, ClickType::FreeRewards);
    // The rewards object is looked up at each press, not when the screen is built, so it may
    // appear later; while there is none, the press does nothing.
    free.button->AddListener([] {
        if (RewardsAndIapCallings* r = RewardsAndIapCallings::instance.get()) r->OnFreeCoinsRewads();
    });
    Labelled ok = LabelledButton(b, "CloseBtn", "OK", Anchor::Bottom(), {150, 40}, {250, 80}, kSlate,
                                 ClickType::BackBtn);
    // The lambda keeps a plain pointer to the handler, so the handler must live as long as this
    // button can be pressed.
    ok.button->AddListener([shop] { shop->OnCashLowClose(); });
    base->SetActive(false);
    shop->ShopUiRefrence.CashLowBase = base;
}
}  // namespace

MenuItemSet* BuildShopScreen(MenuManager* menu, GameObject* screens, MainMenuHandler* handler) {
    // The content must be loaded before this call: one button is made for each entry found now,
    // and entries added later get none.
    const ShopContent& content = LoadedContent().shop;
    GameObject* s = Ui::Node(screens, "ShopScreen");
    auto* set = s->AddComponent<MenuItemSet>();
    set->MenuItemName = "ShopScreen";
    set->MenuItemIs = MenuItemType::Shop;
    set->ShowHeaderOnThisScreen = true;
    s->AddComponent<UiAnimation>()->OnShown(UiAnimation::Effect::FadeIn, 0.2f);
    menu->Menus.emplace_back(set);

    // The handler lives outside the screen so that it starts with the scene and takes rewards while the
    // screen is hidden.
    auto* shop = GameObject::Create("ShopMenuHandler")->AddComponent<ShopMenuHandler>();
    // A reference into the handler, not a copy: each assignment to u below fills the handler's own
    // fields.
    ShopUiRefrences& u = shop->ShopUiRefrence;
    shop->mainMenuPlayerItemSelector = BuildPreview(handler, u);

    Ui::Label(s, "Title", "SHOP", 56, Anchor::TopLeft(), {40, -100}, {300, 70}, kGold)->bold = true;
    Image* panel = Ui::Panel(s, "Panel", kPanel, Anchor::Right(), {-20, -40}, {640, 590});
    panel->cornerRadius = 18.0f;
    GameObject* p = panel->gameObject();

    // The three tabs carry no click component of their own, as withSound is false.
    Labelled skins = LabelledButton(p, "SkinPanalButton", "SKINS", Anchor::Top(), {-210, -14}, {190, 60},
                                    kSlate, ClickType::ShopPanalChanger, false);
    Labelled hats = LabelledButton(p, "HatPanalButton", "HATS", Anchor::Top(), {0, -14}, {190, 60}, kSlate,
                                   ClickType::ShopPanalChanger, false);
    Labelled guns = LabelledButton(p, "GunPanalButton", "GUNS", Anchor::Top(), {210, -14}, {190, 60}, kSlate,
                                   ClickType::ShopPanalChanger, false);
    // The SKINS tab fills the handler's BackBtn slot. The button that leaves the screen is a
    // different one, set as BtnBack on the menu item set below.
    u.BackBtn = skins.button;
    u.HatPanalButton = hats.button;
    u.GunPanalButton = guns.button;

    // Sized before the lists are filled, because BuildList receives references to the elements and
    // a later resize could leave them dangling. Index 0 holds the skins, 1 the hats and 2 the
    // guns.
    shop->ShopItemData.ShopItemsDatas.resize(3);
    auto& lists = shop->ShopItemData.ShopItemsDatas;
    BuildList(p, "SkinRow", content.characters, ShopItemTypes::Skin, true, {0, -110}, {610, 170}, lists[0],
              u.SkinscrollRect, u.SkincontentPanel);
    u.Skinanchorpos_offset = 230;

    // The hat and gun panels share one place and are opaque. Each runs from 90 to 420 below the
    // panel's top, so an open one covers the skin row, which lies between 110 and 280.
    Image* hatPanel =
        Ui::Panel(p, "HatPanal", Color(0.1f, 0.12f, 0.18f, 1.0f), Anchor::Top(), {0, -90}, {630, 330});
    BuildList(hatPanel->gameObject(), "HatList", content.hats, ShopItemTypes::Hat, false, {0, -8}, {610, 314},
              lists[1], u.HatscrollRect, u.HatcontentPanel);
    u.Hatanchorpos_offset = 80;
    Image* gunPanel =
        Ui::Panel(p, "GunPanal", Color(0.1f, 0.12f, 0.18f, 1.0f), Anchor::Top(), {0, -90}, {630, 330});
    BuildList(gunPanel->gameObject(), "GunList", content.guns, ShopItemTypes::Gun, false, {0, -8}, {610, 314},
              lists[2], u.GunscrollRect, u.GuncontentPanel);
    u.Gunanchorpos_offset = 80;
    // With both panels hidden, the skin row is what the shop shows first.
    hatPanel->gameObject()->SetActive(false);
    gunPanel->gameObject()->SetActive(false);
    u.HatPanal = hatPanel->gameObject();
    u.GunPanal = gunPanel->gameObject();

    // The action area under the lists, clear of the banner's strip along the bottom of the screen.
    GameObject* actions = Ui::Node(p, "Actions", Anchor::Bottom(), {0, 60}, {620, 140});
    // EQUIP and PLAY have the same position and size, so only one of them should be active at a
    // time.
    Labelled equip = LabelledButton(actions, "EquipBtn", "EQUIP", Anchor::Bottom(), {0, 20}, {320, 90},
                                    kGreen, ClickType::ShopEquip, false);
    u.BtnEquip.emplace_back(equip.button);
    u.BtnEquipText.emplace_back(equip.text);
    Labelled play = LabelledButton(actions, "PlayBtn", "PLAY", Anchor::Bottom(), {0, 20}, {320, 90}, kGreen,
                                   ClickType::PlayBtn, false);
    // PLAY is the one action button wired here, and it goes through the handler's OnEquipItemSkin.
    // The others are only handed over through the reference lists.
    play.button->AddListener([shop] { shop->OnEquipItemSkin(); });
    play.button->gameObject()->AddComponent<UiAnimation>()->WhileEnabled(UiAnimation::Effect::Pulse, 1.4f,
                                                                         0.04f);
    u.PlayBtn = play.button->gameObject();

    // The action buttons are alternatives that share space. BUY and the video button stand side by
    // side, from -265 to -15 and from 15 to 265; TRY takes the video button's place, and the
    // video-only button sits in the centre, overlapping both.
    Labelled buy = ValueButton(actions, "BuyBtn", "coin", Color(0.85f, 0.55f, 0.1f, 1.0f), {-140, 25});
    u.BtnBuy.emplace_back(buy.button);
    u.BtnBuyText.emplace_back(buy.text);
    Labelled video = ValueButton(actions, "VideoBtn", "play", kPurple, {140, 25});
    u.BtnRewardRewardUnlock.emplace_back(video.button);
    u.BtnRewardTextRewardUnlock.emplace_back(video.text);
    Labelled tryBtn = LabelledButton(actions, "TryBtn", "TRY", Anchor::Bottom(), {140, 25}, {250, 80}, kSlate,
                                     ClickType::ShopBuy_Video, false);
    u.BtnRewardTry.emplace_back(tryBtn.button);
    Labelled videoOnly = ValueButton(actions, "VideoOnlyBtn", "play", kPurple, {0, 25});
    u.BtnRewardRewardUnlockOnly.emplace_back(videoOnly.button);
    u.BtnRewardTextRewardUnlockOnly.emplace_back(videoOnly.text);
    Labelled level = LabelledButton(actions, "LevelRewardBtn", "Level 0 Reward", Anchor::Bottom(), {0, 25},
                                    {420, 80}, Color(0.2f, 0.22f, 0.28f, 1.0f), ClickType::ShopSelect, false);
    // This one is a notice that looks like a button: it names the level that gives the item and
    // cannot be pressed.
    level.button->interactable = false;
    u.BtnLevelUnlockOnly.emplace_back(level.button);
    u.BtnTextLevelUnlockOnly.emplace_back(level.text);
    // EQUIP is not in this list and stays active within the action area; the other six wait for
    // the handler to show them.
    for (GameObject* g :
         {buy.button->gameObject(), video.button->gameObject(), tryBtn.button->gameObject(),
          videoOnly.button->gameObject(), level.button->gameObject(), play.button->gameObject()})
        g->SetActive(false);

    set->BtnBack = Ui::MakeButton(s, "BackBtn", "BACK", Anchor::BottomLeft(), {30, 30}, {220, 76}, kSlate);
    set->BtnBack->gameObject()->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = ClickType::BackBtn;
    set->BackTo = MenuItemType::MainMenu;
    // Built after the rest of the screen so that its dimmed layer lies on top of the lists and
    // buttons.
    BuildCashLow(s, shop);
    // Hides the screen's own tree only; the handler and the preview stage are not under it and
    // keep their state.
    s->SetActive(false);
    return set;
}

}  // namespace ls
