/*
 * Draws a marker for a level point on each update while debug drawing is on. Update is only the
 * gate; DrawMarker lets TypeColours overwrite the component's own colour pair, then draws from
 * those fields, so authored colours last only for a type outside the list. DumpState adds the type
 * to the base component's state.
 */
#include "actors/GizmoShow.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/debugdraw/DebugDraw.h"

namespace ls {

namespace {
constexpr Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1},
    kYellow{1, 0.92156863f, 0.015686275f, 1}, kMagenta{1, 0, 1, 1}, kCyan{0, 1, 1, 1}, kBlue{0, 0, 1, 1},
    kGrey{0.5f, 0.5f, 0.5f, 1};

// In and out colours per type; false for a value outside the list, which keeps the authored colours.
bool TypeColours(SpwanGizmoType t, Color& in, Color& out) {
    // There is no default case: a number that matches no enumerator falls through to the final
    // return with both colours untouched.
    switch (t) {
        case SpwanGizmoType::None:
            in = kWhite, out = kWhite;
            return true;
        case SpwanGizmoType::Player:
            in = kGreen, out = kGreen;
            return true;
        case SpwanGizmoType::Enemy:
            in = kRed, out = kRed;
            return true;
        case SpwanGizmoType::Boss:
            in = kRed, out = kYellow;
            return true;
        case SpwanGizmoType::Explosive:
            in = kYellow, out = kYellow;
            return true;
        case SpwanGizmoType::CameraPos:
            in = kMagenta, out = kWhite;
            return true;
        case SpwanGizmoType::MovePoints:
            in = kRed, out = kWhite;
            return true;
        case SpwanGizmoType::Traps:
            in = kCyan, out = kBlue;
            return true;
        case SpwanGizmoType::Civilians:
            in = kCyan, out = kCyan;
            return true;
        case SpwanGizmoType::FlyingBox:
            in = kGreen, out = kGrey;
            return true;
        case SpwanGizmoType::FlyingDrop:
            in = kGrey, out = kGreen;
            return true;
    }
    return false;
}
}  // namespace

void GizmoShow::Update() {
    if (DebugDraw::Enabled()) DrawMarker();
}

void GizmoShow::DrawMarker() {
    // The result can be ignored because the fields themselves are passed in. A None marker
    // therefore turns white whatever colours were authored.
    TypeColours(SpwanType, ShowColorIn, ShowColorOut);
    const glm::vec3 p = transform().position();
    DebugDraw::WireSphere(p, ShowSize, ShowColorOut);
    DebugDraw::SolidSphere(p, ShowSize * 0.5f, ShowColorIn);
    // This ring has a fixed size of 10 and does not scale with ShowSize.
    if (SpwanType == SpwanGizmoType::Explosive) DebugDraw::WireSphere(p, 10.0f, ShowColorIn);
    // With the default ShowSize of 0.5 the line is 1 unit long, or 500 with CheckForwardLine set.
    const float length = CheckForwardLine ? ShowSize * 1000.0f : ShowSize * 2.0f;
    DebugDraw::Line(p, p + transform().forward() * length, ShowColorIn);
}

void GizmoShow::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SpwanType"] = static_cast<int32_t>(SpwanType);
}

}  // namespace ls
