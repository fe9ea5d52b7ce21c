// Writes the game's generated models into a content folder: every model nobody has modelled yet. A file
// that another tool wrote (an artist's export) is left alone unless --force is given, so replacing a
// generated model with a real one needs no code change and survives the next run.
//
//   longshot_modelgen [--out DIR] [--force] [--list]
//
// DIR defaults to the source tree's content folder. --list prints the files it would write.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "GltfWrite.h"
#include "ModelMesh.h"

int main(int argc, char** argv) {
    std::filesystem::path out = LONGSHOT_CONTENT_DIR;
    bool force = false, list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--force") == 0)
            force = true;
        else if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else {
            std::fprintf(stderr, "usage: longshot_modelgen [--out DIR] [--force] [--list]\n");
            return 2;
        }
    }
    try {
        std::vector<modelgen::Model> models = modelgen::FigureModels();
        for (auto* more : {&modelgen::PropModels, &modelgen::BuildingModels, &modelgen::LandmarkModels,
                           &modelgen::FixtureModels})
            for (modelgen::Model& m : more()) models.push_back(std::move(m));
        for (const modelgen::Model& m : models) {
            const std::filesystem::path file = out / m.file;
            if (list) {
                std::printf("%s\n", m.file.c_str());
                continue;
            }
            if (!force && std::filesystem::exists(file)) {
                const std::string by = modelgen::GeneratorOf(file);
                if (by != modelgen::kGenerator) {
                    std::printf("kept %s (made by %s)\n", file.string().c_str(),
                                by.empty() ? "another tool" : by.c_str());
                    continue;
                }
            }
            modelgen::WriteGltf(m, file);
            std::printf("wrote %s\n", file.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
