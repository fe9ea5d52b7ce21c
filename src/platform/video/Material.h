#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/core/Color.h"

namespace ls {

// Surface look of a renderer. Renderers share a material until one asks for its own copy.
struct Material {
    std::string name;
    Color color = Color::white();
    Color emissionColor = Color::black();
    float smoothness = 0.2f;
    // How far the colour wanders over the surface (0: flat), as SurfaceNoise::Tint gives it.
    float variation = 0.0f;
    std::set<std::string> keywords;

    void EnableKeyword(const std::string& k) { keywords.insert(k); }
    void DisableKeyword(const std::string& k) { keywords.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords.count(k) > 0; }
    // Emission shows only while "_EMISSION" is on.
    bool Emits() const { return IsKeywordEnabled("_EMISSION"); }
};

}  // namespace ls
