#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class Button;
class Slider;
class Text;

// The settings panel of the main menu and the pause screen: music and effects levels, vibration on or
// off, and the aim sensitivity. Each choice is stored the moment it is made; opening the panel stores
// nothing, and a stored value the panel cannot show (NaN, out of range) is shown as the nearest sane one
// but left as it is until the player moves that control.
class SettingsMenuHandler : public Component {
    LS_COMPONENT(SettingsMenuHandler)
public:
    // The keys of the sound levels and of the vibration choice, and the flag that marks the levels as
    // first stored.
    static constexpr const char* SoundPref = "_Sound";
    static constexpr const char* MusicPref = "_Music";
    static constexpr const char* IniAudioPref = "_IniAudioPref";
    static constexpr const char* VibrationPref = "_$CanVibrate";
    static constexpr const char* SensitivityPref = "AimSensitivity";
    static constexpr float kMinSensitivity = 0.1f;
    static constexpr float kMaxSensitivity = 5.0f;

    Ref<GameObject> SettingsPanel;
    Ref<Slider> MusicSlider, SfxSlider, SensitivitySlider;
    Ref<Button> VibrationOnBtn, VibrationOffBtn, CloseBtn;
    Ref<Text> MusicValueText, SfxValueText, SensitivityValueText;
    bool CanVibrate = true;

    // The stored levels as the panel shows them: 1 before the first store, NaN as 1, held within 0..1.
    static float StoredMusic();
    static float StoredSound();
    static bool StoredCanVibrate();
    static float StoredSensitivity();

    void Awake() override;
    void Open();
    void Close();
    bool IsOpen() const;
    void SetMusicValue(float v);
    void SetSoundValue(float v);
    void SetCanVibrationValue(bool Value);
    void SetSensitivity(float v);
    void DumpState(nlohmann::json& out) const override;

private:
    void Refresh();
    void StoreLevels(float music, float sound);
    bool listening_ = false;
};

}  // namespace ls
