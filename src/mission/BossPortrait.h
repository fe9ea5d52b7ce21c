#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Text;

// The boss screen's picture: a likeness of this mission's boss, drawn from the boss's own figure in its
// preset's looks by a camera of its own into the picture the screen's image shows (the level's boss
// sprite), with the preset's name under it. The figure stands on a stage far below the map, out of the
// main camera's reach, and goes with the mission.
class BossPortrait : public Component {
    LS_COMPONENT(BossPortrait)
public:
    Ref<Text> BossNameText;

    // Builds the stage for the picture `sprite` of the boss in look `preset` and asks for it to be drawn.
    void Portray(const std::string& sprite, int preset);
    GameObject* Stage() const { return stage_.get(); }
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    Ref<GameObject> stage_;
    std::string sprite_;
    int preset_ = -1;
};

}  // namespace ls
