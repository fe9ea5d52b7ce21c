/*
 * Keeps no values of its own: reads and writes go to the store that the current engine holds.
 */
#include "platform/settings/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace ls {

// In a store built on MemorySettingsStore, a key last set as a float also gives `absent` here.
int PlayerPrefs::GetInt(std::string_view key, int absent) {
    return Engine::Get().Settings().GetInt(key, absent);
}
float PlayerPrefs::GetFloat(std::string_view key, float absent) {
    return Engine::Get().Settings().GetFloat(key, absent);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Engine::Get().Settings().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Engine::Get().Settings().SetFloat(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Engine::Get().Settings().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Engine::Get().Settings().DeleteKey(key);
}
// Goes through the engine, not straight to the store's Commit().
void PlayerPrefs::Save() {
    Engine::Get().CommitSettings();
}
bool PlayerPrefs::CanSave() {
    return Engine::Get().Settings().CanSave();
}

}  // namespace ls
