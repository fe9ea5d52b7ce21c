/*
 * Registers two scenario steps and one input action that turn the aim rig. Each step reduces its
 * arguments to a single world point, announces it as an "aim" action and then calls AimAt on the
 * rig. The action's handler parses the same three numbers and makes the same call, so the text
 * format must match on both sides.
 */
#include "player/PlayerScenarioSteps.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/replay/InputActions.h"
#include "platform/runner/Scenario.h"
#include "player/AimControllerManager.h"
#include "player/WeaponsCameraRotation.h"

namespace ls {

namespace {
// An inactive or dying object ends the search of its whole branch, so its children are not looked
// at.
GameObject* FirstActiveNamed(Transform& t, const std::string& name) {
    GameObject* g = t.gameObject();
    if (g->IsBeingDestroyed() || !g->activeInHierarchy()) return nullptr;
    if (g->name == name) return g;
    for (Transform* ch : t.children())
        if (GameObject* found = FirstActiveNamed(*ch, name)) return found;
    return nullptr;
}

// Direct children are checked before going deeper, so a near Torso wins over one nested under an
// earlier sibling.
Transform* FindTorso(const Transform& t) {
    for (Transform* ch : t.children())
        if (ch->gameObject()->name == "Torso") return ch;
    for (Transform* ch : t.children())
        if (Transform* deeper = FindTorso(*ch)) return deeper;
    return nullptr;
}

glm::vec3 CentreOf(const GameObject& g) {
    if (const auto* c = g.GetComponent<Collider>()) return c->WorldCenter();
    return g.transform().position();
}

// The trailing %c catches leftover text: "40" converts one item and passes, "40x" converts two and
// fails.
bool ParseFloat(const std::string& text, float& out) {
    char extra = 0;
    return std::sscanf(text.c_str(), "%f %c", &out, &extra) == 1;
}

WeaponsCameraRotation* AimRig() {
    if (AimControllerManager* aim = AimControllerManager::instance.get())
        if (WeaponsCameraRotation* rig = aim->WeaponsCameraRotationScript.get()) return rig;
    return nullptr;
}
}  // namespace

GameObject* FindAimTarget(const std::string& name) {
    if (name.empty()) return nullptr;
    if (GameObject* g = GameObject::Find(name); g && !g->IsBeingDestroyed()) return g;
    // Also reached when the path lookup found an object being destroyed, so a live one of the same
    // name can still be returned.
    for (GameObject* root : Engine::Get().RootObjects())
        if (GameObject* g = FirstActiveNamed(root->transform(), name)) return g;
    return nullptr;
}

glm::vec3 AimPointOf(const GameObject& target) {
    if (Transform* torso = FindTorso(target.transform())) return CentreOf(*torso->gameObject());
    return CentreOf(target);
}

void RegisterPlayerScenarioSteps() {
    InputActions::Register("aim", [](const std::string& arg) {
        glm::vec3 p;
        char extra = 0;
        if (std::sscanf(arg.c_str(), "%f %f %f %c", &p.x, &p.y, &p.z, &extra) != 3) return false;
        WeaponsCameraRotation* rig = AimRig();
        return rig && rig->AimAt(p);
    });
    Scenario::RegisterStep("aim-at", 1, 1, [](Scenario::Context& c) -> Scenario::Until {
        const std::string& name = c.step.args[0];
        GameObject* target = FindAimTarget(name);
        // The target is dereferenced further down, which relies on Fail not returning.
        if (!target) c.Fail("aim-at: no live object named '" + name + "'");
        WeaponsCameraRotation* rig = AimRig();
        if (!rig) c.Fail("aim-at: there is no aim rig to turn (no player in the scene)");
        const glm::vec3 point = AimPointOf(*target);
        // A recording carries the point, so a replay turns the rig the same way without the step.
        char text[96];
        // Nine significant digits bring a float back exactly, so the point read from the text
        // equals this one.
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g", point.x, point.y, point.z);
        // Announced before the rig is turned, so the action goes out even when AimAt then refuses
        // the point.
        InputActions::Notify("aim", text);
        if (!rig->AimAt(point))
            c.Fail("aim-at: '" + name + "' cannot be aimed at within the aim rig's limits");
        return {};
    });
    Scenario::RegisterStep("look", 2, 2, [](Scenario::Context& c) -> Scenario::Until {
        float yaw = 0, pitch = 0;
        if (!ParseFloat(c.step.args[0], yaw) || !ParseFloat(c.step.args[1], pitch))
            c.Fail("look: YAW and PITCH are degrees, e.g. 'look 40 10'");
        WeaponsCameraRotation* rig = AimRig();
        if (!rig) c.Fail("look: there is no aim rig to turn (no player in the scene)");
        const glm::vec3 point = LookPoint(*rig, yaw, pitch);
        char text[96];
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g", point.x, point.y, point.z);
        InputActions::Notify("aim", text);
        if (!rig->AimAt(point))
            c.Fail("look: " + c.step.args[0] + " " + c.step.args[1] + " is beyond the aim rig's limits");
        return {};
    });
}

glm::vec3 LookPoint(const WeaponsCameraRotation& rig, float yaw, float pitch) {
    const Transform& t = rig.transform();
    // Measured from the parent's rotation, not the rig's own, so repeating a look gives the same
    // direction instead of adding to the last turn.
    const glm::quat post = t.parent() ? t.parent()->rotation() : Quat::identity;
    // A positive turn about x tips the view down, hence the minus on pitch. Yaw 90 with pitch 0
    // gives a point 100 units to the post's right.
    return t.position() + post * (Quat::Euler(-pitch, yaw, 0) * glm::vec3(0, 0, 100));
}

}  // namespace ls
