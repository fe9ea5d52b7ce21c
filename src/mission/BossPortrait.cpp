#include "mission/BossPortrait.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigureTemplates.h"
#include "mission/PictureStage.h"
#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace ls {

namespace {
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
}  // namespace

void BossPortrait::Portray(const std::string& sprite, int preset) {
    if (GameObject* old = stage_.get()) Destroy(old);
    sprite_ = sprite;
    preset_ = preset;
    const FigureKindLook& boss = LoadedContent().figures.boss;
    const bool known = preset >= 0 && static_cast<size_t>(preset) < boss.presets.size();

    GameObject* stage = PictureStage::Create("BossPortraitStage", 0.0f);
    stage_ = stage;
    GameObject* figure = Engine::Get().Instantiate(BossPortraitPrefab(), &stage->transform());
    if (figure)
        if (auto* looks = figure->GetComponent<CharacterPresetSelectionScript>()) looks->SetPreset(preset);

    // Head and shoulders, a little from the side (the figure faces +Z), against a light backdrop that
    // the dark uniforms stand out from. One slot, as each mission's boss has a picture of its own name.
    const float s = boss.scale;
    PictureStage::Shoot(stage, {{0.5f * s, 1.8f * s, 1.5f * s}, {0, 1.66f * s, 0}}, sprite, "BossShowImage");

    if (Text* name = BossNameText.get())
        name->text = known ? Upper(boss.presets[static_cast<size_t>(preset)].name) : std::string();
}

void BossPortrait::OnDestroy() {
    if (GameObject* stage = stage_.get()) Destroy(stage);
}

void BossPortrait::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["sprite"] = sprite_;
    out["preset"] = preset_;
    out["stage"] = stage_ ? stage_->name : std::string();
}

}  // namespace ls
