#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/settings/SettingsStore.h"

namespace ls {

// Settings held in memory only. Also the cache in front of every file-backed store: reads never leave
// memory, and the keys changed since the last commit are remembered until a backend has written them.
class MemorySettingsStore : public SettingsStore {
public:
    struct Value {
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0.0f;
    };
    using ValueMap = std::map<std::string, Value, std::less<>>;
    using KeySet = std::set<std::string, std::less<>>;

    MemorySettingsStore() = default;
    // `standsInForFile`: the settings file could not be used, so nothing set in this run is saved.
    explicit MemorySettingsStore(bool standsInForFile) : standsInForFile_(standsInForFile) {}

    int GetInt(std::string_view key, int absent) const override;
    float GetFloat(std::string_view key, float absent) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

    bool HasPendingChanges() const override { return !pending_.empty(); }
    // Nothing to write to; the changes are simply no longer pending.
    void Commit() override { pending_.clear(); }
    const std::filesystem::path& File() const override;
    bool CanSave() const override { return !standsInForFile_; }
    // Every value held, for a recording's start state.
    const ValueMap& AllValues() const { return values_; }

protected:
    const ValueMap& Values() const { return values_; }
    // Keys set or deleted since the last commit; a pending key missing from Values() was deleted.
    const KeySet& Pending() const { return pending_; }
    void ClearPending() { pending_.clear(); }
    // Loading from a backend: the value is taken as already stored, so it is not pending.
    void PutLoaded(std::string key, const Value& value);
    void ClearValues() { values_.clear(); }
    // Every key counts as changed; used when the backend lost what it had stored.
    void MarkAllPending();

private:
    void Put(std::string_view key, const Value& value);
    void MarkPending(std::string_view key);

    ValueMap values_;
    KeySet pending_;
    bool standsInForFile_ = false;
};

}  // namespace ls
