/*
 * Builds a JSON document from nlohmann's parse events while tracking where in the document the
 * parser stands. Values go through Add, which places them in the innermost open container; start
 * events push a container on `open_` and end events pop it. When parsing fails, that same stack
 * gives the path of the faulty place, which is stored in `failure_` with the parser's message.
 */
#include "mission/content/JsonDocumentBuilder.h"

#include <utility>

#include "platform/core/Echo.h"

namespace ls {

std::string JsonDocumentBuilder::FieldPath(const std::string& parent, const std::string& key) {
    const std::string shown = Echo::Text(key);
    return parent.empty() ? shown : parent + "." + shown;
}

std::string JsonDocumentBuilder::IndexPath(const std::string& parent, size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

// Puts the value where the parser stands and returns its address there. Growing an array may move
// its elements, but an array is added to only when it is innermost, so no entry of `open_` points
// into it at that moment.
nlohmann::json* JsonDocumentBuilder::Add(nlohmann::json value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return &root_;
    }
    nlohmann::json& parent = *open_.back().value;
    if (parent.is_array()) {
        parent.push_back(std::move(value));
        return &parent.back();
    }
    // A repeated field replaces the earlier one, as nlohmann's own parser does.
    nlohmann::json& slot = parent[open_.back().key];
    slot = std::move(value);
    return &slot;
}

// Walks the stack from the root outwards. For {"a":[{"b":1},{"c": with a bad value next, the stack
// is object "a", array of 2, object "c", and the path is a[1].c.
std::string JsonDocumentBuilder::PathHere() const {
    std::string path;
    for (size_t i = 0; i < open_.size(); ++i) {
        const nlohmann::json& j = *open_[i].value;
        if (j.is_object()) {
            path = FieldPath(path, open_[i].key);
        } else {
            // An inner array or object is already the last element; a failing value is not added yet.
            const size_t at = i + 1 < open_.size() ? j.size() - 1 : j.size();
            path = IndexPath(path, at);
        }
    }
    return path;
}

bool JsonDocumentBuilder::null() {
    Add(nullptr);
    return true;
}

bool JsonDocumentBuilder::boolean(bool val) {
    Add(val);
    return true;
}

bool JsonDocumentBuilder::number_integer(number_integer_t val) {
    Add(val);
    return true;
}

bool JsonDocumentBuilder::number_unsigned(number_unsigned_t val) {
    Add(val);
    return true;
}

bool JsonDocumentBuilder::number_float(number_float_t val, const string_t&) {
    Add(val);
    return true;
}

// The parser passes its own buffer by reference, so the text can be moved out and not copied.
bool JsonDocumentBuilder::string(string_t& val) {
    Add(std::move(val));
    return true;
}

bool JsonDocumentBuilder::binary(binary_t& val) {
    Add(nlohmann::json::binary(std::move(val)));
    return true;
}

bool JsonDocumentBuilder::start_object(std::size_t) {
    // Add runs before the push, so the new object lands in its parent; its own key stays empty
    // until key() is called.
    open_.push_back({Add(nlohmann::json::object()), {}});
    return true;
}

bool JsonDocumentBuilder::key(string_t& val) {
    // Kept until the next key of the same object, so that a value nested deeper can still be
    // traced through it.
    open_.back().key = val;
    return true;
}

bool JsonDocumentBuilder::end_object() {
    // Only the pointer is dropped; the finished object stays in its parent or in `root_`.
    open_.pop_back();
    return true;
}

bool JsonDocumentBuilder::start_array(std::size_t) {
    open_.push_back({Add(nlohmann::json::array()), {}});
    return true;
}

bool JsonDocumentBuilder::end_array() {
    open_.pop_back();
    return true;
}

bool JsonDocumentBuilder::parse_error(std::size_t position, const std::string& last_token,
                                      const nlohmann::detail::exception& ex) {
    // The path is taken now, while the containers around the fault are still open. Returning false
    // tells the parser to stop.
    failure_ = {ex.id, position, last_token, ex.what(), PathHere()};
    return false;
}

}  // namespace ls
