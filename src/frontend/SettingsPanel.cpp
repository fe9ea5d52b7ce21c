/*
 * Builds the settings panel's object tree and hands its controls to a SettingsMenuHandler. The
 * handler sits on the outer node, while the dimmed child panel is the object that is shown and
 * hidden, so closing the panel leaves the handler's own object active. Each row places its label,
 * its control and, for a slider, its value text at the same height.
 */
#include "frontend/SettingsPanel.h"

#include "audio/Audio_OnClick.h"
#include "frontend/SettingsMenuHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"

namespace ls {

namespace {
using Ui::Anchor;
const Color kBox{0.1f, 0.12f, 0.18f, 0.97f};
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
const Color kGreen{0.2f, 0.75f, 0.3f, 1.0f};
const Color kGrey{0.35f, 0.38f, 0.45f, 1.0f};

// The three row helpers share fixed columns measured from the box's centre: the label spans -380
// to -120, the slider -110 to 230 and the value 235 to 345, which fits the box's half width of
// 390.
Text* RowLabel(GameObject* box, const std::string& name, const std::string& text, float y) {
    Text* t = Ui::Label(box, name, text, 30, Anchor::Centre(), {-250, y}, {260, 44});
    t->alignment = Text::Align::Left;
    return t;
}

Slider* RowSlider(GameObject* box, const std::string& name, float y, float lo, float hi) {
    GameObject* g = Ui::Node(box, name, Anchor::Centre(), {60, y}, {340, 36});
    auto* s = g->AddComponent<Slider>();
    s->minValue = lo;
    s->maxValue = hi;
    return s;
}

// Starts empty; the handler's Refresh writes the number before the panel is shown.
Text* RowValue(GameObject* box, const std::string& name, float y) {
    Text* t = Ui::Label(box, name, "", 28, Anchor::Centre(), {290, y}, {110, 44}, kGold);
    t->alignment = Text::Align::Right;
    return t;
}
}  // namespace

SettingsMenuHandler* BuildSettingsPanel(GameObject* canvas) {
    GameObject* root = Ui::Node(canvas, "Settings");
    auto* h = root->AddComponent<SettingsMenuHandler>();
    Image* dim = Ui::Panel(root, "SettingsPanel", Color(0.02f, 0.03f, 0.06f, 0.85f));
    GameObject* panel = dim->gameObject();
    panel->AddComponent<UiAnimation>()->OnShown(UiAnimation::Effect::FadeIn, 0.2f);
    Image* boxImg = Ui::Panel(panel, "Box", kBox, Anchor::Centre(), {0, 0}, {780, 540});
    boxImg->cornerRadius = 18.0f;
    GameObject* box = boxImg->gameObject();
    Ui::Label(box, "Title", "SETTINGS", 52, Anchor::Centre(), {0, 210}, {600, 70}, kGold)->bold = true;

    RowLabel(box, "MusicLabel", "MUSIC", 110);
    h->MusicSlider = RowSlider(box, "MusicSlider", 110, 0.0f, 1.0f);
    h->MusicValueText = RowValue(box, "MusicValue", 110);
    RowLabel(box, "SfxLabel", "EFFECTS", 30);
    h->SfxSlider = RowSlider(box, "SfxSlider", 30, 0.0f, 1.0f);
    h->SfxValueText = RowValue(box, "SfxValue", 30);
    RowLabel(box, "VibrationLabel", "VIBRATION", -50);
    // The two colours are fixed. The current state shows through which button can be pressed,
    // which Refresh decides.
    h->VibrationOnBtn =
        Ui::MakeButton(box, "VibrationOnBtn", "ON", Anchor::Centre(), {-30, -50}, {150, 56}, kGreen);
    h->VibrationOffBtn =
        Ui::MakeButton(box, "VibrationOffBtn", "OFF", Anchor::Centre(), {150, -50}, {150, 56}, kGrey);
    RowLabel(box, "SensitivityLabel", "AIM SPEED", -130);
    // These are the limits StoredSensitivity clamps to, so whatever it returns has a place on the
    // slider.
    h->SensitivitySlider = RowSlider(box, "SensitivitySlider", -130, SettingsMenuHandler::kMinSensitivity,
                                     SettingsMenuHandler::kMaxSensitivity);
    h->SensitivityValueText = RowValue(box, "SensitivityValue", -130);
    h->CloseBtn = Ui::MakeButton(box, "CloseBtn", "BACK", Anchor::Centre(), {0, -215}, {300, 70});

    // Sliders get no click sound; of the buttons, only the one that closes the panel uses the back
    // sound.
    for (auto [button, kind] : {std::pair{h->VibrationOnBtn, ClickType::Settings_Pause},
                                std::pair{h->VibrationOffBtn, ClickType::Settings_Pause},
                                std::pair{h->CloseBtn, ClickType::BackBtn}})
        if (Button* b = button.get()) b->gameObject()->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = kind;

    h->SettingsPanel = panel;
    panel->SetActive(false);
    return h;
}

}  // namespace ls
