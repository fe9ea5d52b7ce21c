/*
 * Picks the store: SQLite where it can be opened, otherwise memory.
 */
#include "platform/settings/SettingsStore.h"

#include <exception>

#include "platform/core/Debug.h"
#include "platform/settings/memory/MemorySettingsStore.h"
#include "platform/settings/sqlite/SqliteSettingsStore.h"

namespace ls {

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
    // Losing the settings for one run beats not starting at all.
    try {
        return SqliteSettingsStore::Open(file);
    } catch (const std::exception& e) {
        // The SQLite store answers a damaged or unwritable file by returning a store; only an
        // exception lands here.
        Debug::LogError("<color=red>Settings file " + file.string() + " could not be opened (" + e.what() +
                        "); settings are kept in memory only and will not be saved</color>");
    }
    // `true` makes CanSave() return false, unlike the store from OpenInMemory().
    return std::make_unique<MemorySettingsStore>(true);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace ls
