#pragma once
#include <filesystem>
#include <string>

namespace ls {

// 64-bit digests (FNV-1a with a final mix, as 16 hex digits) that tell whether a replay runs on the
// files the recording was made with.
class ContentDigest {
public:
    // Every regular file under `folder`, in path order, its relative path and bytes.
    static std::string Folder(const std::filesystem::path& folder);
    // One file's bytes; "missing" when it cannot be read.
    static std::string File(const std::filesystem::path& file);
};

}  // namespace ls
