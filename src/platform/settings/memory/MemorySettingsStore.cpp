/*
 * Keeps the values in one map and the names of changed keys in a set beside it. Setters go through
 * Put, which marks a key only when its value really changes, while PutLoaded fills the map without
 * marking. A derived store writes out the marked keys and then clears the set.
 */
#include "platform/settings/memory/MemorySettingsStore.h"

#include <cstring>

namespace ls {

namespace {
// The type counts too: replacing int 1 with float 1.0 is a change and has to be written.
bool SameValue(const MemorySettingsStore::Value& a, const MemorySettingsStore::Value& b) {
    if (a.type != b.type) return false;
    if (a.type == SettingsStore::Type::Int) return a.intValue == b.intValue;
    // Bitwise, so that -0 and 0 stay distinct and a NaN equals itself.
    return std::memcmp(&a.floatValue, &b.floatValue, sizeof(float)) == 0;
}
}  // namespace

int MemorySettingsStore::GetInt(std::string_view key, int absent) const {
    auto it = values_.find(key);
    // A key held as the other type reads as absent; nothing is converted.
    if (it == values_.end() || it->second.type != Type::Int) return absent;
    return it->second.intValue;
}

float MemorySettingsStore::GetFloat(std::string_view key, float absent) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Type::Float) return absent;
    return it->second.floatValue;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    Value v;
    v.type = Type::Int;
    v.intValue = value;
    Put(key, v);
}

void MemorySettingsStore::SetFloat(std::string_view key, float value) {
    Value v;
    v.type = Type::Float;
    v.floatValue = value;
    Put(key, v);
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an unknown key leaves nothing to write.
    if (it == values_.end()) return;
    values_.erase(it);
    MarkPending(key);
}

const std::filesystem::path& MemorySettingsStore::File() const {
    // Static because a reference to it is returned.
    static const std::filesystem::path none;
    return none;
}

void MemorySettingsStore::PutLoaded(std::string key, const Value& value) {
    values_.insert_or_assign(std::move(key), value);
}

void MemorySettingsStore::MarkAllPending() {
    // Keys already pending stay, including deleted ones that values_ no longer holds.
    for (const auto& [key, value] : values_) pending_.insert(key);
}

void MemorySettingsStore::Put(std::string_view key, const Value& value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // A value that is not pending equals the stored one, so writing the same value again would be
        // I/O for nothing; games tend to set the same setting every frame.
        if (SameValue(it->second, value)) return;
        it->second = value;
    }
    MarkPending(key);
}

void MemorySettingsStore::MarkPending(std::string_view key) {
    // Looks up by view first, so a key already pending costs no new string.
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
}

}  // namespace ls
