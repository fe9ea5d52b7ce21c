/*
 * Flies a box in a straight line from a start point to a drop point, blinking its material on the
 * way, and ends the flight by hiding it or bursting it. SetupFlyingSystems places both ends and
 * sets CanMove, the flag that LateUpdate and the blink routine both watch. FlyingObjectIsUsed
 * clears that flag on either ending. The blink routine starts on enable and quits at its first
 * check if CanMove is false by then.
 */
#include "actors/props/FlyingBoxScript.h"

#include <nlohmann/json.hpp>

#include "actors/OneShotSound.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/video/MeshRenderer.h"

namespace ls {

namespace {
constexpr float kArrivedDistance = 0.2f;
}

void FlyingBoxScript::SetupFlyingSystems(Ref<GameObject> FlyingBoxPoint, Ref<GameObject> FlyingDropPoint) {
    GameObject* from = FlyingBoxPoint.get();
    GameObject* to = FlyingDropPoint.get();
    GameObject* box = FlyingBox.get();
    GameObject* drop = FlyingDrop.get();
    // All four objects are checked before anything is moved, so a failed set-up leaves positions
    // and CanMove as they were.
    if (!from || !to || !box || !drop) {
        Debug::LogWarning("Flying Box System not set up: a point or the box is missing");
        return;
    }
    box->transform().SetPosition(from->transform().position());
    box->transform().SetRotation(from->transform().rotation());
    drop->transform().SetPosition(to->transform().position());
    drop->transform().SetRotation(to->transform().rotation());
    Debug::Log("Flying Box System Active");
    CanMove = true;
}

void FlyingBoxScript::OnEnable() {
    StartCoroutine(ColorChanging());
}

// After all updates, so the box is where everything else this frame expects it to be.
void FlyingBoxScript::LateUpdate() {
    if (!CanMove) return;
    GameObject* box = FlyingBox.get();
    GameObject* drop = FlyingDrop.get();
    if (!box || !drop) {
        // Losing the box or its drop marker only halts the flight; the object stays active.
        CanMove = false;
        return;
    }
    const glm::vec3 here = box->transform().position();
    const glm::vec3 there = drop->transform().position();
    // Tested before the move, so the step that brings the box within range is still shown and the
    // flight ends on the following frame.
    if (Vec::Distance(here, there) < kArrivedDistance) {
        FlyingObjectIsUsed(false);
        return;
    }
    box->transform().SetPosition(Vec::MoveTowards(here, there, BoxDropSpeed * Time::deltaTime()));
}

Routine FlyingBoxScript::ColorChanging() {
    // Ends within one blink after the box stops, leaving the glow on.
    for (;;) {
        if (!CanMove) {
            SetEmissionOn(false);
            co_return;
        }
        co_await WaitForSeconds(ColorChangingOnDelay);
        SetEmissionOn(true);
        co_await WaitForSeconds(ColorChangingOffDelay);
        SetEmissionOn(false);
    }
}

void FlyingBoxScript::SetEmissionOn(bool Value) {
    for (const Ref<MeshRenderer>& ref : FlyingBoxMat) {
        MeshRenderer* r = ref.get();
        if (!r) continue;
        // The renderer's own copy: the glow of this box must not blink on everything sharing its look.
        Material& m = r->material();
        if (Value)
            m.DisableKeyword("_EMISSION");
        else
            m.EnableKeyword("_EMISSION");
    }
}

// Arrival passes false and the object is switched off at once. With true the box bursts and the
// object stays active for TurnOffDelay, leaving time for the pieces to fly.
void FlyingBoxScript::FlyingObjectIsUsed(bool Explode) {
    CanMove = false;
    // An animator left running could keep posing parts that physics is about to throw.
    if (Animator* a = FlyingBoxAnimator.get()) a->SetEnabled(false);
    if (!Explode) {
        DelayedTurnOff();
        return;
    }
    Burst();
    Invoke("DelayedTurnOff", TurnOffDelay, [this] { DelayedTurnOff(); });
}

// The listed colliders go off before the pieces' own come on, so the pieces do not push against
// the closed box, and a collider in both sets ends up on.
void FlyingBoxScript::Burst() {
    for (const Ref<Collider>& c : FlyingBoxCollders)
        if (c) c->SetEnabled(false);
    // The blast centre is ExplotionPoint if present, else the box, else this object.
    glm::vec3 centre = transform().position();
    if (GameObject* p = ExplotionPoint.get())
        centre = p->transform().position();
    else if (GameObject* box = FlyingBox.get())
        centre = box->transform().position();
    for (const Ref<Rigidbody>& ref : FlyingBoxParts) {
        Rigidbody* body = ref.get();
        if (!body) continue;
        // A kinematic body ignores forces, so this must come before the push.
        body->SetKinematic(false);
        body->AddExplosionForce(ExplosionForce, centre, ExplotionRadius, ExplosionForceUpwards,
                                ForceMode::Impulse);
        if (auto* col = body->GetComponent<Collider>()) col->SetEnabled(true);
    }
    OneShotSound::Play(AudioSourcePrefab, BurstSoundClip, centre);
}

void FlyingBoxScript::DelayedTurnOff() {
    // Deactivated, not destroyed, so references to the object stay valid.
    gameObject()->SetActive(false);
}

void FlyingBoxScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CanMove"] = CanMove;
    out["TurnOffDelay"] = TurnOffDelay;
    out["BoxDropSpeed"] = BoxDropSpeed;
    out["ColorChangingOnDelay"] = ColorChangingOnDelay;
    out["ColorChangingOffDelay"] = ColorChangingOffDelay;
    out["FlyingBoxParts"] = FlyingBoxParts.size();
    out["FlyingBoxMat"] = FlyingBoxMat.size();
}

}  // namespace ls
