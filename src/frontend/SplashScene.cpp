/*
 * Creates the objects a run begins with and joins them by pointers and click handlers.
 * BuildSplashScene first has BuildKeptSystems make the long-lived ones, then lays out the title
 * and progress bar, and last ties a SplashProgress to the GameStater and the bar.
 * BuildPrivacyScreen needs the GameStater to exist already, because both its buttons call into it.
 * Panels that wait for an event are built complete and then switched off, so that a single
 * SetActive shows them later.
 */
#include "frontend/SplashScene.h"

#include "ads/AdsSetup.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/FAnalytics.h"
#include "audio/SoundSetup.h"
#include "frontend/GameLinks.h"
#include "frontend/GameStater.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SaveNotice.h"
#include "frontend/SplashProgress.h"
#include "mission/MissionDataHandler.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"
#include "progress/GameDataHandler.h"

namespace ls {

namespace {
using Ui::Anchor;
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
const Color kBack{0.05f, 0.06f, 0.09f, 1.0f};
const Color kBox{0.1f, 0.12f, 0.18f, 0.97f};

}  // namespace

// The data components share one object marked DontDestroyOnLoad, so a scene load does not take
// them away. Nothing here looks for existing objects, so a second call would make a second set.
void BuildKeptSystems() {
    GameObject* kept = GameObject::Create("GameSystems");
    DontDestroyOnLoad(kept);
    auto* data = kept->AddComponent<GameDataHandler>();
    // Entries are appended, which puts Characters at index 0, Hats at 1 and Guns at 2. A new list
    // belongs at the end if those positions are to stay as they are.
    for (const char* list : {"Characters", "Hats", "Guns"})
        data->ShopDatas.shopItemsData.push_back({list, ShopListSize(list), 0});
    AddMissionDataHandler(kept);
    kept->AddComponent<AnalyticsManager>();
    kept->AddComponent<FAnalytics>();
    BuildAdSystems(CurrentAdSettings());
    SoundSetup::BuildAudioManager();
    SoundSetup::BuildVibrationManager();

    // Order 100 puts the overlay above the splash canvas at 0, and the notices at 110 stay above
    // the overlay, so a save warning can be read even during loading.
    GameObject* overlay = Ui::Canvas("LoadingCanvas", 100);
    DontDestroyOnLoad(overlay);
    auto* loading = overlay->AddComponent<LoadingScreen>();
    // It takes every pointer hit while shown, so nothing under it can be pressed during a scene change.
    Image* screen = Ui::Panel(overlay, "LoadScreenObject", kBack);
    GameObject* s = screen->gameObject();
    Ui::Label(s, "Title", "LONGSHOT", 96, Anchor::Centre(), {0, 60}, {900, 120}, kGold)->bold = true;
    Text* label = Ui::Label(s, "Loading", "LOADING...", 36, Anchor::Centre(), {0, -60}, {600, 50});
    label->gameObject()->AddComponent<UiAnimation>()->WhileEnabled(UiAnimation::Effect::Pulse, 1.2f, 0.06f);
    s->SetActive(false);
    // LoadingScreen sits on the canvas and switches this panel, so the component itself stays
    // active while the panel is hidden.
    loading->LoadScreenObject = s;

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
}

namespace {

GameObject* BuildPrivacyScreen(GameObject* canvas, GameStater* stater) {
    Image* dim = Ui::Panel(canvas, "PrivacyScreen", Color(0.02f, 0.03f, 0.06f, 0.88f));
    GameObject* screen = dim->gameObject();
    screen->AddComponent<UiAnimation>()->OnShown(UiAnimation::Effect::PopIn, 0.3f, 0.1f);
    Image* boxImg = Ui::Panel(screen, "Box", kBox, Anchor::Centre(), {0, 0}, {820, 500});
    boxImg->cornerRadius = 18.0f;
    GameObject* box = boxImg->gameObject();
    Ui::Label(box, "Title", "YOUR PRIVACY", 50, Anchor::Centre(), {0, 190}, {700, 64}, kGold)->bold = true;
    const char* lines[] = {"Longshot shows ads and counts how the game is played,",
                           "so it can stay free. We store your progress on this device",
                           "and send play and ad events to our services.",
                           "Read the policy for what is collected and why."};
    // Lines step down by 42 from 105, to 63, 21 and -21. The loop's bound of 4 has to match the
    // number of strings in lines.
    float y = 105;
    for (int i = 0; i < 4; ++i, y -= 42)
        Ui::Label(box, "Line" + std::to_string(i + 1), lines[i], 27, Anchor::Centre(), {0, y}, {780, 40});
    Button* policy = Ui::MakeButton(box, "PolicyBtn", "PRIVACY POLICY", Anchor::Centre(), {-180, -170},
                                    {320, 76}, Color(0.3f, 0.34f, 0.42f, 1.0f));
    // The handlers keep the raw stater pointer, so the GameStater must live for as long as these
    // buttons can be pressed.
    policy->AddListener([stater] { stater->OnPrivacyPolicyClick(); });
    Button* accept = Ui::MakeButton(box, "AcceptBtn", "ACCEPT", Anchor::Centre(), {180, -170}, {320, 76},
                                    Color(0.2f, 0.75f, 0.3f, 1.0f));
    accept->AddListener([stater] { stater->OnPrivacyAcceptClick(); });
    screen->SetActive(false);
    return screen;
}
}  // namespace

void BuildSplashScene() {
    BuildKeptSystems();

    GameObject::Create("GameLinks")->AddComponent<GameLinks>();

    GameObject* canvas = Ui::Canvas("SplashCanvas", 0);
    Ui::Panel(canvas, "Background", kBack);
    Ui::Label(canvas, "Title", "LONGSHOT", 120, Anchor::Centre(), {0, 90}, {1000, 150}, kGold)->bold = true;
    Ui::Label(canvas, "Subtitle", "SNIPER MISSIONS", 34, Anchor::Centre(), {0, -10}, {800, 50});
    Ui::Panel(canvas, "ProgressTrack", Color(1, 1, 1, 0.15f), Anchor::Bottom(), {0, 110}, {700, 16})
        ->cornerRadius = 8.0f;
    // Has the same place and size as the track, so the gold covers it sideways as fillAmount goes
    // from 0 to 1. It starts at 0, an empty bar.
    Image* fill = Ui::Panel(canvas, "ProgressFill", kGold, Anchor::Bottom(), {0, 110}, {700, 16});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    fill->cornerRadius = 8.0f;
    Text* status = Ui::Label(canvas, "ProgressText", "", 26, Anchor::Bottom(), {0, 60}, {1100, 40});

    // Made before the privacy panel, whose handlers capture it, and then given that panel in
    // return.
    auto* stater = GameObject::Create("GameStater")->AddComponent<GameStater>();
    stater->PrivacyScreen = BuildPrivacyScreen(canvas, stater);
    auto* progress = canvas->AddComponent<SplashProgress>();
    progress->Stater = stater;
    progress->Fill = fill;
    progress->StatusText = status;
}

}  // namespace ls
