/*
 * Builds the object trees of the human figures, the barrel and the flying box from the loaded
 * content, so that content must be ready before a builder runs. The accessors near the end each
 * keep one Prefab whose lambda calls a builder. A human passes through BuildHuman first, then gets
 * its rifle, cage or headwear, and last its behaviours where it has them. That order matters,
 * because the later steps fetch the FigurePose and the looks component from the root. Child names
 * matter too: "Muzzle", "Piece_" and "Panel_" are searched for after the parts are built.
 */
#include "actors/FigureTemplates.h"

#include <cmath>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigureParams.h"
#include "actors/FigurePose.h"
#include "actors/GameLayers.h"
#include "actors/OneShotSound.h"
#include "actors/SoundOnShow.h"
#include "actors/enemies/FigureBehaviours.h"
#include "actors/props/BlastEffect.h"
#include "actors/props/ExplosiveScript.h"
#include "actors/props/FlyingBoxScript.h"
#include "audio/ClipLibrary.h"
#include "mission/content/GameContent.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/video/BlobShadow.h"

namespace ls {

namespace {

using P = PrimitiveType;

// Root, animator, parts and looks of a human figure.
FigureBody BuildHuman(const std::string& name, int layer, const FigureKindLook& kind) {
    const FigureModels& models = LoadedContent().figures.models;
    FigureBody body = FigureBuilder::BuildBody(name, layer, kind.skin, kind.scale, models.human);
    // The animator comes before the pose, since Setup takes it together with the finished parts.
    // Both flags start false, so the figure begins neither moving nor alerted.
    auto* anim = body.root->AddComponent<Animator>();
    anim->SetBool(FigureParams::Move, false);
    anim->SetBool(FigureParams::Alert, false);
    // The pose must be on the root before AddEnemyGun or BuildPlayerModel runs: both fetch it from
    // there to call Carry or Shoulder, and neither checks for null.
    body.root->AddComponent<FigurePose>()->Setup(body, anim);
    auto* looks = body.root->AddComponent<CharacterPresetSelectionScript>();
    FigureBuilder::AddLooks(body, *looks, kind.presets, kind.skin, models);
    // Under the torso, so the shadow goes where the ragdoll falls.
    auto* shadow = body.root->AddComponent<BlobShadow>();
    shadow->radius = 0.45f;
    shadow->strength = 0.55f;
    shadow->follow = body.torso;
    return body;
}

// Where a hand closes round what it holds, in its lower arm's space, `reach` past the wrist: in the
// palm a little short of the fingertips for a grip, further out for fingers cradling a fore-end.
glm::vec3 Palm(const FigureBody& body, int forearm, const char* hand, float reach) {
    // The reach runs down the hand's own -y axis, turned by the hand's local rotation into the
    // forearm's space, which is the space Carry and Shoulder expect.
    if (Transform* h = body.parts[static_cast<size_t>(forearm)]->transform().Find(hand))
        return h->localPosition() + h->localRotation() * glm::vec3(0, -reach, 0);
    // Without a hand of that name the wrist is taken to be 0.25 below the forearm's origin, so a
    // reach of 0.05 gives {0, -0.3, 0}.
    return {0, -0.25f - reach, 0};
}
glm::vec3 RightGrip(const FigureBody& body) {
    return Palm(body, FigurePart::LowerArmR, "HandR", 0.05f);
}

// The enemy's rifle, in its right hand: dropped on death, so its collider and its timed remover wait
// disabled.
void AddEnemyGun(const FigureBody& body, const GunLook& look) {
    GameObject* root = body.root;
    // The holder hangs from the root and not from the hand; Carry hands it to the pose, which
    // keeps it at the grip. The position set below is thus just where it starts.
    GameObject* holder = GameObject::Create("GunHolder", &root->transform());
    holder->layer = GameLayers::Props;
    holder->transform().SetLocalPosition({0.18f, 1.0f, 0.26f});
    root->GetComponent<FigurePose>()->Carry(holder, RightGrip(body));
    auto* col = holder->AddComponent<BoxCollider>();
    // Size and centre both scale with the rifle's length. At length 1 the box is 1.2 long and
    // centred 0.2 forward, so it runs from 0.4 behind the holder's origin to 0.8 in front.
    col->SetSize({0.08f, 0.2f, 1.2f * look.length});
    col->SetCenter({0, 0, 0.2f * look.length});
    col->SetEnabled(false);
    auto* remover = holder->AddComponent<AutoDisablerOrDestroyer>();
    // Set to destroy, unlike the muzzle flash's own timer further down, which leaves this flag at
    // its default. It stays disabled here because its time must not start while the rifle is still
    // carried.
    remover->IsToDestroy = true;
    remover->SetEnabled(false);
    GameObject* rifle = FigureBuilder::BuildGun(&holder->transform(), look, "Rifle", GameLayers::Props,
                                                LoadedContent().figures.models);
    // The rifle sits on the holder's origin, stretched to its length.
    const glm::vec3 muzzleAt =
        rifle->transform().localScale() * rifle->transform().Find("Muzzle")->localPosition();
    // The spawn point hangs from the holder, outside the stretched rifle, so the muzzle's local
    // position has to be multiplied by the rifle's scale first. A muzzle at z 0.5 on a rifle
    // stretched by 1.2 ends up at 0.6.
    GameObject* spawn = GameObject::Create("BulletSpawnPoint", &holder->transform());
    spawn->transform().SetLocalPosition(muzzleAt);
    GameObject* flash = FigureBuilder::Piece("MuzzleFlash", &holder->transform(), P::Sphere,
                                             muzzleAt + glm::vec3(0, 0, 0.06f), {0.12f, 0.12f, 0.2f},
                                             Color{1, 0.85f, 0.3f, 1}, GameLayers::Props);
    Material& m = flash->GetComponent<MeshRenderer>()->material();
    m.emissionColor = {1, 0.7f, 0.2f, 1};
    m.EnableKeyword("_EMISSION");
    flash->GetComponent<MeshRenderer>()->castShadows = false;
    auto* hide = flash->AddComponent<AutoDisablerOrDestroyer>();
    hide->DelayToCheck = 0.08f;
    // The player hears where the shots come from.
    flash->AddComponent<SoundOnShow>()->ClipName = std::string(ClipLibrary::kRifleShotDistant);
    // Starts hidden, after its components are in place; showing it is what brings both the light
    // and the sound.
    flash->SetActive(false);
}

// An enemy's or the boss's figure with its rifle: what the boss's pictures show too.
FigureBody BuildArmed(const std::string& name, int layer, bool boss) {
    // The boss differs from the enemy in its look alone; both carry the same enemyGun.
    const FigureContent& f = LoadedContent().figures;
    FigureBody body = BuildHuman(name, layer, boss ? f.boss : f.enemy);
    AddEnemyGun(body, f.enemyGun);
    return body;
}

// Boss and enemy share the EnemyHitBox layer, so BlastMask and FigureMask find either one without
// a case of its own. The behaviours come last, when the rifle is already in place.
GameObject* BuildEnemy(bool boss) {
    FigureBody body = BuildArmed(boss ? "Boss" : "Enemy", GameLayers::EnemyHitBox, boss);
    FigureBehaviours::AddEnemy(body, boss);
    return body.root;
}

// Takes the same path as the real boss but stops before FigureBehaviours, and uses a layer that
// ShotMask leaves out.
GameObject* BuildBossPortrait() {
    return BuildArmed("BossPortrait", GameLayers::IgnoreRaycast, true).root;
}

// Nothing is carried, so the pose is left without a holder.
GameObject* BuildCivilian() {
    const FigureContent& f = LoadedContent().figures;
    FigureBody body = BuildHuman("Civilian", GameLayers::CiviHitBox, f.civilian);
    FigureBehaviours::AddCivilian(body);
    return body.root;
}

GameObject* BuildTrap() {
    const FigureContent& f = LoadedContent().figures;
    FigureBody body = BuildHuman("TrappedCivilian", GameLayers::CiviHitBox, f.captive);
    const TrapLook& look = f.trap;
    GameObject* cage = GameObject::Create("Cage", &body.root->transform());
    cage->layer = GameLayers::Props;
    Transform* c = &cage->transform();
    // Half is the distance from the cage's middle to a row of bars. Floor and roof are 1.3 wide,
    // reaching 0.05 past the bar centres on each side.
    constexpr float half = 0.6f, height = 2.1f;
    auto solid = [&](GameObject* go) {
        go->tag = "Metal";
        go->AddComponent<BoxCollider>();
    };
    solid(FigureBuilder::Piece("Floor", c, P::Box, {0, 0.02f, 0}, {1.3f, 0.04f, 1.3f}, look.cage,
                               GameLayers::Props));
    // Centred 0.04 above the bars' top and 0.08 thick, so its underside rests exactly on them at
    // 2.1.
    solid(FigureBuilder::Piece("Roof", c, P::Box, {0, height + 0.04f, 0}, {1.3f, 0.08f, 1.3f}, look.cage,
                               GameLayers::Props));
    // Counted apart from the loops, so the skipped corners leave no gaps in the names.
    int bar = 0;
    // Each step places a bar on all four sides, with a running through -0.6, -0.3, 0, 0.3 and 0.6.
    // Front and back get five each, the other two sides three each, so there are 16 bars, Bar_0 to
    // Bar_15.
    for (int i = 0; i <= 4; ++i) {
        const float a = -half + 0.3f * static_cast<float>(i);
        const glm::vec3 spots[] = {{a, 0, half}, {a, 0, -half}, {half, 0, a}, {-half, 0, a}};
        for (int s = 0; s < 4; ++s) {
            if (s >= 2 && (i == 0 || i == 4)) continue;  // the corners are already there
            glm::vec3 p = spots[s];
            p.y = height * 0.5f;
            auto* b = FigureBuilder::Piece("Bar_" + std::to_string(bar++), c, P::Cylinder, p,
                                           {0.04f, height, 0.04f}, look.cage, GameLayers::Props);
            b->tag = "Metal";
            b->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
        }
    }
    // Release parts: padlocks on the door, in front of the bars, facing the cage's forward.
    for (int i = 0; i < look.locks; ++i) {
        // Spreads the padlocks evenly from -0.15 to 0.15: two sit at the ends, three at -0.15, 0
        // and 0.15. A single one is centred by its own case, since the formula would divide by
        // zero. At 0.14 wide, up to three fit side by side without overlapping.
        const float x = look.locks == 1
                            ? 0.0f
                            : -0.15f + 0.3f * static_cast<float>(i) / static_cast<float>(look.locks - 1);
        // The TrapRelease layer sets a padlock apart from the bars on Props, although both are
        // tagged as metal.
        GameObject* lock =
            FigureBuilder::Piece("Lock_" + std::to_string(i), c, P::Box, {x, 1.0f, half + 0.06f},
                                 {0.14f, 0.18f, 0.06f}, look.lock, GameLayers::TrapRelease);
        lock->tag = "Metal";
        lock->AddComponent<BoxCollider>();
        // Placed in the padlock's own space, so the numbers are shares of its size: 0.7 of a
        // height of 0.18 is about 0.13 above its centre. It gets no collider here.
        FigureBuilder::Piece("Shackle", &lock->transform(), P::Box, {0, 0.7f, 0}, {0.6f, 0.5f, 0.4f},
                             Color{0.7f, 0.7f, 0.72f, 1}, GameLayers::TrapRelease);
    }
    // Called once the cage and its padlocks already hang from the root.
    FigureBehaviours::AddTrap(body);
    return body.root;
}

GameObject* BuildBarrel() {
    const BarrelLook& look = LoadedContent().figures.barrel;
    GameObject* root = GameObject::Create("ExplosiveBarrel");
    root->layer = GameLayers::Explosive;
    root->tag = "Metal";
    // One box on the root stands for the whole intact barrel, and the drawn parts below get no
    // collider of their own. Half its height as the centre puts its bottom at y 0.
    auto* col = root->AddComponent<BoxCollider>();
    col->SetSize({0.6f, 0.9f, 0.6f});
    col->SetCenter({0, 0.45f, 0});
    Transform* t = &root->transform();
    const int layer = GameLayers::Explosive;
    FigureBuilder::Piece("Body", t, P::Cylinder, {0, 0.45f, 0}, {0.58f, 0.9f, 0.58f}, look.body, layer);
    // The bands are 0.61 across against the body's 0.58, so they stand out by 0.015 and do not
    // flicker against its surface.
    FigureBuilder::Piece("BandLow", t, P::Cylinder, {0, 0.22f, 0}, {0.61f, 0.04f, 0.61f}, look.band, layer);
    FigureBuilder::Piece("BandHigh", t, P::Cylinder, {0, 0.68f, 0}, {0.61f, 0.04f, 0.61f}, look.band, layer);
    FigureBuilder::Piece("Lid", t, P::Cylinder, {0, 0.905f, 0}, {0.5f, 0.02f, 0.5f},
                         Color{0.25f, 0.05f, 0.05f, 1}, layer);
    FigureBuilder::Piece("Hazard", t, P::Box, {0, 0.5f, 0.295f}, {0.22f, 0.18f, 0.02f},
                         Color{1, 0.85f, 0.1f, 1}, layer);
    for (int i = 0; i < look.pieces; ++i) {
        // Spaces the pieces evenly round the barrel, each turned by its own angle so that its thin
        // side faces outward. With 8 pieces, number 2 is at 90 degrees, at x 0.27 and z 0. With no
        // pieces the loop is skipped, so nothing divides by zero.
        const float deg = 360.0f * static_cast<float>(i) / static_cast<float>(look.pieces);
        const float rad = glm::radians(deg);
        // A piece's width is its share of the circumference at radius 0.29, which is also where
        // its outer face lies (0.27 plus half of 0.04). Eight pieces are about 0.23 wide each.
        const float arc = 2.0f * 3.14159265f * 0.29f / static_cast<float>(look.pieces);
        GameObject* piece = FigureBuilder::Piece(
            "Piece_" + std::to_string(i), t, P::Box, {0.27f * std::sin(rad), 0.45f, 0.27f * std::cos(rad)},
            {arc, 0.88f, 0.04f}, look.body, GameLayers::Props, {0, deg, 0});
        auto* rb = piece->AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        // Kinematic and inactive, the pieces stay in place inside the barrel until it breaks.
        rb->SetKinematic(true);
        piece->AddComponent<BoxCollider>();
        piece->SetActive(false);
    }
    root->AddComponent<BlobShadow>()->radius = 0.5f;
    auto* boom = root->AddComponent<ExplosiveScript>();
    // Despite its name this field takes a mask of layers, bits 9 and 12, and not a layer number.
    boom->layer = GameLayers::BlastMask;
    boom->ExplosionFX = BlastEffect::Template();
    boom->AudioSourcePrefab = OneShotSound::Template();
    boom->ExplosionSoundClip = std::string(ClipLibrary::kExplosion);
    // Must follow the loop that makes the pieces. The test accepts names that start with "Piece_",
    // which leaves out the body, bands, lid and hazard sign.
    for (Transform* ch : t->children())
        if (ch->gameObject()->name.rfind("Piece_", 0) == 0) boom->BrokenParts.emplace_back(ch->gameObject());
    return root;
}

// The player's rifle at the post, as a sniper holds one: the body bladed to the right, the butt in the
// right shoulder's pocket. The holder is the butt, its forward the barrel's; the aim rig turns the figure
// so that forward is where the camera looks.
constexpr glm::vec3 kButtPocket{0.19f, 1.45f, 0.05f};
// Degrees between the barrel and the figure's forward; the holder is turned by the negative,
// toward the figure's left.
constexpr float kBlade = 60.0f;
// The menu's low ready: the grip at the right of the belt, the barrel across the body toward the left
// foot, low enough that the left hand reaches under the fore-end.
constexpr glm::vec3 kLowGrip{0.12f, 1.22f, 0.18f};
// Euler degrees: 20 tips the muzzle down, -38 swings it to the left.
constexpr glm::vec3 kLowAcross{20.0f, -38.0f, 0.0f};

// `held`: the rifle sits low in the figure's hands (the menu's model); otherwise it is shouldered, and
// the post's aim rig points it.
GameObject* BuildPlayerModel(const char* name, bool held) {
    const ContentSet& content = LoadedContent();
    FigureKindLook kind;
    kind.skin = content.figures.playerSkin;
    // Presets, hats and guns are added in the order of their shop lists, so an index into a list
    // also picks the matching entry here.
    for (const ShopItem& s : content.shop.characters) kind.presets.push_back(s.look);
    FigureBody body = BuildHuman(name, GameLayers::Player, kind);
    auto* looks = body.root->GetComponent<CharacterPresetSelectionScript>();
    for (size_t i = 0; i < content.shop.hats.size(); ++i) {
        GameObject* hat = FigureBuilder::BuildHeadwear(&body.head->transform(), content.shop.hats[i].hat,
                                                       kind.skin, "Hat_" + std::to_string(i),
                                                       GameLayers::Player, content.figures.models);
        // Just the first hat is shown at the start; the others are built but inactive.
        hat->SetActive(i == 0);
        looks->AllHats.emplace_back(hat);
    }
    GameObject* holder = GameObject::Create("GunHolder", &body.root->transform());
    holder->layer = GameLayers::Player;
    auto* pose = body.root->GetComponent<FigurePose>();
    const glm::vec3 leftPalm = Palm(body, FigurePart::LowerArmL, "HandL", 0.07f);
    // Shoulder can be called before any gun exists, because the pose works out its hold later from
    // the gun then shown in the holder.
    if (held) {
        holder->transform().SetLocalPosition(kLowGrip);
        holder->transform().SetLocalRotation(Quat::Euler(kLowAcross));
        pose->Shoulder(holder, RightGrip(body), leftPalm, false);
    } else {
        holder->transform().SetLocalPosition(kButtPocket);
        holder->transform().SetLocalRotation(Quat::Euler(0, -kBlade, 0));
        pose->Shoulder(holder, RightGrip(body), leftPalm);
    }
    for (size_t i = 0; i < content.shop.guns.size(); ++i) {
        // The chosen mark's position, taken in the holder's space, is subtracted to bring that
        // mark onto the holder's origin. A butt at z -0.3 moves the gun forward by 0.3. This
        // relies on BuildGun leaving the gun at the origin; a gun without the mark stays there.
        GameObject* gun =
            FigureBuilder::BuildGun(&holder->transform(), content.shop.guns[i].gun,
                                    "Gun_" + std::to_string(i), GameLayers::Player, content.figures.models);
        // Every gun's butt on the holder, whatever its length; held low, its grip.
        if (const Transform* mark = FigureBuilder::GunMark(gun->transform(), held ? "Grip" : "Butt"))
            gun->transform().SetLocalPosition(-holder->transform().InverseTransformPoint(mark->position()));
        // One gun at a time is shown, since the pose shapes both hands to the one that is visible.
        gun->SetActive(i == 0);
        looks->AllGuns.emplace_back(gun);
    }
    // Both aim points hang from the root and not from a body part, so they keep their height when
    // the pose leans or turns the head.
    GameObject* lookAt = GameObject::Create("EnemyLookAtPos", &body.root->transform());
    lookAt->transform().SetLocalPosition({0, FigureBuilder::kHeadCentre, 0});
    GameObject* target = GameObject::Create("EnemyBulletTargetPos", &body.root->transform());
    target->transform().SetLocalPosition({0, 1.35f, 0});
    return body.root;
}

// Gives null for an index outside the list, negative ones included, so a caller can treat a
// missing item as nothing to wear. The pointer leads into the list itself and is valid only as
// long as the list is not changed.
template <class T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

GameObject* BuildFlyingBox() {
    const FlyingBoxLook& look = LoadedContent().figures.flyingBox;
    GameObject* root = GameObject::Create("FlyingBoxSystem");
    // The crate and the drop marker are siblings under the root, so whatever moves the crate does
    // not carry the marker along.
    GameObject* box = GameObject::Create("FlyingBox", &root->transform());
    box->layer = GameLayers::FlyingBox;
    box->AddComponent<Animator>();
    Transform* b = &box->transform();
    GameObject* hit = GameObject::Create("HitBox", b);
    hit->tag = "FlyingBox";
    hit->layer = GameLayers::FlyingBox;
    // The crate measures 0.8 a side, so this box gives a margin of 0.05 all round.
    hit->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
    struct Panel {
        glm::vec3 pos, size;
    };
    // The six panels meet without overlapping: top and bottom cover the full 0.8, the x sides fit
    // between them at 0.68 high, and the z sides fit inside both at 0.68 square.
    const Panel panels[] = {{{0, 0.37f, 0}, {0.8f, 0.06f, 0.8f}},   {{0, -0.37f, 0}, {0.8f, 0.06f, 0.8f}},
                            {{0.37f, 0, 0}, {0.06f, 0.68f, 0.8f}},  {{-0.37f, 0, 0}, {0.06f, 0.68f, 0.8f}},
                            {{0, 0, 0.37f}, {0.68f, 0.68f, 0.06f}}, {{0, 0, -0.37f}, {0.68f, 0.68f, 0.06f}}};
    for (size_t i = 0; i < std::size(panels); ++i) {
        GameObject* p = FigureBuilder::Piece("Panel_" + std::to_string(i), b, P::Box, panels[i].pos,
                                             panels[i].size, look.crate, GameLayers::Props);
        Material& m = p->GetComponent<MeshRenderer>()->material();
        m.emissionColor = look.glow;
        m.EnableKeyword("_EMISSION");
        auto* rb = p->AddComponent<Rigidbody>();
        rb->mass = 1.0f;
        // Kinematic, so the panels travel with the crate. Their colliders are off because they lie
        // on Props, which ShotMask includes, and a shot is meant to meet the hit box.
        rb->SetKinematic(true);
        p->AddComponent<BoxCollider>()->SetEnabled(false);
    }
    // Runs from the crate's top at 0.4 up to 1.3, ending 0.1 inside the balloon, whose lowest
    // point is at 1.2.
    FigureBuilder::Piece("String", b, P::Cylinder, {0, 0.85f, 0}, {0.02f, 0.9f, 0.02f},
                         Color{0.9f, 0.9f, 0.9f, 1}, GameLayers::FlyingBox);
    FigureBuilder::Piece("Balloon", b, P::Sphere, {0, 1.9f, 0}, {1.2f, 1.4f, 1.2f}, look.balloon,
                         GameLayers::FlyingBox);
    GameObject* burstCentre = GameObject::Create("ExplotionPoint", b);
    burstCentre->transform().SetLocalPosition({0, -0.2f, 0});
    GameObject* drop = GameObject::Create("FlyingDrop", &root->transform());
    auto* flight = root->AddComponent<FlyingBoxScript>();
    flight->FlyingBox = box;
    flight->FlyingDrop = drop;
    flight->FlyingBoxCollders.emplace_back(hit->GetComponent<Collider>());
    flight->FlyingBoxAnimator = box->GetComponent<Animator>();
    flight->ExplotionPoint = burstCentre;
    // Both lists are filled in one pass, so the same index means the same panel in each. The name
    // test skips the hit box, string, balloon and burst point.
    for (Transform* ch : b->children()) {
        GameObject* g = ch->gameObject();
        if (g->name.rfind("Panel_", 0) != 0) continue;
        flight->FlyingBoxParts.emplace_back(g->GetComponent<Rigidbody>());
        flight->FlyingBoxMat.emplace_back(g->GetComponent<MeshRenderer>());
    }
    flight->AudioSourcePrefab = OneShotSound::Template();
    flight->BurstSoundClip = std::string(ClipLibrary::kBoxBurst);
    return root;
}

}  // namespace

// The static is made on the first call and shared by later ones, so the returned reference stays
// valid. The accessors below work the same way.
const Prefab& EnemyPrefab() {
    static const Prefab p{"Enemy", [] { return BuildEnemy(false); }};
    return p;
}
const Prefab& BossPrefab() {
    static const Prefab p{"Boss", [] { return BuildEnemy(true); }};
    return p;
}
const Prefab& BossPortraitPrefab() {
    static const Prefab p{"BossPortrait", [] { return BuildBossPortrait(); }};
    return p;
}
const Prefab& CivilianPrefab() {
    static const Prefab p{"Civilian", [] { return BuildCivilian(); }};
    return p;
}
const Prefab& TrapPrefab() {
    static const Prefab p{"TrappedCivilian", [] { return BuildTrap(); }};
    return p;
}
const Prefab& BarrelPrefab() {
    static const Prefab p{"ExplosiveBarrel", [] { return BuildBarrel(); }};
    return p;
}
// Passes false for the shouldered rifle; MenuModelPrefab runs the same builder with true for the
// low hold.
const Prefab& PlayerModelPrefab() {
    static const Prefab p{"PlayerModel", [] { return BuildPlayerModel("PlayerModel", false); }};
    return p;
}
// Builds a new figure on each call, with no Prefab in between. An unknown skin leaves the preset
// list empty, and an unknown hat is simply left off.
GameObject* BuildDressedFigure(int skin, int hat) {
    const ContentSet& content = LoadedContent();
    FigureKindLook kind;
    kind.skin = content.figures.playerSkin;
    if (const ShopItem* look = At(content.shop.characters, skin)) kind.presets.push_back(look->look);
    FigureBody body = BuildHuman("DressedFigure", GameLayers::IgnoreRaycast, kind);
    if (const ShopItem* headwear = At(content.shop.hats, hat))
        FigureBuilder::BuildHeadwear(&body.head->transform(), headwear->hat, kind.skin, "Hat",
                                     GameLayers::IgnoreRaycast, content.figures.models);
    return body.root;
}
const Prefab& MenuModelPrefab() {
    static const Prefab p{"MenuModel", [] { return BuildPlayerModel("MenuModel", true); }};
    return p;
}
const Prefab& FlyingBoxPrefab() {
    static const Prefab p{"FlyingBox", [] { return BuildFlyingBox(); }};
    return p;
}

}  // namespace ls
