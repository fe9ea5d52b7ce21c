/*
 * Reduces files to a short digest by feeding them through one running hash. Folder collects the
 * paths and sorts them, since directory iteration has no set order, then adds path and content
 * file by file; File hashes a single file's content.
 */
#include "platform/replay/ContentDigest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace ls {

namespace {
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    }
    void AddSize(uint64_t n) {
        char b[8];
        // Lowest byte first whatever the machine's byte order: 258 becomes 2, 1, then six zeros.
        for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xff);
        Add(b, 8);
    }
    bool AddFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        char buf[1 << 16];
        uint64_t total = 0;
        // The last read comes up short and fails, yet its bytes count: 70000 bytes arrive as 65536
        // and 4464, and the next read gets 0 and ends the loop.
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            Add(buf, static_cast<size_t>(in.gcount()));
            total += static_cast<uint64_t>(in.gcount());
        }
        AddSize(total);  // the length closes the file, so two files never run into one
        return true;
    }
    std::string Hex() const {
        uint64_t x = h;  // a final mix spreads a one-byte change over every digit
        // Every step here can be undone, so two different hashes never end up as the same digits.
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ull;
        x ^= x >> 33;
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(x));
        return out;
    }
};
}  // namespace

std::string ContentDigest::Folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    Fnv f;
    for (const auto& p : files) {
        // Relative and with forward slashes, so the folder's own location does not enter the
        // digest.
        const std::string rel = p.lexically_relative(folder).generic_string();
        f.Add(rel.data(), rel.size());
        f.AddSize(rel.size());
        f.AddFile(p);
    }
    return f.Hex();
}

std::string ContentDigest::File(const std::filesystem::path& file) {
    Fnv f;
    if (!f.AddFile(file)) return "missing";
    return f.Hex();
}

}  // namespace ls
