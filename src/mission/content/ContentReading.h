#pragma once
#include <cmath>
#include <filesystem>
#include <string>

#include "mission/content/ContentLoader.h"
#include "mission/content/JsonReader.h"

// Reading helpers shared by the content loader's files.
namespace ls::content {

inline JsonReader OpenContent(const std::filesystem::path& root, const std::string& relative) {
    return JsonReader::Open(root / relative, ContentLoader::DisplayName(root, relative));
}

// Anything further out is an authoring slip; the numbers built from it (placements, routes, physics)
// must stay well inside a float.
inline glm::vec3 WithinReach(const JsonReader& r, glm::vec3 v) {
    const float reach = ContentLoader::kWorldReach;
    if (std::fabs(v.x) > reach || std::fabs(v.y) > reach || std::fabs(v.z) > reach)
        r.Fail("lies more than " + std::to_string(static_cast<int>(reach)) + " m from the map's centre");
    return v;
}

inline glm::vec3 ReadPosition(JsonReader r) {
    return WithinReach(r, r.Vec3());
}
}  // namespace ls::content
