#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioTypes.h"
#include "audio/Audio_Variables.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

class AudioMixer;

// The game's one sound manager: a table of named channels (music, clicks, streak lines), the music of
// each situation, the click of each kind of button, and the music and effects levels, kept in the stored
// settings and applied to the mixer in decibels. Kept across scene loads; a later copy removes itself.
class Audio_Manager : public Singleton<Audio_Manager> {
    LS_COMPONENT(Audio_Manager)
public:
    static inline Current<Audio_Manager>& instance = current;

    static constexpr std::string_view SoundPref = "_Sound";
    static constexpr std::string_view MusicPref = "_Music";
    static constexpr std::string_view IniAudioPref = "_IniAudioPref";
    static constexpr std::string_view MIXER_MUSIC = "MusicVolume";
    static constexpr std::string_view MIXER_SFX = "SfxVolume";

    // The engine's mixer unless the scene gives another.
    AudioMixer* mixer = nullptr;
    // Mixer groups of the two kinds of channel; "" plays outside both.
    std::string audioMixerForSound = "Sfx";
    std::string audioMixerForMusic = "Music";
    std::vector<Audio_Variables> Audios;

    AudioClipPtr BackGroundMenuIntro;
    AudioClipPtr BackGroundNormal1, BackGroundNormal2, BackGroundNormal3, BackGroundNormal4;
    AudioClipPtr BackGroundVictory, BackGroundDefeat;
    AudioClipPtr BackBtnSound, PlayBtnSound, ShopSelectSound, ShopEquipSound, ShopBuy_VideoSound,
        Settings_PauseSound, FreeRewardsSound, ShopPanalChangerSound;
    std::vector<AudioClipPtr> OnSpreeKillAudio;

    float SoundSliderValue = 1.0f;
    float MusicSliderValue = 1.0f;

    void Awake() override;
    void Start() override;

    void SetSoundClip(std::string_view Audio_OBJ_name, const AudioClipPtr& clip);
    void PlaySound(std::string_view Audio_OBJ_name);
    void StopSound(std::string_view Audio_OBJ_name);
    void StopSound_All();
    void PlaySound_Clip(std::string_view Audio_OBJ_name, const AudioClipPtr& clip, bool Check_If_Playing,
                        float Pitch);
    void IniVolumes();
    void SetSoundValue(float SoundValue);
    void SetMusicValue(float MusicValue);
    void OnClickSound(ClickType ClickTypeX);
    void SetBackGround(BackGroundType BackGroundTypeX);
    void PlaySoundZombieSpreeKill(int TotalKilled);

    // The channel of that name, or nullptr with the "not found" warning.
    Audio_Variables* FindChannel(std::string_view name);
    // 20 * log10(level): 0 dB at 1, -6.02 dB at 0.5; 0 gives minus infinity, which the mixer plays as
    // silence.
    static float LevelToDecibels(float level);
    // A stored or given level the sliders can show: 0..1, and 1 for a value that is not a number.
    static float SaneLevel(float level);

    void DumpState(nlohmann::json& out) const override;

private:
    AudioMixer* Mixer();
    void MakeSources();
};

}  // namespace ls
