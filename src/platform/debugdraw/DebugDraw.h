#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Engine.h"

namespace ls {

// Editor markers: shapes drawn over the scene while markers are switched on. Headless it only records
// them; the window draws the recorded shapes. Shapes are recorded anew every frame.
class DebugDraw : public EngineModule {
public:
    enum class Kind { Line, WireSphere, Sphere, WireCube };
    struct Shape {
        Kind kind;
        glm::vec3 a, b;  // line ends; centre and size for spheres (b.x = radius) and cubes
        Color color;
    };

    static DebugDraw& Get();
    static bool Enabled();
    static void SetEnabled(bool on);

    static void Line(const glm::vec3& from, const glm::vec3& to, const Color& c);
    static void WireSphere(const glm::vec3& centre, float radius, const Color& c);
    static void SolidSphere(const glm::vec3& centre, float radius, const Color& c);
    static void WireCube(const glm::vec3& centre, const glm::vec3& size, const Color& c);

    // Shapes of the frame that was last completed (what the window draws).
    const std::vector<Shape>& Shapes() const { return shown_; }
    void OnFrameStart() override;
    void OnLateFrame() override;

private:
    bool enabled_ = false;
    std::vector<Shape> recording_, shown_;
};

}  // namespace ls
