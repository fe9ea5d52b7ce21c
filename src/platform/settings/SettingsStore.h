#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ls {

// Int and float values by text key, kept in memory and written to SQLite.
// Values set between two Commit() calls reach the file in one transaction.
class SettingsStore {
public:
    enum class Type { Int, Float };

    virtual ~SettingsStore() = default;

    // Opens (or creates) the store at `file`. A file that cannot be read is moved aside, a red log line
    // says so, and the store starts empty. A file that can be read but not written is read, and what the
    // game sets is kept until a write succeeds. Never throws.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    // A store with no file behind it, for tests and tools.
    static std::unique_ptr<SettingsStore> OpenInMemory();

    virtual int GetInt(std::string_view key, int absent) const = 0;
    virtual float GetFloat(std::string_view key, float absent) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // True when values were set since the last commit.
    virtual bool HasPendingChanges() const = 0;
    // Writes every pending change in one transaction; does no I/O when nothing is pending.
    virtual void Commit() = 0;
    virtual const std::filesystem::path& File() const = 0;
    // False while what the game sets cannot reach the file (read-only, full disk, held by another
    // program, or no usable file at all). The values stay readable and the writes are retried.
    virtual bool CanSave() const { return true; }
};

}  // namespace ls
