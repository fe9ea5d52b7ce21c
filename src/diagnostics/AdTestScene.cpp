/*
 * Builds a panel for trying out ads by hand, with status texts above and a grid of twelve buttons
 * below. The TestAdsScript on the canvas receives the texts and the button box, and eleven of the
 * buttons call its methods; the twelfth calls TestScript. The kept services are built first when
 * missing, before the panel that drives them.
 */
#include "diagnostics/AdTestScene.h"

#include <functional>
#include <utility>

#include "diagnostics/TestAdsScript.h"
#include "diagnostics/TestScript.h"
#include "frontend/SplashScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace ls {

namespace {
using Ui::Anchor;
const Color kBack{0.05f, 0.06f, 0.09f, 1.0f};
const Color kBox{0.1f, 0.12f, 0.18f, 0.97f};
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};

// A caption over a box tall enough for `lines` lines of its status text.
Text* Status(GameObject* canvas, const std::string& name, const std::string& label, glm::vec2 at, float width,
             int lines) {
    Text* l = Ui::Label(canvas, name + "Label", label, 20, Anchor::TopLeft(), at, {width, 28}, kGold);
    l->alignment = Text::Align::Left;
    // 24 units a line: three lines under a caption at -70 fill -98 to -170, just clear of the next
    // caption at -180.
    const float h = 24.0f * static_cast<float>(lines);
    Text* t = Ui::Label(canvas, name, "", 18, Anchor::TopLeft(), {at.x, at.y - 28}, {width, h});
    t->alignment = Text::Align::Left;
    return t;
}
}  // namespace

void BuildAdTestScene() {
    // Started on its own the run has no kept services yet; reached from a running game it has them.
    if (!GameObject::Find("GameSystems")) BuildKeptSystems();

    GameObject* canvas = Ui::Canvas("AdTestCanvas", 0);
    Ui::Panel(canvas, "Background", kBack);
    Ui::Label(canvas, "Title", "AD TEST PANEL", 40, Anchor::Top(), {0, -14}, {800, 50}, kGold)->bold = true;
    auto* panel = canvas->AddComponent<TestAdsScript>();
    // The services' and the ads' states are long single lines that wrap; the remote values are one per line.
    panel->InitializationText = Status(canvas, "InitializationText", "SERVICES", {30, -70}, 600, 3);
    panel->AdsStatus = Status(canvas, "AdsStatus", "ADS", {30, -180}, 600, 5);
    panel->GAValuesText = Status(canvas, "GAValuesText", "REMOTE VALUES", {670, -70}, 580, 7);
    panel->PingText = Status(canvas, "PingText", "PING (MS)", {670, -290}, 280, 1);
    panel->TimeText = Status(canvas, "TimeText", "NEXT INTERSTITIAL (S)", {970, -290}, 280, 1);

    GameObject* buttons =
        Ui::Panel(canvas, "AdsButtonObject", kBox, Anchor::Bottom(), {0, 20}, {1220, 300})->gameObject();
    // The box starts inactive and is handed to the panel as AdsButtonObject; the buttons are still
    // created under it.
    buttons->SetActive(false);
    panel->AdsButtonObject = buttons;
    // The first entry serves as both object name and caption. A twelfth row would land on the slot
    // of the level gap button below.
    const std::pair<const char*, void (TestAdsScript::*)()> actions[] = {
        {"ShowAppOpen", &TestAdsScript::ShowAppOpen},
        {"ShowBanner", &TestAdsScript::ShowBanner},
        {"ShowSqaureBanner", &TestAdsScript::ShowSqaureBanner},
        {"HideBanner", &TestAdsScript::HideBanner},
        {"AdmobIntersitial", &TestAdsScript::AdmobIntersitial},
        {"MAXIntersitial", &TestAdsScript::MAXIntersitial},
        {"GAValueIntersitiaModeTest", &TestAdsScript::GAValueIntersitiaModeTest},
        {"GAValueIntersitialTimeTest", &TestAdsScript::GAValueIntersitialTimeTest},
        {"AdmobVideo", &TestAdsScript::AdmobVideo},
        {"MAXVideo", &TestAdsScript::MAXVideo},
        {"ShowRewarded", &TestAdsScript::ShowRewarded},
    };
    int i = 0;
    for (const auto& [name, action] : actions) {
        // Four columns filled row by row: i = 5 is column 1 of row 1, so x = -150 and y = 30.
        const float x = -450.0f + 300.0f * static_cast<float>(i % 4);
        const float y = 110.0f - 80.0f * static_cast<float>(i / 4);
        Button* b = Ui::MakeButton(buttons, name, name, Anchor::Centre(), {x, y}, {290, 64}, kBox);
        if (Text* label = b->GetComponentInChildren<Text>(true)) label->fontSize = 18;
        // The method pointer is copied into the lambda, since the table is local and gone by the
        // time of a click.
        b->AddListener([panel, a = action] { (panel->*a)(); });
        ++i;
    }
    auto* gap = canvas->AddComponent<TestScript>();
    // Column 3 of row 2, at 450 and -50: the slot after the eleven above, which end at i = 10.
    Button* gapBtn = Ui::MakeButton(buttons, "LevelGapTest", "LEVEL GAP TEST", Anchor::Centre(),
                                    {-450.0f + 300.0f * 3, 110.0f - 80.0f * 2}, {290, 64}, kBox);
    if (Text* label = gapBtn->GetComponentInChildren<Text>(true)) label->fontSize = 18;
    gapBtn->AddListener([gap] { gap->ButtonClicked(); });
}

}  // namespace ls
