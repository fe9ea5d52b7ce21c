#pragma once
#include <filesystem>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mission/content/ContentError.h"
#include "platform/core/Color.h"

namespace ls {

// A read position inside a content file: a JSON value and the path that leads to it
// ("layouts[2].enemies[0]"). Every failure throws ContentError naming the file, the path and the fault.
// Objects are strict: Done() rejects fields that nobody asked for, so a misspelt field is an error.
class JsonReader {
public:
    // Reads and parses `file`; `displayName` is how messages name it. Numbers are checked as they are
    // read: a float must fit a float, an integer an int.
    static JsonReader Open(const std::filesystem::path& file, const std::string& displayName);
    static JsonReader FromText(const std::string& text, const std::string& displayName);

    const std::string& path() const { return path_; }
    const std::string& file() const { return doc_->name; }
    [[noreturn]] void Fail(const std::string& what) const;

    // --- objects
    bool Has(const std::string& key) const;                  // present and not null
    JsonReader Get(const std::string& key);                  // required
    std::optional<JsonReader> Find(const std::string& key);  // absent or null: nullopt
    std::vector<std::pair<std::string, JsonReader>> Members();
    void Done() const;  // every field was read

    // --- arrays
    size_t Size() const;
    JsonReader At(size_t i) const;
    std::vector<JsonReader> Items() const;
    std::vector<JsonReader> NonEmptyItems() const;  // fails on an empty array

    // --- values
    bool IsArray() const { return j_->is_array(); }
    bool IsObject() const { return j_->is_object(); }
    bool IsNumber() const { return j_->is_number(); }
    bool IsString() const { return j_->is_string(); }
    float Float() const;
    float FloatIn(float lo, float hi) const;
    int Int() const;
    int IntIn(int lo, int hi) const;
    bool Bool() const;
    std::string String() const;  // may be empty
    std::string NonEmptyString() const;
    glm::vec3 Vec3() const;  // [x, y, z]
    Color Colour() const;    // "#rrggbb" or "#rrggbbaa"
    // The index of the string in `names`; fails listing them.
    int OneOf(std::initializer_list<const char*> names) const;

    // Shorthands for optional fields.
    float FloatOr(const std::string& key, float fallback);
    int IntOr(const std::string& key, int fallback);
    bool BoolOr(const std::string& key, bool fallback);

private:
    struct Doc {
        std::string name;
        nlohmann::json root;
    };
    JsonReader(std::shared_ptr<const Doc> doc, const nlohmann::json* j, std::string path)
        : doc_(std::move(doc)), j_(j), path_(std::move(path)) {}
    void Expect(bool ok, const char* kind) const;
    std::string Child(const std::string& key) const;

    std::shared_ptr<const Doc> doc_;
    const nlohmann::json* j_;
    std::string path_;
    std::vector<std::string> read_;
};

}  // namespace ls
