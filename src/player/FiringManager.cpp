#include "player/FiringManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "player/WeaponsScript.h"

namespace ls {

void FiringManager::Awake() {
    instance.TryRegister(this);
}

void FiringManager::OnDestroy() {
    if (instance.get() == this) instance.Clear();
}

void FiringManager::Start() {
    for (auto& w : AllWeapons)
        if (WeaponsScript* weapon = w.get()) weapon->firingManager = this;
}

void FiringManager::SelectWeapon(int SelectWeaponX) {
    // A negative index is as invalid as one past the end.
    if (SelectWeaponX < 0 || SelectWeaponX >= static_cast<int>(AllWeapons.size())) {
        Debug::Log("This firing weapon value is invalid, using default firing weapon value (0)");
        SelectWeaponX = 0;
    }
    SelectedWeaponIndex = SelectWeaponX;
    SelectedWeapon =
        AllWeapons.empty() ? Ref<WeaponsScript>() : AllWeapons[static_cast<size_t>(SelectWeaponX)];
    if (!SelectedWeapon) Debug::LogError("<color=red>No weapon to select; the player cannot fire</color>");
}

void FiringManager::Fire() {
    WeaponsScript* weapon = SelectedWeapon.get();
    if (!weapon) {
        Debug::LogError("<color=red>Fire without a selected weapon</color>");
        return;
    }
    Debug::Log("Fire: " + weapon->gameObject()->name);
}

void FiringManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SelectedWeaponIndex"] = SelectedWeaponIndex;
    out["SelectedWeapon"] = SelectedWeapon ? SelectedWeapon->gameObject()->name : "";
    out["AllWeapons"] = AllWeapons.size();
}

}  // namespace ls
