/*
 * Fires the weapon as a single ray and sorts the result by the component found on the struck
 * object: enemy, civilian, captive or anything else. An enemy hit goes through HitEnemy, either at
 * once or, for the mission's last target, when the slow-motion bullet arrives.
 * CreateBulletArtifactes gathers the flash, shell, sound, vibration and ammunition count, so a
 * shot should reach it no more than once. The pending scatter is shared between whoever previews
 * the shot and FireWeapon, which uses it up. LateUpdate only maintains and draws the debug traces.
 */
#include "player/WeaponsScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "actors/OneShotSound.h"
#include "actors/civilians/CiviAi.h"
#include "actors/civilians/CiviHitBox.h"
#include "actors/civilians/TrapAi.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "actors/props/ExplosiveScript.h"
#include "audio/VibrationManager.h"
#include "mission/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FiringManager.h"
#include "player/LayerAndTagCheckerManager.h"
#include "player/effects/ShotTemplates.h"

namespace ls {

namespace {
constexpr double kShotRayShownFor = 3600.0;

// The physics body the struck collider belongs to, or the collider itself without one.
Transform& StruckBody(const RaycastHit& hit) {
    // The body gives one position for a figure made of several colliders; it is the centre of the
    // alert and the target handed to the slow-motion bullet.
    if (hit.rigidbody) return hit.rigidbody->transform();
    return hit.collider->transform();
}

// Gives the component's own object, not the topmost ancestor; null stays null.
GameObject* RootOf(Component* c) {
    return c ? c->gameObject() : nullptr;
}
}  // namespace

// Repeated calls return the same pair until FireWeapon clears it. The two draws go into separate
// locals so that their order, up before right, is fixed and a seeded run repeats.
glm::vec2 WeaponsScript::PendingScatter() {
    if (!pendingScatter_) {
        const float r1 = Random::Range(-inaccuracy, inaccuracy);
        const float r2 = Random::Range(-inaccuracy, inaccuracy);
        pendingScatter_ = glm::vec2(r1, r2);
    }
    return *pendingScatter_;
}

// The offsets add to a forward vector of length 1, so they act as slopes: a scatter of 0.02 lands
// 2 units off at a distance of 100.
glm::vec3 WeaponsScript::ShotDirection(const Transform& PlayerCamera) {
    const glm::vec2 s = PendingScatter();
    return PlayerCamera.forward() + s.x * PlayerCamera.up() + s.y * PlayerCamera.right();
}

void WeaponsScript::FireWeapon(const Transform& PlayerCamera) {
    const glm::vec3 origin = PlayerCamera.position();
    const glm::vec3 dir = ShotDirection(PlayerCamera);
    pendingScatter_.reset();  // spent: the next shot scatters anew

    RaycastHit hit;
    const bool struck = Physics::Raycast(origin, dir, hit, range, mask) && hit.collider;
    // The direction is longer than 1 once scatter is added, so it is normalised here to end a
    // missed ray exactly at range.
    const glm::vec3 end = struck ? hit.point : origin + glm::normalize(dir) * range;
    shotRays_.push_back({origin, end, Time::time() + kShotRayShownFor});

    // A miss still flashes, sounds and spends a bullet, but leaves no hit point and alerts nobody.
    if (!struck) {
        CreateBulletArtifactes();
        return;
    }

    GameObject* obj = hit.collider->gameObject();
    GameManager* gm = GameManager::instance.get();
    Transform& body = StruckBody(hit);
    LayerAndTagCheckerManager* impacts = LayerAndTagCheckerManager::instance.get();

    if (obj->CompareTag("FlyingBox")) {
        if (gm) gm->FlyingBoxIsHit();
        return;
    }
    if (obj->GetComponent<EnemyHitBox>()) {
        // Read before any damage is dealt, so the enemy being hit is still counted: one left means
        // this one. Without a game manager the hit is applied directly.
        const bool lastTarget = gm && gm->TotalEnemiesLeft <= 1 && gm->TotalTrapCivisLeft <= 0;
        FiringManager* owner = firingManager ? firingManager.get() : FiringManager::instance.get();
        // On the slow-motion path HitEnemy is left to SlowMotionBullet::DestroyBullet. Calling it
        // here as well would deal the damage and spend the bullet twice.
        if (lastTarget && owner)
            owner->CreateSlowMoBullet(BulletSpawnTransform.get(), &body, hit);
        else
            HitEnemy(hit);
    } else if (auto* civi = obj->GetComponent<CiviHitBox>()) {
        civi->GetDamage();
        if (impacts) impacts->BloodImapctSpwan(obj, hit.point, hit.normal, RootOf(civi->myCiviAi.get()));
        CreateBulletArtifactes();
        HitPoints.push_back(hit.point);
    } else if (auto* trap = obj->GetComponent<TrapHitBox>()) {
        TrapAi* captive = trap->myTrapAi.get();
        const bool release = trap->IsTrapReleseObject;
        // Taken before GetDamage, which may change it: the shot that kills a captive still draws
        // blood, while one into a captive already dead gets the plain surface impact.
        const bool wasDead = captive && captive->IsDead;
        trap->GetDamage();
        if (impacts) {
            if (release || wasDead)
                impacts->CheckEvnImpact(obj, hit.point, hit.normal);
            else
                impacts->BloodImapctSpwan(obj, hit.point, hit.normal, RootOf(captive));
        }
        HitPoints.push_back(hit.point);
        CreateBulletArtifactes();
    } else {
        if (auto* barrel = obj->GetComponent<ExplosiveScript>()) barrel->ExplodeObject();
        if (impacts) impacts->CheckEvnImpact(obj, hit.point, hit.normal);
        CreateBulletArtifactes();
        HitPoints.push_back(hit.point);
    }
    // Centred on the struck body, not on the hit point. For the last target this runs at the
    // trigger, while the hit itself waits for the bullet.
    AlertAround(body.position());
}

// Without an EnemyHitBox on the object no damage is dealt, but the blood, shot effects and hit
// point still follow, with a null owner for the blood.
void WeaponsScript::HitEnemy(const RaycastHit& hit) {
    if (!hit.collider) return;
    GameObject* obj = hit.collider->gameObject();
    auto* box = obj->GetComponent<EnemyHitBox>();
    if (box) box->GetDamage(false);
    if (LayerAndTagCheckerManager* impacts = LayerAndTagCheckerManager::instance.get())
        impacts->BloodImapctSpwan(obj, hit.point, hit.normal, box ? RootOf(box->myEnemyAi.get()) : nullptr);
    CreateBulletArtifactes();
    HitPoints.push_back(hit.point);
}

// Looks only at components on the collider's own object, and uses the same mask as the shot. A
// figure with several hit boxes in range is alerted once for each, so the alert calls must bear
// repeating.
void WeaponsScript::AlertAround(const glm::vec3& centre) const {
    for (Collider* c : Physics::OverlapSphere(centre, alertRange, mask)) {
        GameObject* g = c->gameObject();
        if (auto* e = g->GetComponent<EnemyHitBox>())
            if (EnemyAi* enemy = e->myEnemyAi.get()) enemy->SetEnemyAlert(true);
        if (auto* v = g->GetComponent<CiviHitBox>())
            if (CiviAi* civi = v->myCiviAi.get()) civi->SetCiviAlert(true);
    }
}

void WeaponsScript::CreateBulletArtifactes() {
    MakeFlash();
    Invoke("MakeShell", 0.15f, [this] { MakeShell(); });
    PlayFireSound();
    if (VibrationManager::instance) VibrationManager::instance->VibrateOnFire();
    if (GameManager* gm = GameManager::instance.get()) gm->DecreseBullet(1);
}

void WeaponsScript::MakeFlash() {
    GameObject* flash = MuzzleFlash.get();
    if (!flash) return;
    // Shown again from hidden, so its own timer starts over.
    if (flash->activeSelf()) flash->SetActive(false);
    flash->SetActive(true);
}

// Runs 0.15 after the shot and reads the spawn point then, so the shell leaves from where the
// weapon is at that moment.
void WeaponsScript::MakeShell() {
    GameObject* at = ShellSpawnTransform.get();
    if (!ShellObject || !at) return;
    const Transform& t = at->transform();
    GameObject* shell = Engine::Get().Instantiate(ShellObject, t.position(), t.rotation());
    if (!shell) return;
    if (auto* rb = shell->GetComponent<Rigidbody>())
        rb->AddForce(ShellThrowForce * t.forward(), ForceMode::Impulse);
}

void WeaponsScript::PlayFireSound() {
    // An empty list has no valid index to pick.
    if (FireSounds.empty()) return;
    // The integer range leaves out its upper end: three sounds give an index from 0 to 2.
    const AudioClipPtr& clip =
        FireSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(FireSounds.size())))];
    const GameObject* muzzle = BulletSpawnTransform.get();
    OneShotSound::Play(AudioSourcePrefab, clip,
                       muzzle ? muzzle->transform().position() : transform().position());
}

void WeaponsScript::LateUpdate() {
    const double now = Time::time();
    // Expired rays are dropped before the drawing check, so the list is trimmed even with debug
    // drawing off.
    std::erase_if(shotRays_, [now](const ShotRay& r) { return r.until < now; });
    if (!DebugDraw::Enabled()) return;
    for (const ShotRay& r : shotRays_) DebugDraw::Line(r.from, r.to, Color::green());
    for (const glm::vec3& p : HitPoints) {
        DebugDraw::WireSphere(p, ShowSize, ShowColorOut);
        DebugDraw::SolidSphere(p, ShowSize / 2.0f, ShowColorIn);
        DebugDraw::WireSphere(p, alertRange, Color::black());
    }
}

void WeaponsScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["inaccuracy"] = inaccuracy;
    out["range"] = range;
    out["alertRange"] = alertRange;
    out["HitPoints"] = HitPoints.size();
    // Reads the member directly: calling PendingScatter() could draw random numbers, and a state
    // dump would then change the next shot.
    if (pendingScatter_) out["PendingScatter"] = {pendingScatter_->x, pendingScatter_->y};
    out["hasFiringManager"] = static_cast<bool>(firingManager);
}

}  // namespace ls
