#include "mission/BossPortrait.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigureTemplates.h"
#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/video/Camera.h"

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

    GameObject* stage = GameObject::Create("BossPortraitStage");
    stage->transform().SetPosition({0, kStageDepth, 0});
    stage_ = stage;
    GameObject* figure = Engine::Get().Instantiate(BossPortraitPrefab(), &stage->transform());
    if (figure)
        if (auto* looks = figure->GetComponent<CharacterPresetSelectionScript>()) looks->SetPreset(preset);

    // Head and shoulders, a little from the side (the figure faces +Z), against a light backdrop that
    // the dark uniforms stand out from.
    const float s = boss.scale;
    GameObject* eye = GameObject::Create("PortraitCamera", &stage->transform());
    eye->transform().SetLocalPosition({0.5f * s, 1.8f * s, 1.5f * s});
    eye->transform().LookAt(stage->transform().position() + glm::vec3(0, 1.66f * s, 0));
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 30.0f;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 12.0f;  // nothing but the figure
    cam->backgroundColor = {0.74f, 0.66f, 0.52f, 1};
    cam->targetTexture = sprite;
    cam->Render();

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
