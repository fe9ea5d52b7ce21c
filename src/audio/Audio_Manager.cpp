/*
 * Plays the game's sounds through a table of named channels, each tied to one AudioSource. Awake
 * builds the sources, and Start loads the two stored levels or, on a first run, stores them.
 * Clicks, background music and streak lines follow one path: pick a clip, put it on a fixed
 * channel, play that channel. Those channels, "BtnClick", "BackGround" and "ZombieSpreeKill", have
 * to be in Audios, or the call ends in a warning and no sound.
 */
#include "audio/Audio_Manager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Echo.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/settings/PlayerPrefs.h"

namespace ls {

void Audio_Manager::Awake() {
    // A later copy returns before MakeSources, so it gets no sources of its own.
    if (!IsCurrent()) {
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
    MakeSources();
}

// Covers the table as it stands at Awake. A channel added afterwards has no source, and the play
// and stop calls skip it without a warning.
void Audio_Manager::MakeSources() {
    for (Audio_Variables& a : Audios) {
        auto* s = gameObject()->AddComponent<AudioSource>();
        s->clip = a.clip;
        s->volume = a.vloume;
        s->pitch = a.pitch;
        s->loop = a.loop;
        s->playOnAwake = a.awake;
        const std::string& group =
            a.AudioType == TypeOfAudio::Music ? audioMixerForMusic : audioMixerForSound;
        s->outputAudioMixerGroup = group;
        a.source = s;
        // The source was enabled before its clip was set, so play-at-start happens here.
        if (a.awake && a.clip) s->Play();
    }
}

void Audio_Manager::Start() {
    IniVolumes();
}

// Caches the engine's mixer once found. Without an AudioSystem it gives nullptr, and the next call
// looks again.
AudioMixer* Audio_Manager::Mixer() {
    if (mixer == nullptr) {
        if (AudioSystem* system = AudioSystem::Find()) mixer = &system->Mixer();
    }
    return mixer;
}

// With duplicate names the first entry wins. The pointer goes into Audios, so it is invalid once
// the vector reallocates.
Audio_Variables* Audio_Manager::FindChannel(std::string_view name) {
    for (Audio_Variables& a : Audios) {
        if (a.name == name) return &a;
    }
    Debug::LogWarning("Audio File Named (" + Echo::Text(name) + ") Not Found");
    return nullptr;
}

void Audio_Manager::SetSoundClip(std::string_view name, const AudioClipPtr& clip) {
    Audio_Variables* a = FindChannel(name);
    // A null clip leaves the channel as it was.
    if (a == nullptr || !clip) return;
    a->clip = clip;
    if (a->source) a->source->clip = clip;
}

void Audio_Manager::PlaySound(std::string_view name) {
    Audio_Variables* a = FindChannel(name);
    if (a != nullptr && a->source) a->source->Play();
}

void Audio_Manager::StopSound(std::string_view name) {
    Audio_Variables* a = FindChannel(name);
    if (a != nullptr && a->source) a->source->Stop();
}

void Audio_Manager::StopSound_All() {
    for (Audio_Variables& a : Audios) {
        if (a.source) a.source->Stop();
    }
}

// With Check_If_Playing set, a busy channel keeps its clip and pitch. Otherwise Pitch stays on the
// source, so a later PlaySound on this channel uses it too, not the table's pitch.
void Audio_Manager::PlaySound_Clip(std::string_view name, const AudioClipPtr& clip, bool Check_If_Playing,
                                   float Pitch) {
    Audio_Variables* a = FindChannel(name);
    if (a == nullptr || !a->source) return;
    AudioSource& s = *a->source;
    if (Check_If_Playing && s.isPlaying()) return;
    if (clip) {
        a->clip = clip;
        s.clip = clip;
    }
    s.pitch = Pitch;
    s.Play();
}

float Audio_Manager::LevelToDecibels(float level) {
    return 20.0f * std::log10(level);
}

float Audio_Manager::SaneLevel(float level) {
    // Tested first because std::clamp would hand NaN back. Otherwise -0.2 becomes 0 and 1.7
    // becomes 1.
    if (std::isnan(level)) return 1.0f;
    return std::clamp(level, 0.0f, 1.0f);
}

// A nonzero IniAudioPref means levels were stored before: they are read and go through the setters
// to the mixer, 0.25 arriving as about -12.04 dB. On the first run the current fields are only
// written to the settings.
void Audio_Manager::IniVolumes() {
    if (PlayerPrefs::GetInt(IniAudioPref, 0) != 0) {
        SetSoundValue(PlayerPrefs::GetFloat(SoundPref, SoundSliderValue));
        SetMusicValue(PlayerPrefs::GetFloat(MusicPref, MusicSliderValue));
        return;
    }
    PlayerPrefs::SetInt(IniAudioPref, 1);
    PlayerPrefs::SetFloat(SoundPref, SoundSliderValue);
    PlayerPrefs::SetFloat(MusicPref, MusicSliderValue);
}

// The level is clamped before use, so field, mixer and settings agree. Without a mixer it is still
// kept and stored.
void Audio_Manager::SetSoundValue(float SoundValue) {
    SoundSliderValue = SaneLevel(SoundValue);
    if (AudioMixer* m = Mixer()) m->SetFloat(MIXER_SFX, LevelToDecibels(SoundSliderValue));
    PlayerPrefs::SetFloat(SoundPref, SoundSliderValue);
}

void Audio_Manager::SetMusicValue(float MusicValue) {
    MusicSliderValue = SaneLevel(MusicValue);
    if (AudioMixer* m = Mixer()) m->SetFloat(MIXER_MUSIC, LevelToDecibels(MusicSliderValue));
    PlayerPrefs::SetFloat(MusicPref, MusicSliderValue);
}

void Audio_Manager::OnClickSound(ClickType ClickTypeX) {
    StopSound("BtnClick");
    AudioClipPtr clip;
    switch (ClickTypeX) {
        case ClickType::BackBtn:
            clip = BackBtnSound;
            break;
        case ClickType::PlayBtn:
            clip = PlayBtnSound;
            break;
        case ClickType::ShopSelect:
            clip = ShopSelectSound;
            break;
        case ClickType::ShopEquip:
            clip = ShopEquipSound;
            break;
        case ClickType::ShopBuy_Video:
            clip = ShopBuy_VideoSound;
            break;
        case ClickType::Settings_Pause:
            clip = Settings_PauseSound;
            break;
        case ClickType::FreeRewards:
            clip = FreeRewardsSound;
            break;
        case ClickType::ShopPanalChanger:
            clip = ShopPanalChangerSound;
            break;
    }
    // A kind with no clip assigned leaves the previous clip on the channel, and that one plays.
    if (clip) SetSoundClip("BtnClick", clip);
    PlaySound("BtnClick");
}

void Audio_Manager::SetBackGround(BackGroundType BackGroundTypeX) {
    StopSound("BackGround");
    AudioClipPtr clip;
    switch (BackGroundTypeX) {
        case BackGroundType::MenuIntro:
            clip = BackGroundMenuIntro;
            break;
        case BackGroundType::Gameplay: {
            const AudioClipPtr tracks[] = {BackGroundNormal1, BackGroundNormal2, BackGroundNormal3,
                                           BackGroundNormal4};
            clip = tracks[Random::Range(0, 4)];
            break;
        }
        case BackGroundType::Victory:
            clip = BackGroundVictory;
            break;
        case BackGroundType::Defeat:
            clip = BackGroundDefeat;
            break;
    }
    if (clip) SetSoundClip("BackGround", clip);
    PlaySound("BackGround");
}

// Set totals have their own line: 2, 4, 6, 8, 10, 14, 18 and 25 kills pick entries 0 to 7. Past
// 30, multiples of 5 pick a random one, so 35 speaks while 30 and 36 stay silent.
void Audio_Manager::PlaySoundZombieSpreeKill(int TotalKilled) {
    int entry = -1;
    switch (TotalKilled) {
        case 2:
            entry = 0;
            break;
        case 4:
            entry = 1;
            break;
        case 6:
            entry = 2;
            break;
        case 8:
            entry = 3;
            break;
        case 10:
            entry = 4;
            break;
        case 14:
            entry = 5;
            break;
        case 18:
            entry = 6;
            break;
        case 25:
            entry = 7;
            break;
        default:
            if (TotalKilled > 30 && TotalKilled % 5 == 0 && !OnSpreeKillAudio.empty())
                entry = Random::Range(0, static_cast<int>(OnSpreeKillAudio.size()));
            break;
    }
    // The list may be shorter than the fixed picks: with three lines, 8 kills give entry 3 and
    // nothing plays.
    if (entry < 0 || entry >= static_cast<int>(OnSpreeKillAudio.size())) return;
    PlaySound_Clip("ZombieSpreeKill", OnSpreeKillAudio[static_cast<std::size_t>(entry)], false, 1.0f);
}

void Audio_Manager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SoundSliderValue"] = SoundSliderValue;
    out["MusicSliderValue"] = MusicSliderValue;
    nlohmann::json channels = nlohmann::json::array();
    // An unset clip is written as "" and a channel without a source as not playing, so the entries
    // share the same keys.
    for (const Audio_Variables& a : Audios) {
        channels.push_back({{"name", a.name},
                            {"clip", a.clip ? a.clip->name : std::string()},
                            {"isPlaying", a.source ? a.source->isPlaying() : false}});
    }
    out["Audios"] = std::move(channels);
}

}  // namespace ls
