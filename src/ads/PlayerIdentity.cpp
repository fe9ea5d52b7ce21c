/*
 * Gives the player a lasting random id. Get returns the stored id if IsValid accepts it; otherwise
 * it makes 32 hex digits and stores them through a temporary file, returning the new id even if
 * storing fails.
 */
#include "ads/PlayerIdentity.h"

#include <fstream>
#include <random>

namespace ls {

bool PlayerIdentity::IsValid(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string PlayerIdentity::Get(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / "player_id";
    {
        std::ifstream in(file);
        std::string id;
        // A stored line of 31 digits, or one with capital A to F, counts as no id and gets
        // replaced.
        if (in && std::getline(in, id) && IsValid(id)) return id;
    }
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(rd)];
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    const auto temp = dataFolder / "player_id.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id << "\n";
        if (!out) return id;
    }
    // Written whole or not at all.
    std::filesystem::rename(temp, file, ec);
    return id;
}

}  // namespace ls
