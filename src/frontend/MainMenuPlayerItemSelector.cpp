/*
 * Dresses the menu's figure in the stored skin, gun and hat. DressAsStored reads the three stored
 * indices and passes each to its Select method, which records the index, shows the matching menu
 * object for guns and hats, and tells the preset script. It can be called again whenever the
 * stored choice may have changed.
 */
#include "frontend/MainMenuPlayerItemSelector.h"

#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "platform/core/Debug.h"
#include "progress/GameDataHandler.h"

namespace ls {

namespace {
// Shows entry `index` of `items` alone. A stored index the list does not have (an edited settings file)
// shows the first entry rather than nothing; the stored value is left as it is.
void ShowOnly(const std::vector<Ref<GameObject>>& items, int index, const char* what) {
    // All entries are hidden first, so the one shown before does not stay beside the new one.
    for (const Ref<GameObject>& g : items)
        if (GameObject* o = g.get()) o->SetActive(false);
    if (items.empty()) return;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        Debug::Log(std::string("The menu has no ") + what + " " + std::to_string(index) +
                   ", showing the first");
        // With three entries, a stored 7 or -1 shows entry 0.
        index = 0;
    }
    if (GameObject* o = items[static_cast<size_t>(index)].get()) o->SetActive(true);
}
}  // namespace

void MainMenuPlayerItemSelector::Start() {
    DressAsStored();
}

void MainMenuPlayerItemSelector::DressAsStored() {
    SelectSkinById(RetriveSelectedDataOf(nameOfCharacter));
    SelectGunById(RetriveSelectedDataOf(nameOfGun));
    SelectHatById(RetriveSelectedDataOf(nameOfHat));
}

void MainMenuPlayerItemSelector::SelectSkinById(int Index) {
    SelectedSkinIndex = Index;
    // Skins have no object list here; the preset script alone changes the look.
    if (auto* p = characterPresetSelectionScript.get()) p->SetPreset(Index);
}

void MainMenuPlayerItemSelector::SelectGunById(int Index) {
    // The index is recorded and passed on as given, even when ShowOnly falls back to the first
    // entry, so the state dump shows the stored value.
    SelectedGunIndex = Index;
    ShowOnly(AllShopGuns, Index, "gun");
    if (auto* p = characterPresetSelectionScript.get()) p->SetGun(Index);
}

void MainMenuPlayerItemSelector::SelectHatById(int Index) {
    SelectedHatIndex = Index;
    ShowOnly(AllShopHats, Index, "hat");
    if (auto* p = characterPresetSelectionScript.get()) p->SetHat(Index);
}

int MainMenuPlayerItemSelector::RetriveSelectedDataOf(const std::string& nameOf) const {
    // Without a data handler the choice is 0, the first entry of the gun and hat lists.
    return GameDataHandler::instance ? GameDataHandler::instance->GetSelectedItemDataOf(nameOf) : 0;
}

void MainMenuPlayerItemSelector::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SelectedSkinIndex"] = SelectedSkinIndex;
    out["SelectedHatIndex"] = SelectedHatIndex;
    out["SelectedGunIndex"] = SelectedGunIndex;
}

}  // namespace ls
