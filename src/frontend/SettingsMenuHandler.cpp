/*
 * Reads and writes the player's sound, vibration and aim preferences and keeps the panel's
 * controls in step with them. Awake wires the controls to the setters. Open runs Refresh, which
 * pushes the stored values into the controls without firing those listeners, and then shows the
 * panel. A control the player moves goes through its setter, which stores the value, directly or
 * through a live audio manager, and updates the text beside it.
 */
#include "frontend/SettingsMenuHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "audio/Audio_Manager.h"
#include "audio/VibrationManager.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ls {

namespace {
// Until the flag is set, whatever lies under the key is ignored and the level reads as full. NaN
// is tested apart because clamp would pass it through: 1.7 gives 1, -0.2 gives 0, NaN gives 1.
float Level(const char* key) {
    if (PlayerPrefs::GetInt(SettingsMenuHandler::IniAudioPref, 0) == 0) return 1.0f;
    const float v = PlayerPrefs::GetFloat(key, 1.0f);
    return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}
// Rounds to the nearest percent, so 0.456 reads 46%, where a plain cast would cut it to 45%.
std::string Percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}
std::string Times(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1fx", static_cast<double>(v));
    return buf;
}
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}
}  // namespace

float SettingsMenuHandler::StoredMusic() {
    return Level(MusicPref);
}

float SettingsMenuHandler::StoredSound() {
    return Level(SoundPref);
}

bool SettingsMenuHandler::StoredCanVibrate() {
    // Absent (-1) is the default, on.
    return PlayerPrefs::GetInt(VibrationPref, -1) != 0;
}

float SettingsMenuHandler::StoredSensitivity() {
    // The -1 default marks an unset key and takes the same branch as zero, negative and non-finite
    // values. Past that, 0.05 is raised to 0.1 and 9 is cut to 5.
    const float s = PlayerPrefs::GetFloat(SensitivityPref, -1.0f);
    if (!std::isfinite(s) || s <= 0) return 1.0f;
    return std::clamp(s, kMinSensitivity, kMaxSensitivity);
}

void SettingsMenuHandler::Awake() {
    // Without this guard a second Awake would add the listeners again and run each setter twice
    // per change.
    if (listening_) return;
    listening_ = true;
    if (Slider* s = MusicSlider.get()) s->AddListener([this](float v) { SetMusicValue(v); });
    if (Slider* s = SfxSlider.get()) s->AddListener([this](float v) { SetSoundValue(v); });
    if (Slider* s = SensitivitySlider.get()) s->AddListener([this](float v) { SetSensitivity(v); });
    if (Button* b = VibrationOnBtn.get()) b->AddListener([this] { SetCanVibrationValue(true); });
    if (Button* b = VibrationOffBtn.get()) b->AddListener([this] { SetCanVibrationValue(false); });
    if (Button* b = CloseBtn.get()) b->AddListener([this] { Close(); });
}

void SettingsMenuHandler::Open() {
    Refresh();
    if (GameObject* p = SettingsPanel.get()) p->SetActive(true);
}

void SettingsMenuHandler::Close() {
    if (GameObject* p = SettingsPanel.get()) p->SetActive(false);
}

bool SettingsMenuHandler::IsOpen() const {
    return SettingsPanel && SettingsPanel->activeInHierarchy();
}

void SettingsMenuHandler::Refresh() {
    CanVibrate = StoredCanVibrate();
    const float music = StoredMusic(), sound = StoredSound(), sens = StoredSensitivity();
    // Setting the sliders with notification would run the setters and store the cleaned values
    // just because the panel was opened.
    if (Slider* s = MusicSlider.get()) s->SetValueWithoutNotify(music);
    if (Slider* s = SfxSlider.get()) s->SetValueWithoutNotify(sound);
    if (Slider* s = SensitivitySlider.get()) s->SetValueWithoutNotify(sens);
    SetText(MusicValueText, Percent(music));
    SetText(SfxValueText, Percent(sound));
    SetText(SensitivityValueText, Times(sens));
    // The button of the current state is disabled, so only the opposite choice can be pressed.
    if (Button* b = VibrationOnBtn.get()) b->interactable = !CanVibrate;
    if (Button* b = VibrationOffBtn.get()) b->interactable = CanVibrate;
}

// Both levels are stored with the flag, so the sound manager's first-run defaults never overwrite a level
// the player chose before it first ran.
void SettingsMenuHandler::StoreLevels(float music, float sound) {
    PlayerPrefs::SetInt(IniAudioPref, 1);
    PlayerPrefs::SetFloat(MusicPref, music);
    PlayerPrefs::SetFloat(SoundPref, sound);
}

// The sound manager, when there is one, stores the level and sets the mixer in one go.
void SettingsMenuHandler::SetMusicValue(float v) {
    // Without a manager, StoredSound is read before StoreLevels sets the flag, so a first change
    // of the music to 0.4 stores the effects level as 1.
    if (Audio_Manager::instance)
        Audio_Manager::instance->SetMusicValue(v);
    else
        StoreLevels(v, StoredSound());
    SetText(MusicValueText, Percent(v));
}

void SettingsMenuHandler::SetSoundValue(float v) {
    if (Audio_Manager::instance)
        Audio_Manager::instance->SetSoundValue(v);
    else
        StoreLevels(StoredMusic(), v);
    SetText(SfxValueText, Percent(v));
}

void SettingsMenuHandler::SetCanVibrationValue(bool Value) {
    CanVibrate = Value;
    PlayerPrefs::SetInt(VibrationPref, Value ? 1 : 0);
    if (VibrationManager::instance)
        VibrationManager::instance->SetHapticValue(Value);
    else if (Engine* e = Engine::TryGet(); e && e->GetModule<Haptics>())
        Haptics::SetHapticsActive(Value);
    // Must follow the store, because Refresh reads CanVibrate back from the preference.
    Refresh();
}

void SettingsMenuHandler::SetSensitivity(float v) {
    PlayerPrefs::SetFloat(SensitivityPref, v);
    SetText(SensitivityValueText, Times(v));
}

void SettingsMenuHandler::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["open"] = IsOpen();
    out["CanVibrate"] = CanVibrate;
}

}  // namespace ls
