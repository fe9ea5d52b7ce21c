#pragma once
#include <filesystem>
#include <string>

namespace ls {

// The anonymous player id of the remote-configuration sign-in: 32 random hex digits, made once and kept
// in the data folder's "player_id" file.
class PlayerIdentity {
public:
    // Reads the id, or makes and stores a new one when the file is missing or not a valid id. Never throws;
    // when the folder cannot be written the id lives for this run only.
    static std::string Get(const std::filesystem::path& dataFolder);
    static bool IsValid(const std::string& id);
};

}  // namespace ls
