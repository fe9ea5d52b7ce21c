/*
 * Keeps one preset, one hat and one gun shown at a time out of three lists. Each setter turns its
 * request into a valid index, hides the whole list, then shows the chosen entry, so index and
 * reference change together. The lists have to be filled before a setter runs; an empty one leaves
 * index -1 and nothing in use.
 */
#include "actors/CharacterPresetSelectionScript.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"

namespace ls {

namespace {

// The index to use: Value when it is inside the list, else 0 with the message. -1 for an empty list.
int ValidIndex(int Value, size_t count, const char* message, const char* what, const GameObject* owner) {
    if (Value >= 0 && static_cast<size_t>(Value) < count) return Value;
    Debug::Log(message);
    // An empty list logs twice: the message above, then this warning.
    if (count == 0) {
        Debug::LogWarning(std::string(owner->name) + " has no " + what + " to show");
        return -1;
    }
    return 0;
}

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

void CharacterPresetInfo::SetActive(bool Value) const {
    for (const Ref<GameObject>& item : ItemsInPreset) Show(item, Value);
}

void CharacterPresetSelectionScript::SetPreset(int Value) {
    PresetInUseIndex =
        ValidIndex(Value, AllPresets.size(), "This preset value is invalid, using default preset value (0)",
                   "presets", gameObject());
    // Hiding everything first matters when two presets share an object: it goes off here and comes
    // back on with the chosen preset.
    for (const CharacterPresetInfo& p : AllPresets) p.SetActive(false);
    if (PresetInUseIndex < 0) {
        PresetInUse = nullptr;
        return;
    }
    // The pointer aims into AllPresets, so it holds only until that list grows or is replaced.
    PresetInUse = &AllPresets[static_cast<size_t>(PresetInUseIndex)];
    PresetInUse->SetActive(true);
}

void CharacterPresetSelectionScript::SetHat(int Value) {
    HatInUseIndex =
        ValidIndex(Value, AllHats.size(), "This hat value is invalid, using default hat value (0)", "hats",
                   gameObject());
    for (const Ref<GameObject>& h : AllHats) Show(h, false);
    // The empty Ref makes the Show below do nothing.
    HatInUse = HatInUseIndex < 0 ? Ref<GameObject>() : AllHats[static_cast<size_t>(HatInUseIndex)];
    Show(HatInUse, true);
}

void CharacterPresetSelectionScript::SetGun(int Value) {
    GunInUseIndex =
        ValidIndex(Value, AllGuns.size(), "This gun value is invalid, using default gun value (0)", "guns",
                   gameObject());
    for (const Ref<GameObject>& g : AllGuns) Show(g, false);
    GunInUse = GunInUseIndex < 0 ? Ref<GameObject>() : AllGuns[static_cast<size_t>(GunInUseIndex)];
    Show(GunInUse, true);
}

void CharacterPresetSelectionScript::SetRandomPreset() {
    // With no presets, whatever number is drawn becomes -1 in ValidIndex.
    SetPreset(Random::Range(0, static_cast<int>(AllPresets.size())));
}

void CharacterPresetSelectionScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["PresetInUseIndex"] = PresetInUseIndex;
    out["HatInUseIndex"] = HatInUseIndex;
    out["GunInUseIndex"] = GunInUseIndex;
    out["presets"] = AllPresets.size();
    out["hats"] = AllHats.size();
    out["guns"] = AllGuns.size();
}

}  // namespace ls
