#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ls {

class Engine;

// The scene dump: frame, clocks, loaded scenes and every live object with its components' public state.
// The runner's --dump and the scenario's `dump` step both write it through Write.
class SceneDump {
public:
    static nlohmann::json Of(const Engine& engine);
    // Writes the dump of `engine` to `file`; false with the reason in `error` when it cannot be written.
    static bool Write(const Engine& engine, const std::filesystem::path& file, std::string& error);
};

}  // namespace ls
