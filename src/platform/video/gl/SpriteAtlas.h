#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ls {

// The UI's pictures, drawn in code into one RGBA image: white shapes that the Image colour tints.
class SpriteAtlas {
public:
    struct Region {
        glm::vec2 uvMin, uvMax;  // uvMin is the bottom-left corner
    };

    SpriteAtlas();

    // Names are looked up without regard to case; false for a name the atlas does not have.
    bool Find(std::string_view name, Region& out) const;
    // A fully opaque texel, for flat panels.
    glm::vec2 WhiteUv() const { return white_; }
    // The "circle" sprite's region, used for rounded panel corners.
    Region Circle() const { return circle_; }
    std::vector<std::string> Names() const;

    int width() const { return size_; }
    int height() const { return size_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }  // RGBA, first row at the top
    // RGBA of a texel of a sprite at (u, v) in 0..1 of its region (v up).
    glm::vec4 Sample(std::string_view name, float u, float v) const;

    static constexpr int kCell = 128;

private:
    std::vector<uint8_t> pixels_;
    std::unordered_map<std::string, Region> regions_;
    glm::vec2 white_{0};
    Region circle_{};
    int size_ = 1024;
};

}  // namespace ls
