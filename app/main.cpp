#include <iostream>
#include <string>
#include <vector>

#include "frontend/GameRunner.h"
#include "platform/app/ModuleInstaller.h"

int main(int argc, char** argv) {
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
