#include <iostream>
#include <string>
#include <vector>
// After a standard header, which tells whether this is glibc.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "frontend/GameRunner.h"
#include "platform/app/ModuleInstaller.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Every thread that allocates (the software rasteriser's, the sandbox server's pool, the audio) would
    // get a malloc arena of its own, each holding its freed memory apart: two keep a windowed mission's
    // peak about 11 MB lower, at no cost to its frames.
    mallopt(M_ARENA_MAX, 2);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ls::ParseRunOptions(args, error);
    if (!options) {
        std::cerr << "longshot: " << error << '\n' << ls::RunUsage();
        return ls::kRunUsage;
    }
    if (options->help) {
        std::cout << ls::RunUsage() << '\n' << ls::ModuleInstaller::FramePhaseOrder();
        return ls::kRunOk;
    }
    return ls::RunGame(*options);
}
