#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// One look of a figure: the objects that together make it.
struct CharacterPresetInfo {
    std::vector<Ref<GameObject>> ItemsInPreset;
    void SetActive(bool Value) const;
};

// Switches a figure's look, hat and gun.
class CharacterPresetSelectionScript : public Component {
    LS_COMPONENT(CharacterPresetSelectionScript)
public:
    std::vector<CharacterPresetInfo> AllPresets;
    const CharacterPresetInfo* PresetInUse = nullptr;
    int PresetInUseIndex = -1;
    std::vector<Ref<GameObject>> AllHats;
    Ref<GameObject> HatInUse;
    int HatInUseIndex = -1;
    std::vector<Ref<GameObject>> AllGuns;
    Ref<GameObject> GunInUse;
    int GunInUseIndex = -1;

    void SetPreset(int Value);
    void SetHat(int Value);
    void SetGun(int Value);
    void SetRandomPreset();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
