#pragma once
#include <string_view>

namespace ls {

// The stored settings as the game reads and writes them, on the engine's store.
// What a frame sets is committed at the end of that frame.
struct PlayerPrefs {
    static int GetInt(std::string_view key, int absent = 0);
    static float GetFloat(std::string_view key, float absent = 0.0f);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void Save();
    // False while what the game sets cannot be written to the settings file (it is retried).
    static bool CanSave();
};

}  // namespace ls
