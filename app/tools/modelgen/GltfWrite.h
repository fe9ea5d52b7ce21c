#pragma once
#include <filesystem>
#include <string>

#include "ModelMesh.h"

namespace modelgen {

// Marks the files this tool wrote; a file with any other generator is someone's own model and is left.
inline constexpr const char* kGenerator = "longshot-modelgen";

// Writes the model as one .gltf file with its buffer embedded. Throws std::runtime_error on failure.
void WriteGltf(const Model& model, const std::filesystem::path& file);

// The generator named in an existing glTF file, or "" when there is none or it cannot be read.
std::string GeneratorOf(const std::filesystem::path& file);

}  // namespace modelgen
