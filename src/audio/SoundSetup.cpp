#include "audio/SoundSetup.h"

#include <string>

#include "audio/Audio_Manager.h"
#include "audio/ClipLibrary.h"
#include "audio/VibrationManager.h"
#include "platform/core/BuildScope.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ls {

namespace {

// Music sits well under the effects: a shot or a blast must cut through it, and a long track at the
// level of a shot tires the ear. Clicks and streak lines sit between.
constexpr float kMusicLevel = 0.55f;
constexpr float kClickLevel = 0.7f;
constexpr float kStreakLevel = 0.8f;

AudioClipPtr Clip(std::string_view name) {
    return ClipLibrary::Shared().Get(name);
}

Audio_Variables Channel(std::string name, AudioClipPtr clip, float level, bool loop, TypeOfAudio type) {
    Audio_Variables a;
    a.name = std::move(name);
    a.clip = std::move(clip);
    a.vloume = level;
    a.loop = loop;
    a.AudioType = type;
    return a;
}

}  // namespace

GameObject* SoundSetup::BuildAudioManager() {
    // The manager wakes with its table in place, also when it is made outside a scene build.
    BuildScope build(Engine::Get());
    GameObject* go = GameObject::Create("Audio_Manager");
    auto* m = go->AddComponent<Audio_Manager>();
    m->Audios = {
        Channel("BackGround", nullptr, kMusicLevel, true, TypeOfAudio::Music),
        Channel("BtnClick", Clip("Click"), kClickLevel, false, TypeOfAudio::Sound),
        Channel("ZombieSpreeKill", nullptr, kStreakLevel, false, TypeOfAudio::Sound),
    };
    m->BackGroundMenuIntro = Clip("MusicMenu");
    m->BackGroundNormal1 = Clip("MusicGameplay1");
    m->BackGroundNormal2 = Clip("MusicGameplay2");
    m->BackGroundNormal3 = Clip("MusicGameplay3");
    m->BackGroundNormal4 = Clip("MusicGameplay4");
    m->BackGroundVictory = Clip("MusicVictory");
    m->BackGroundDefeat = Clip("MusicDefeat");
    m->BackBtnSound = Clip("ClickBack");
    m->PlayBtnSound = Clip("ClickConfirm");
    m->ShopSelectSound = Clip("Click");
    m->ShopEquipSound = Clip("ClickConfirm");
    m->ShopBuy_VideoSound = Clip("ClickCoin");
    m->Settings_PauseSound = Clip("Click");
    m->FreeRewardsSound = Clip("ClickCoin");
    m->ShopPanalChangerSound = Clip("Click");
    for (int i = 1; i <= 8; ++i) m->OnSpreeKillAudio.push_back(Clip("Streak" + std::to_string(i)));
    return go;
}

GameObject* SoundSetup::BuildVibrationManager() {
    GameObject* go = GameObject::Create("VibrationManager");
    go->AddComponent<VibrationManager>();
    return go;
}

}  // namespace ls
