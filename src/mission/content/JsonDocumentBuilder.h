#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ls {

// Builds the document of a content file while knowing where in it the parser stands, so that a value
// the parser refuses (a number too large for a double, 1e999) is reported with its field path.
class JsonDocumentBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    struct Failure {
        int id = 0;  // nlohmann's error id: 1xx syntax, 406 number overflow
        size_t byte = 0;
        std::string token;    // the text the parser last read
        std::string message;  // nlohmann's own words
        std::string path;     // of the value being read, "layouts[2].pos[0]"
    };

    explicit JsonDocumentBuilder(nlohmann::json& root) : root_(root) {}

    const Failure& failure() const { return failure_; }

    bool null() override;
    bool boolean(bool val) override;
    bool number_integer(number_integer_t val) override;
    bool number_unsigned(number_unsigned_t val) override;
    bool number_float(number_float_t val, const string_t& s) override;
    bool string(string_t& val) override;
    bool binary(binary_t& val) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& val) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) override;

    // Paths as content messages write them: "a.list[1].b", field names cut and escaped.
    static std::string FieldPath(const std::string& parent, const std::string& key);
    static std::string IndexPath(const std::string& parent, size_t index);

private:
    struct Open {
        nlohmann::json* value;
        std::string key;  // objects: the field being read
    };
    nlohmann::json* Add(nlohmann::json value);
    std::string PathHere() const;

    nlohmann::json& root_;
    std::vector<Open> open_;
    Failure failure_;
};

}  // namespace ls
