/*
 * Works out the sky's colour in a direction from four vectors, which FromSettings copies out of
 * the global render settings, so a gradient built earlier does not follow later changes. At takes
 * the base colour from Around and blends Disc over it near the sun; both cope with a zero-length
 * direction.
 */
#include "platform/video/SkyGradient.h"

#include <algorithm>
#include <cmath>

#include "platform/video/Camera.h"

namespace ls {

SkyGradient SkyGradient::FromSettings() {
    SkyGradient g;
    const Color& f = RenderSettings::fogColor;
    const Color& z = RenderSettings::skyColor;
    const Color& s = RenderSettings::sunColor;
    g.horizon = {f.r, f.g, f.b};
    g.zenith = {z.r, z.g, z.b};
    g.sun = {s.r, s.g, s.b};
    const glm::vec3 to = -RenderSettings::sunDirection;
    // Normalising a zero vector would give NaN, so without a sun direction the sun is put straight
    // overhead.
    g.toSun = glm::length(to) > 0 ? glm::normalize(to) : glm::vec3(0, 1, 0);
    return g;
}

glm::vec3 SkyGradient::Around(const glm::vec3& direction) const {
    const float len = glm::length(direction);
    const glm::vec3 d = len > 0 ? direction / len : glm::vec3(0, 1, 0);
    // The haze holds the fog colour for the first few degrees, then gives way to the zenith colour.
    const float up = std::clamp((d.y - 0.02f) / 0.7f, 0.0f, 1.0f);
    // Eases out: a height of 0.37 gives up = 0.5 and t = 0.75, so the zenith colour arrives early.
    const float t = 1.0f - (1.0f - up) * (1.0f - up);
    glm::vec3 c = horizon + (zenith - horizon) * t;
    const float s = std::max(glm::dot(d, toSun), 0.0f);
    const float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    // Soft enough that the disc stands out of it.
    const float glow = 0.3f * s16 + 0.15f * s64;
    c += (sun - c * 0.5f) * glow;
    return glm::clamp(c, glm::vec3(0), glm::vec3(1));
}

glm::vec3 SkyGradient::Disc() const {
    return glm::min(sun * 0.25f + glm::vec3(0.8f), glm::vec3(1));
}

glm::vec3 SkyGradient::At(const glm::vec3& direction) const {
    const glm::vec3 c = Around(direction);
    const float len = glm::length(direction);
    const float s = len > 0 ? glm::dot(direction / len, toSun) : 0.0f;
    // The disc's rim, half a degree wide.
    static const float inner = std::cos(glm::radians(kDiscDegrees - 0.25f)),
                       outer = std::cos(glm::radians(kDiscDegrees + 0.25f));
    // Cosine falls as the angle grows, so a value at or below outer lies outside the rim.
    if (s <= outer) return c;
    const float k = std::min((s - outer) / (inner - outer), 1.0f);
    return c + (Disc() - c) * (k * k * (3.0f - 2.0f * k));
}

}  // namespace ls
