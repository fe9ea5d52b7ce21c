/*
 * Defines an RGBA colour value with float channels, opaque white by default, and declares its JSON
 * conversion. Channels are stored as given, without clamping.
 */
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace ls {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Compares channels exactly, so colours that differ by rounding are unequal.
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // A slightly warm yellow, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Being in the namespace of Color lets the JSON library find it by argument-dependent lookup.
void to_json(nlohmann::json& j, const Color& c);

}  // namespace ls
