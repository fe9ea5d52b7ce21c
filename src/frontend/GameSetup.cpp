#include "frontend/GameSetup.h"

#include "ads/AdsSetup.h"
#include "ads/BannerHelperScript.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/FAnalytics.h"
#include "frontend/GameStater.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuManager.h"
#include "frontend/SaveNotice.h"
#include "mission/ControllerScene.h"
#include "mission/MissionTypes.h"
#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GameDataHandler.h"

namespace ls {

namespace {
using Ui::Anchor;

void BuildSplash() {
    GameObject* kept = GameObject::Create("GameSystems");
    DontDestroyOnLoad(kept);
    auto* data = kept->AddComponent<GameDataHandler>();
    for (const char* list : {"Characters", "Hats", "Guns"}) {
        const int count = ShopListSize(list);
        data->ShopDatas.shopItemsData.push_back({list, count, 0});
    }
    AddMissionDataHandler(kept);
    kept->AddComponent<AnalyticsManager>();
    kept->AddComponent<FAnalytics>();
    BuildAdSystems(CurrentAdSettings());

    GameObject* overlay = Ui::Canvas("LoadingCanvas", 100);
    DontDestroyOnLoad(overlay);
    auto* loading = overlay->AddComponent<LoadingScreen>();
    Image* screen = Ui::Panel(overlay, "LoadScreenObject", Color(0.05f, 0.06f, 0.09f, 1.0f));
    Ui::Label(screen->gameObject(), "Title", "LONGSHOT", 96, Anchor::Centre(), {0, 60}, {900, 120},
              Color(1.0f, 0.78f, 0.2f, 1.0f))
        ->bold = true;
    Ui::Label(screen->gameObject(), "Loading", "LOADING...", 36, Anchor::Centre(), {0, -60}, {600, 50});
    screen->gameObject()->SetActive(false);
    loading->LoadScreenObject = screen->gameObject();

    GameObject* notices = Ui::Canvas("NoticeCanvas", 110);
    auto* saveNotice = notices->AddComponent<SaveNotice>();
    Image* box = Ui::Panel(notices, "SaveNotice", Color(0.35f, 0.05f, 0.05f, 0.9f), Anchor::Top(), {0, -14},
                           {820, 86});
    Ui::Label(box->gameObject(), "Title", "PROGRESS CANNOT BE SAVED", 30, Anchor::Top(), {0, -6}, {800, 38})
        ->bold = true;
    Ui::Label(box->gameObject(), "Detail",
              "The settings file cannot be written. Play goes on; saving is retried.", 20, Anchor::Bottom(),
              {0, 8}, {800, 30});
    box->gameObject()->SetActive(false);
    saveNotice->NoticeObject = box->gameObject();

    GameObject::Create("GameStater")->AddComponent<GameStater>();
}

void BuildMainMenu() {
    GameObject* menuObj = GameObject::Create("MenuManager");
    auto* menu = menuObj->AddComponent<MenuManager>();
    GameObject* canvas = Ui::Canvas("MenuCanvas", 0);
    // The menu asks for its banner at the bottom and takes it away when it goes.
    auto* banner = canvas->AddComponent<BannerHelperScript>();
    banner->OnEnableBannerType = RemoteValues::BannerType::SimpleBanner;
    banner->OnEnablebannerPosition = BannerPosition::BottomCenter;
    Ui::Panel(canvas, "Background", Color(0.08f, 0.1f, 0.14f, 1.0f));
    Ui::Label(canvas, "Title", "LONGSHOT", 110, Anchor::Centre(), {0, 170}, {1000, 140},
              Color(1.0f, 0.78f, 0.2f, 1.0f))
        ->bold = true;
    const int level = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 1;
    const int gold = GameDataHandler::instance ? GameDataHandler::instance->GetGoldValue() : 0;
    Ui::Label(canvas, "LevelText", "LEVEL " + std::to_string(level), 40, Anchor::Centre(), {0, 40},
              {600, 56});
    Ui::Label(canvas, "GoldText", std::to_string(gold) + " GOLD", 34, Anchor::TopRight(), {-30, -30},
              {400, 50}, Color(1.0f, 0.78f, 0.2f, 1.0f))
        ->alignment = Text::Align::Right;
    Button* play = Ui::MakeButton(canvas, "PlayBtn", "PLAY", Anchor::Centre(), {0, -110}, {380, 110},
                                  Color(0.2f, 0.75f, 0.3f, 1.0f));
    play->AddListener([menu] { menu->OnPlay(); });
}
}  // namespace

void InstallGame(Engine& engine, const GameOptions& options) {
    InstallContent(engine);
    GameStater::DirectGameplay = options.directPlay;
    engine.RegisterScene(static_cast<int>(SceneNames::Splash), "Splash", BuildSplash);
    engine.RegisterScene(static_cast<int>(SceneNames::MainMenu), "MainMenu", BuildMainMenu);
    engine.RegisterScene(static_cast<int>(SceneNames::Controller), "Controller", BuildControllerScene);
    engine.LoadScene(static_cast<int>(SceneNames::Splash));
}

}  // namespace ls
