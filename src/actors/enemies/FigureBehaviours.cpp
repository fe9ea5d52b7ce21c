/*
 * Turns a built figure body into a working enemy, civilian or trap by adding its AI to the root
 * and hit boxes to its parts. AI and hit boxes refer to each other, so a struck part can report to
 * its owner and the owner can reach its parts. The body must be complete first, because animator,
 * looks and named children are only looked up here. Bullet and sound templates and the cry lists
 * are made once and shared by the figures that use them.
 */
#include "actors/enemies/FigureBehaviours.h"

#include <string>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigureParams.h"
#include "actors/GameLayers.h"
#include "actors/civilians/CiviAi.h"
#include "actors/civilians/CiviHitBox.h"
#include "actors/civilians/TrapAi.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/AiBulletScript.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "audio/ClipLibrary.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {

// The path runs from the root, as in "GunHolder/MuzzleFlash". A path without a match gives
// nullptr, so the figure is left with an empty reference for that part.
GameObject* Child(const FigureBody& body, const char* path) {
    Transform* t = body.root->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

// Clips never change once built, so every mission shares one set instead of synthesising the whole
// library for a few cries.
std::vector<AudioClipPtr> Clips(std::initializer_list<std::string_view> names) {
    // A name for which the library builds no clip is left out, so the list can be shorter than the
    // names given, or empty.
    std::vector<AudioClipPtr> out;
    for (std::string_view n : names)
        if (AudioClipPtr c = ClipLibrary::Build(n)) out.push_back(std::move(c));
    return out;
}

GameObject* BuildBullet() {
    GameObject* root = GameObject::Create("EnemyBullet");
    root->layer = GameLayers::IgnoreRaycast;
    root->AddComponent<AiBulletScript>();
    // The tracer is longest along its own Y axis; the 90 degree turn about X lays that length
    // along the root's Z axis.
    GameObject* tracer = FigureBuilder::Piece("Tracer", &root->transform(), PrimitiveType::Capsule, {0, 0, 0},
                                              {0.05f, 0.45f, 0.05f}, Color{1, 0.9f, 0.55f, 1},
                                              GameLayers::IgnoreRaycast, {90, 0, 0});
    auto* r = tracer->GetComponent<MeshRenderer>();
    r->castShadows = false;
    Material& m = r->material();
    m.emissionColor = {1, 0.75f, 0.3f, 1};
    // The emission colour shows only while this keyword is on.
    m.EnableKeyword("_EMISSION");
    return root;
}

GameObject* BuildSound() {
    GameObject* go = GameObject::Create("FigureSound");
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = true;
    source->outputAudioMixerGroup = "Sfx";
    source->spatialize = true;
    go->AddComponent<AutoDisablerOrDestroyer>()->IsToDestroy = true;
    // playOnAwake starts the sound as soon as the object becomes active, so it must stay inactive
    // until a copy has its clip and delay.
    go->SetActive(false);
    return go;
}

}  // namespace

const Prefab& FigureBehaviours::EnemyBulletPrefab() {
    // Constructed on the first call only; later calls return the same Prefab.
    static const Prefab p{"EnemyBullet", [] { return BuildBullet(); }};
    return p;
}

const Prefab& FigureBehaviours::FigureSoundPrefab() {
    static const Prefab p{"FigureSound", [] { return BuildSound(); }};
    return p;
}

const std::vector<AudioClipPtr>& FigureBehaviours::EnemyHurtSounds() {
    static const std::vector<AudioClipPtr> clips = Clips({"Death1", "Death2", "Death3"});
    return clips;
}

const std::vector<AudioClipPtr>& FigureBehaviours::CiviHurtSounds() {
    static const std::vector<AudioClipPtr> clips = Clips({"Hurt1", "Hurt2", "Hurt3"});
    return clips;
}

// Expects the Animator and CharacterPresetSelectionScript on the root already. Call it once per
// body, since a second call would add another EnemyAi and a second set of hit boxes.
void FigureBehaviours::AddEnemy(const FigureBody& body, bool boss) {
    auto* ai = body.root->AddComponent<EnemyAi>();
    ai->myAnimator = body.root->GetComponent<Animator>();
    ai->characterPresetSelectionScript = body.root->GetComponent<CharacterPresetSelectionScript>();
    ai->IsBoss = boss;
    for (Rigidbody* rb : body.bodies) ai->myBodyParts.emplace_back(rb);
    for (GameObject* part : body.Parts()) {
        auto* box = part->AddComponent<EnemyHitBox>();
        // The head is recognised by object identity, not by name, so body.head must be one of the
        // objects in Parts() for a head hit box to exist.
        box->IsHead = part == body.head;
        box->myEnemyAi = ai;
        ai->myBodyPartsHitBoxs.emplace_back(box);
    }
    ai->EnemyGunHolderBase = Child(body, "GunHolder");
    EnemyGunData& gun = ai->EnemyGunSettings;
    gun.BulletToSpwan = EnemyBulletPrefab();
    gun.BulletSpwanPoint = Child(body, "GunHolder/BulletSpawnPoint");
    gun.MuzzleFlashPoint = Child(body, "GunHolder/MuzzleFlash");
    gun.ShootCheck = true;
    // The boss fires faster; each bullet takes 2 of the player's 100 health.
    gun.RandomShootDelayCheck = true;
    // A boss waits 1.5 to 3 s between shots, with a midpoint of 2.25 s, against 2.5 to 4.5 s and
    // 3.5 s for other enemies.
    gun.MinShootDelay = boss ? 1.5f : 2.5f;
    gun.MaxShootDelay = boss ? 3.0f : 4.5f;
    // Only a starting value: with random delays on, GetShootDelay() replaces it at each draw.
    gun.ShootDelay = gun.MaxShootDelay;
    ai->AudioSourcePrefab = FigureSoundPrefab();
    ai->HurtSounds = EnemyHurtSounds();
}

void FigureBehaviours::AddCivilian(const FigureBody& body) {
    auto* ai = body.root->AddComponent<CiviAi>();
    ai->myAnimator = body.root->GetComponent<Animator>();
    ai->characterPresetSelectionScript = body.root->GetComponent<CharacterPresetSelectionScript>();
    // Both flags are cleared so that the civilian starts out neither scared nor walking, whatever
    // state the animator was left in.
    if (Animator* a = ai->myAnimator.get()) {
        a->SetBool(FigureParams::Scared, false);
        a->SetBool(FigureParams::Move, false);
    }
    for (GameObject* part : body.Parts()) {
        auto* box = part->AddComponent<CiviHitBox>();
        box->myCiviAi = ai;
        ai->myBodyPartsHitBoxs.emplace_back(box);
    }
    ai->AudioSourcePrefab = FigureSoundPrefab();
    ai->HurtSounds = CiviHurtSounds();
}

void FigureBehaviours::AddTrap(const FigureBody& body) {
    auto* ai = body.root->AddComponent<TrapAi>();
    ai->myAnimator = body.root->GetComponent<Animator>();
    ai->characterPresetSelectionScript = body.root->GetComponent<CharacterPresetSelectionScript>();
    // Captive parts and cage locks get the same kind of hit box, and IsTrapReleseObject alone
    // tells them apart.
    auto add = [ai](GameObject* part, bool release) {
        auto* box = part->AddComponent<TrapHitBox>();
        box->IsTrapReleseObject = release;
        box->myTrapAi = ai;
        ai->myBodyPartsHitBoxs.emplace_back(box);
    };
    for (GameObject* part : body.Parts()) add(part, false);
    // rfind with position 0 tests only the start of the name: "Lock_2" becomes a release part,
    // "OldLock_2" does not. A body without a cage gets no release parts.
    if (GameObject* cage = Child(body, "Cage"))
        for (Transform* t : cage->transform().children())
            if (t->gameObject()->name.rfind("Lock_", 0) == 0) add(t->gameObject(), true);
    ai->AudioSourcePrefab = FigureSoundPrefab();
    ai->HurtSounds = CiviHurtSounds();
}

}  // namespace ls
