/*
 * Copies the sound manager's two levels onto the sliders, then sends slider moves back to it.
 * Either slider may be unset.
 */
#include "audio/VolumeSettings.h"

#include "audio/Audio_Manager.h"
#include "platform/ui/Slider.h"

namespace ls {

void VolumeSettings::Start() {
    if (Audio_Manager::instance) {
        if (musicSlider) musicSlider->SetValueWithoutNotify(Audio_Manager::instance->MusicSliderValue);
        if (sfxSlider) sfxSlider->SetValueWithoutNotify(Audio_Manager::instance->SoundSliderValue);
    }
    // Attached after the values are shown, so opening the panel stores nothing.
    if (musicSlider) {
        musicSlider->AddListener([](float v) {
            // The manager is looked up at each move, not captured, so a move made while there is
            // none does nothing.
            if (Audio_Manager::instance) Audio_Manager::instance->SetMusicValue(v);
        });
    }
    if (sfxSlider) {
        sfxSlider->AddListener([](float v) {
            if (Audio_Manager::instance) Audio_Manager::instance->SetSoundValue(v);
        });
    }
}

}  // namespace ls
