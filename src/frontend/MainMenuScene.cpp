/*
 * Assembles the menu scene object by object. BuildMainMenuScene makes the manager and the canvas,
 * then passes them to one builder per screen; the builders here get their root from MenuScreen,
 * which registers the screen with the manager and leaves it hidden. No screen is opened here:
 * MenuManager's Start picks the first one, so the list has to be complete by then. Next and Back
 * buttons work through the targets set on each MenuItemSet, while the other buttons call handlers
 * captured as raw pointers, which therefore have to live as long as the buttons do.
 */
#include "frontend/MainMenuScene.h"

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigureTemplates.h"
#include "ads/BannerHelperScript.h"
#include "audio/Audio_OnClick.h"
#include "frontend/ExitMenuHandler.h"
#include "frontend/GameLinks.h"
#include "frontend/HeaderManager.h"
#include "frontend/LevelSelectionDataSet.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuHandler.h"
#include "frontend/MainMenuPlayerItemSelector.h"
#include "frontend/MenuItemSet.h"
#include "frontend/MenuManager.h"
#include "frontend/SettingsMenuHandler.h"
#include "frontend/SettingsPanel.h"
#include "frontend/ShopScreen.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "progress/GameDataHandler.h"
#include "progress/RewardsAndIapCallings.h"

namespace ls {

namespace {

// A null button is skipped, because callers pass references such as BtnBack.get() that may be
// empty.
void ClickSound(Button* b, ClickType kind) {
    if (b) b->gameObject()->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = kind;
}
using Ui::Anchor;
using Effect = UiAnimation::Effect;
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
const Color kGreen{0.2f, 0.75f, 0.3f, 1.0f};
const Color kPanel{0.1f, 0.12f, 0.18f, 0.95f};
const Color kSlate{0.3f, 0.34f, 0.42f, 1.0f};
const Color kBack{0.07f, 0.09f, 0.13f, 1.0f};
const Color kPurple{0.5f, 0.32f, 0.87f, 1.0f};

// A null bg gives a bare node, so whatever the camera draws stays visible behind the screen; a
// colour gives a panel. Use each type for one screen only, since MenuManager opens the first entry
// whose type matches.
MenuItemSet* MenuScreen(MenuManager* menu, GameObject* parent, const std::string& name, MenuItemType type,
                        bool header, const Color* bg) {
    GameObject* g = bg ? Ui::Panel(parent, name, *bg)->gameObject() : Ui::Node(parent, name);
    auto* set = g->AddComponent<MenuItemSet>();
    set->MenuItemName = name;
    set->MenuItemIs = type;
    set->ShowHeaderOnThisScreen = header;
    g->AddComponent<UiAnimation>()->OnShown(Effect::FadeIn, 0.2f);
    // Hidden before the caller has added its buttons. MenuItemSet attaches its Next and Back
    // listeners in Awake, so BtnNext and BtnBack must be set before the screen is first opened.
    g->SetActive(false);
    menu->Menus.emplace_back(set);
    return set;
}

// The character view: a camera on the player's figure standing on a plinth, dressed as stored.
void BuildCharacterView(MainMenuHandler* handler) {
    // Reset comes first; after the next two lines it would wipe the values they set.
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::sunDirection = {-0.35f, -0.7f, -0.6f};

    GameObject* skinCam = GameObject::Create("SkinCamera");
    skinCam->tag = "MainCamera";
    auto* cam = skinCam->AddComponent<Camera>();
    cam->fieldOfView = 30.0f;
    cam->backgroundColor = Color(0.16f, 0.2f, 0.27f, 1.0f);
    // Position and target share x = 1.25, so the view runs straight along z and a figure at x = 0
    // stands beside the middle of the picture, not in it.
    skinCam->transform().SetPosition({1.25f, 1.2f, 5.6f});
    skinCam->transform().LookAt({1.25f, 1.0f, 0.0f});

    // Both cameras carry the MainCamera tag, so this one is switched off at the end of the
    // function and only the skin camera starts active.
    GameObject* shopCam = GameObject::Create("ShopCamera");
    shopCam->tag = "MainCamera";
    shopCam->AddComponent<Camera>()->backgroundColor = Color(0.12f, 0.14f, 0.2f, 1.0f);
    shopCam->transform().SetPosition({0.0f, 1.4f, 4.0f});
    shopCam->transform().LookAt({0.0f, 1.0f, 0.0f});

    GameObject* character = GameObject::Create("CharacterObject");
    GameObject* model = Engine::Get().Instantiate(MenuModelPrefab(), &character->transform());
    // The turn is applied to the model alone; the parent object, which also carries the plinth,
    // keeps its own rotation.
    model->transform().SetLocalEulerAngles({0.0f, -25.0f, 0.0f});
    FigureBuilder::Piece("Plinth", &character->transform(), PrimitiveType::Cylinder, {0, -0.06f, 0},
                         {1.3f, 0.12f, 1.3f}, Color(0.25f, 0.27f, 0.32f, 1.0f), 0);
    auto* selector = character->AddComponent<MainMenuPlayerItemSelector>();
    // The lists come from the model just instantiated, so a hat or gun index refers to a part of
    // this very figure. If the model has no such component, the selector keeps its empty lists and
    // null reference.
    if (auto* looks = model->GetComponent<CharacterPresetSelectionScript>()) {
        selector->characterPresetSelectionScript = looks;
        selector->AllShopHats = looks->AllHats;
        selector->AllShopGuns = looks->AllGuns;
    }

    // The shop's display: its own figure, dressed by the highlighted items.
    GameObject* shopObjects = GameObject::Create("ShopObjcets");

    handler->SkinCamera = skinCam;
    handler->ShopCamera = shopCam;
    handler->CharacterObject = character;
    handler->ShopObjcets = shopObjects;
    shopCam->SetActive(false);
    shopObjects->SetActive(false);
}

// The manager sits on the root and the visible bar is a child, so hiding the bar does not switch
// off the component that has to show it again. Icon, cash text and buttons all hang under the bar
// and disappear with it.
void BuildHeader(GameObject* canvas) {
    GameObject* root = Ui::Node(canvas, "Header");
    auto* header = root->AddComponent<HeaderManager>();
    Image* bar =
        Ui::Panel(root, "HeaderBase", Color(0.04f, 0.05f, 0.08f, 0.75f), Anchor::Top(), {0, 0}, {1280, 84});
    GameObject* base = bar->gameObject();
    auto& u = header->headerUiItems;
    u.HeaderBase = base;
    Ui::Panel(base, "CoinIcon", kGold, Anchor::Right(), {-250, 0}, {44, 44}, "coin");
    Text* cash = Ui::Label(base, "HeaderCashText", "0", 36, Anchor::Right(), {-30, 0}, {200, 50}, kGold);
    cash->alignment = Text::Align::Right;
    u.HeaderCashText.emplace_back(cash);
    u.BtnMoreGames =
        Ui::MakeButton(base, "BtnMoreGames", "MORE GAMES", Anchor::Left(), {20, 0}, {220, 56}, kSlate);
    u.BtnPrivacyPolicy =
        Ui::MakeButton(base, "BtnPrivacyPolicy", "PRIVACY", Anchor::Left(), {255, 0}, {170, 56}, kSlate);
    u.BtnRateUs = Ui::MakeButton(base, "BtnRateUs", "RATE US", Anchor::Left(), {440, 0}, {170, 56}, kSlate);
}

// Needs the settings panel to exist already, because the gear button captures it. The handler is
// returned for the shop screen, which is built with it afterwards.
MainMenuHandler* BuildMainScreen(MenuManager* menu, GameObject* canvas, SettingsMenuHandler* settings) {
    MenuItemSet* set = MenuScreen(menu, canvas, "MainMenuScreen", MenuItemType::MainMenu, true, nullptr);
    GameObject* s = set->gameObject();
    auto* handler = s->AddComponent<MainMenuHandler>();
    BuildCharacterView(handler);

    Ui::Label(s, "Title", "LONGSHOT", 104, Anchor::Left(), {70, 150}, {620, 130}, kGold)->bold = true;
    // Read once while building, so the label does not follow later changes by itself; without game
    // data it shows level 1.
    const int level = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 1;
    Ui::Label(s, "LevelText", "LEVEL " + std::to_string(level), 38, Anchor::Left(), {70, 60}, {620, 50});
    Button* play = Ui::MakeButton(s, "PlayBtn", "PLAY", Anchor::Left(), {190, -40}, {380, 100}, kGreen);
    play->gameObject()->AddComponent<UiAnimation>()->WhileEnabled(Effect::Pulse, 1.4f, 0.04f);
    // No listener is added to PLAY here: MenuItemSet does that itself and reads NextTo at the
    // click.
    set->BtnNext = play;
    set->NextTo = MenuItemType::Levels;
    Button* shop = Ui::MakeButton(s, "ShopBtn", "SHOP", Anchor::Left(), {190, -150}, {380, 80});
    // A MenuItemSet has a single Next target and PLAY uses it, so the shop is opened through the
    // handler.
    shop->AddListener([handler] { handler->OnShopBtn(); });
    Button* gear =
        Ui::MakeButton(s, "SettingsBtn", "SETTINGS", Anchor::Left(), {190, -245}, {185, 70}, kSlate);
    gear->AddListener([settings] { settings->Open(); });
    set->BtnBack = Ui::MakeButton(s, "ExitBtn", "EXIT", Anchor::Left(), {385, -245}, {185, 70}, kSlate);
    // Back on the main menu leads to the exit screen, whose own Back target is the main menu
    // again.
    set->BackTo = MenuItemType::Exit;
    ClickSound(play, ClickType::PlayBtn);
    ClickSound(shop, ClickType::PlayBtn);
    ClickSound(gear, ClickType::Settings_Pause);
    ClickSound(set->BtnBack.get(), ClickType::BackBtn);

    // Gold for videos: free coins as often as wanted, the cash pack once a visit.
    auto* rewards = GameObject::Create("RewardsAndIapCallings")->AddComponent<RewardsAndIapCallings>();
    Button* coins =
        Ui::MakeButton(s, "FreeCoinsBtn", "FREE +100", Anchor::TopRight(), {-30, -100}, {220, 54}, kPurple);
    coins->AddListener([rewards] { rewards->OnFreeCoinsRewads(); });
    // Sits 64 below the coins button: 54 for that button's height and a gap of 10.
    Button* pack = Ui::MakeButton(s, "CashPackBtn", "CASH PACK +500", Anchor::TopRight(), {-30, -164},
                                  {220, 54}, kPurple);
    pack->AddListener([rewards] { rewards->OnCashPack01_FreeCoinsRewads(); });
    rewards->BtnCashPack01 = pack;
    ClickSound(coins, ClickType::FreeRewards);
    ClickSound(pack, ClickType::FreeRewards);
    return handler;
}

// Takes a zero-based position and names the card from 1. Cards are placed from the left edge of
// the content in steps of 220 (190 wide plus a gap of 30): card 0 starts at 40, card 1 at 260 and
// card 9 at 2020. BuildLevelsScreen repeats these three sizes in its width, so change both
// together.
LevelSelectionDataSet* BuildCard(GameObject* content, int i) {
    const float w = 190, gap = 30, pad = 40;
    Image* base =
        Ui::Panel(content, "Card" + std::to_string(i + 1), kPanel, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
                  {pad + static_cast<float>(i) * (w + gap), 0}, {w, 250});
    base->cornerRadius = 16.0f;
    GameObject* card = base->gameObject();
    auto* data = card->AddComponent<LevelSelectionDataSet>();
    data->LevelBaseAnimator = card->AddComponent<Animator>();
    card->AddComponent<UiAnimation>()->WhileEnabled(Effect::Pulse, 1.2f, 0.06f);

    Image* glow = Ui::Panel(card, "ActiveGlow", Color(1.0f, 0.78f, 0.2f, 0.35f), Anchor::Fill(), {0, 0},
                            {24, 24}, "glow");
    // The glow covers the card and must not take pointer input meant for what lies around it.
    glow->raycastTarget = false;
    Text* here = Ui::Label(card, "YouAreHere", "NEXT", 24, Anchor::Bottom(), {0, 14}, {170, 32}, kGold);
    // Grouped so that the glow and the NEXT label can be switched as one set.
    data->ActiveShowCaseObjects = {Ref<GameObject>(glow->gameObject()), Ref<GameObject>(here->gameObject())};

    data->LevelShowBaseImage = Ui::Panel(card, "LevelShowBaseImage", Color(1, 1, 1, 0.9f), Anchor::Centre(),
                                         {0, 62}, {70, 70}, "lock");
    // Left blank, because this function knows only the card's position and not which level it will
    // stand for.
    data->LevelNoText = Ui::Label(card, "LevelNoText", "", 54, Anchor::Centre(), {0, -8}, {170, 64});

    GameObject* stars = Ui::Node(card, "Stars", Anchor::Bottom(), {0, 22}, {170, 40});
    data->LevelStarsAnimator = stars->AddComponent<Animator>();
    stars->AddComponent<UiAnimation>()->WhileEnabled(Effect::Pulse, 0.8f, 0.15f);
    // Centres fall at x = -46, 0 and 46; with stars 40 wide that leaves 6 between neighbours. The
    // list runs from left to right.
    for (int k = 0; k < 3; ++k)
        data->GoldStars.emplace_back(Ui::Panel(stars, "Star" + std::to_string(k + 1), kGold, Anchor::Centre(),
                                               {static_cast<float>(k - 1) * 46.0f, 0}, {40, 40}, "star")
                                         ->gameObject());
    return data;
}

// The background is fully opaque, so the character view does not show behind the cards.
void BuildLevelsScreen(MenuManager* menu, GameObject* canvas) {
    MenuItemSet* set = MenuScreen(menu, canvas, "LevelsScreen", MenuItemType::Levels, true, &kBack);
    GameObject* s = set->gameObject();
    Ui::Label(s, "Title", "SELECT LEVEL", 56, Anchor::Top(), {0, -110}, {800, 70}, kGold)->bold = true;

    GameObject* view = Ui::Node(s, "CardsView", Anchor::Centre(), {0, 45}, {1200, 290});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    // Two margins of 40, ten cards of 190 and nine gaps of 30 make 2250. The view is 1200 wide,
    // which leaves 1050 to scroll.
    const float width = 40 * 2 + kLevelCards * 190.0f + (kLevelCards - 1) * 30.0f;
    GameObject* content = Ui::Node(view, "Content", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {0, 0}, {width, 270});
    scroll->content = content->GetComponent<RectTransform>();

    // Lives on an object of its own, outside the screen, so closing the screen does not deactivate
    // it.
    auto* levels = GameObject::Create("LevelSelection")->AddComponent<LevelSelectionScript>();
    levels->CardsScroll = scroll;
    // Cards are added in order, so an index in AllLevelsShowing is also the card's place from the
    // left.
    for (int i = 0; i < kLevelCards; ++i) levels->AllLevelsShowing.emplace_back(BuildCard(content, i));

    // Above the banner's strip along the bottom of the screen.
    Button* play = Ui::MakeButton(s, "PlayBtn", "PLAY", Anchor::Bottom(), {0, 150}, {380, 100}, kGreen);
    play->gameObject()->AddComponent<UiAnimation>()->WhileEnabled(Effect::Pulse, 1.4f, 0.04f);
    // BtnNext stays unset on this screen: PLAY goes to the level selection, not to a fixed menu
    // screen.
    play->AddListener([levels] { levels->OnPlayBtn(); });
    set->BtnBack = Ui::MakeButton(s, "BackBtn", "BACK", Anchor::BottomLeft(), {30, 30}, {220, 76}, kSlate);
    set->BackTo = MenuItemType::MainMenu;
    ClickSound(play, ClickType::PlayBtn);
    ClickSound(set->BtnBack.get(), ClickType::BackBtn);
}

// The backdrop is partly transparent, but MenuManager closes the previous screen first, so the
// character view can show through and the main menu's buttons cannot. NO is simply this screen's
// Back button, while YES is handed to ExitMenuHandler.
void BuildExitScreen(MenuManager* menu, GameObject* canvas) {
    const Color dim{0.02f, 0.03f, 0.06f, 0.85f};
    MenuItemSet* set = MenuScreen(menu, canvas, "ExitScreen", MenuItemType::Exit, false, &dim);
    GameObject* s = set->gameObject();
    Ui::Label(s, "Title", "LEAVE THE GAME?", 60, Anchor::Centre(), {0, 90}, {900, 80})->bold = true;
    auto* exit = s->AddComponent<ExitMenuHandler>();
    exit->ExitYesBtn = Ui::MakeButton(s, "YesBtn", "YES", Anchor::Centre(), {-170, -60}, {280, 84},
                                      Color(0.85f, 0.2f, 0.2f, 1.0f));
    set->BtnBack = Ui::MakeButton(s, "NoBtn", "NO", Anchor::Centre(), {170, -60}, {280, 84}, kGreen);
    set->BackTo = MenuItemType::MainMenu;
    ClickSound(exit->ExitYesBtn.get(), ClickType::BackBtn);
    ClickSound(set->BtnBack.get(), ClickType::BackBtn);
}
}  // namespace

void BuildMainMenuScene() {
    // Comes first because every screen builder below adds its screen to this manager's list.
    auto* menu = GameObject::Create("MenuManager")->AddComponent<MenuManager>();
    GameObject::Create("GameLinks")->AddComponent<GameLinks>();

    GameObject* canvas = Ui::Canvas("MenuCanvas", 0);
    // The menu asks for its banner at the bottom and takes it away when it goes.
    auto* banner = canvas->AddComponent<BannerHelperScript>();
    banner->OnEnableBannerType = RemoteValues::BannerType::SimpleBanner;
    banner->OnEnablebannerPosition = BannerPosition::BottomCenter;
    // Screens, header and overlays are made as siblings in this order, from back to front. The
    // screens are filled in later but stay under the header, since they hang below this node.
    GameObject* screens = Ui::Node(canvas, "Screens");
    BuildHeader(canvas);
    GameObject* overlays = Ui::Node(canvas, "Overlays");
    // Built ahead of the main screen, which needs the pointer for its gear button.
    SettingsMenuHandler* settings = BuildSettingsPanel(overlays);

    MainMenuHandler* handler = BuildMainScreen(menu, screens, settings);
    BuildShopScreen(menu, screens, handler);
    BuildLevelsScreen(menu, screens);
    BuildExitScreen(menu, screens);
    // Has no buttons, background or header, so opening it clears the menu from view; leaving it
    // takes another OpenMenu call.
    MenuScreen(menu, screens, "EmptyScreen", MenuItemType::Empty, false, nullptr);
}

}  // namespace ls
