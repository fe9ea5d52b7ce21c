#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class CharacterPresetSelectionScript;

// Dresses the menu's character model in the equipped skin, hat and gun.
class MainMenuPlayerItemSelector : public Component {
    LS_COMPONENT(MainMenuPlayerItemSelector)
public:
    int SelectedSkinIndex = 0;
    std::string nameOfCharacter = "Characters";
    std::vector<Ref<GameObject>> AllShopHats;
    int SelectedHatIndex = 0;
    std::string nameOfHat = "Hats";
    std::vector<Ref<GameObject>> AllShopGuns;
    int SelectedGunIndex = 0;
    std::string nameOfGun = "Guns";
    Ref<CharacterPresetSelectionScript> characterPresetSelectionScript;

    void Start() override;
    // Wears the stored skin, gun and hat.
    void DressAsStored();
    void SelectSkinById(int Index);
    void SelectGunById(int Index);
    void SelectHatById(int Index);
    int RetriveSelectedDataOf(const std::string& nameOf) const;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
