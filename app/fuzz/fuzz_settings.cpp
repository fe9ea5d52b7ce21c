// The settings store opened from whatever bytes lie in settings.db: a file that cannot be read is moved
// aside and the game starts with defaults; one that can be read keeps its values. Either way what the
// game sets and commits must be there when the file is opened again.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "platform/settings/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        ls::fuzz::QuietLog();
        std::filesystem::path d = ls::fuzz::ScratchDir() / "settings";
        std::filesystem::create_directories(d);
        return d;
    }();
    ls::fuzz::ClearDir(dir);
    const std::filesystem::path file = dir / "settings.db";
    ls::fuzz::WriteFile(file, data, size);

    bool saved = false;
    {
        std::unique_ptr<ls::SettingsStore> store = ls::SettingsStore::Open(file);
        if (!store) ls::fuzz::Violated("Open returned no store");
        // Whatever the file held, reads answer without failing.
        for (const char* key : {"Gold", "LevelNumber", "AimSensitivity", "", "prefs"}) {
            store->GetInt(key, 0);
            store->GetFloat(key, 0.0f);
            store->HasKey(key);
        }
        store->SetInt("FuzzInt", 12345);
        store->SetFloat("FuzzFloat", 0.5f);
        store->DeleteKey("Gold");
        if (store->GetInt("FuzzInt", 0) != 12345) ls::fuzz::Violated("a value set is not read back");
        store->Commit();
        saved = store->CanSave() && !store->HasPendingChanges();
    }
    if (saved) {
        std::unique_ptr<ls::SettingsStore> again = ls::SettingsStore::Open(file);
        if (again->GetInt("FuzzInt", 0) != 12345 || again->GetFloat("FuzzFloat", 0.0f) != 0.5f)
            ls::fuzz::Violated("a committed value was lost");
        if (again->HasKey("Gold")) ls::fuzz::Violated("a committed delete was lost");
    }
    return 0;
}
