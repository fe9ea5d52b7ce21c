/*
 * Gives the fuzz targets a scratch folder named after the process id, helpers to fill and empty
 * folders, and one way to fail. A write error ends in the same abort as a broken check.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/Debug.h"

namespace ls::fuzz {

namespace {

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        dir = std::filesystem::temp_directory_path() / ("longshot-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    // Runs at a normal exit only, since the abort in Violated skips static destructors and leaves
    // the folder behind. The error code keeps a failed removal from throwing out of the
    // destructor.
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

void QuietLog() {
    Debug::SetEchoToStderr(false);
    Debug::SetKeepHistory(false);
}

const std::filesystem::path& ScratchDir() {
    static Scratch scratch;
    return scratch.dir;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Violated("cannot write " + file.string());
}

void ClearDir(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry);
}

void Violated(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace ls::fuzz
