#include "player/PlayerRig.h"

#include <string>
#include <vector>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "actors/OneShotSound.h"
#include "mission/content/GameContent.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "player/AimControllerManager.h"
#include "player/AimRigGeometry.h"
#include "player/ControllerManager.h"
#include "player/EdgeTouchZone.h"
#include "player/EnemyDetectionSystem.h"
#include "player/FiringManager.h"
#include "player/InputControlManager.h"
#include "player/LayerAndTagCheckerManager.h"
#include "player/OwnFigureHider.h"
#include "player/ScopeOverlay.h"
#include "player/TouchOnlyControl.h"
#include "player/WeaponsCameraRotation.h"
#include "player/WeaponsScript.h"
#include "player/effects/ImpactTemplates.h"
#include "player/effects/ShotTemplates.h"
#include "player/effects/SlowMoBulletTemplate.h"

namespace ls {

namespace {
using Ui::Anchor;

const glm::vec3 kPivot = AimRigGeometry::kPivot;
const glm::vec3 kMainCameraOffset{0.0f, 0.0f, AimRigGeometry::kMainCameraAhead};
const glm::vec3 kAimCameraOffset{0.0f, 0.0f, AimRigGeometry::kAimCameraAhead};
// Over the right shoulder, a little behind it: the bullet is watched leaving the rifle the figure holds.
const glm::vec3 kSlowMoCameraOffset{-0.4f, -0.5f, -0.5f};

GameObject* Point(const std::string& name, Transform* parent, const glm::vec3& pos) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetLocalPosition(pos);
    return g;
}

struct Figure {
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    CharacterPresetSelectionScript* preset = nullptr;
    GameObject* gunHolder = nullptr;  // its forward is where the figure aims
};

// The player's figure, standing bladed to its shouldered rifle: turned so the rifle, not the chest, faces
// where the rig looks. The rifle alone follows the aim's pitch, turning in the shoulder, and the arms
// and head follow the rifle: turning the body about its waist would lift the muzzle into the view's
// centre when looking down from a roof.
Figure BuildFigure(Transform* parent) {
    Figure f;
    f.root = Engine::Get().Instantiate(PlayerModelPrefab(), parent);
    f.animator = f.root->GetComponent<Animator>();
    f.preset = f.root->GetComponent<CharacterPresetSelectionScript>();
    Transform* root = &f.root->transform();
    Transform* holder = root->Find("GunHolder");
    if (holder) root->SetLocalRotation(glm::inverse(holder->localRotation()));
    f.gunHolder = holder ? holder->gameObject() : f.root;
    return f;
}

// Each gun has its own voice; the last one mixes two.
std::vector<AudioClipPtr> FireSoundsOf(int index) {
    switch (index % 4) {
        case 1:
            return {WeaponClip("RifleShotSuppressed")};
        case 2:
            return {WeaponClip("RifleShotHeavy")};
        case 3:
            return {WeaponClip("RifleShot"), WeaponClip("RifleShotHeavy")};
        default:
            return {WeaponClip("RifleShot")};
    }
}

// One weapon per gun of the figure; its shot effects start at that gun's muzzle.
WeaponsScript* BuildWeapon(int index, Transform* parent, Transform* gunModel) {
    GameObject* g = Point("Weapon" + std::to_string(index), parent, glm::vec3(0.0f));
    auto* w = g->AddComponent<WeaponsScript>();
    // Scatter small enough that a steady aim at a torso a hundred metres off still hits it.
    w->inaccuracy = 0.002f;
    w->range = 300.0f;
    w->mask = GameLayers::ShotMask;
    w->alertRange = 6.0f;
    w->ShellObject = ShellPrefab();
    w->ShellThrowForce = kShellMass * 2.5f;  // an impulse: the case leaves at 2.5 m/s
    w->AudioSourcePrefab = OneShotSound::Template();
    w->FireSounds = FireSoundsOf(index);
    Transform* muzzle = gunModel ? gunModel->Find("Muzzle") : nullptr;
    Transform* at = muzzle ? muzzle : gunModel ? gunModel : &g->transform();
    // Just clear of the muzzle, so the slow-motion bullet is seen leaving it rather than inside its end.
    w->BulletSpawnTransform = Point("BulletSpawn", at, {0, 0, 0.04f});
    GameObject* shell = Point("ShellSpawn", gunModel ? gunModel : &g->transform(), {0.05f, 0.05f, 0});
    shell->transform().SetLocalRotation(Quat::Euler(0, 90, 0));  // spent shells fly out to the right
    w->ShellSpawnTransform = shell;
    w->MuzzleFlash = BuildMuzzleFlash("MuzzleFlash", at, {0, 0, 0.06f}, {0.12f, 0.12f, 0.2f});
    return w;
}

CanvasGroup* EdgeZone(GameObject* canvas, const std::string& name, TouchInput::Edge edge, Anchor a,
                      float value, InputControlManager* input) {
    GameObject* zone = Ui::Node(canvas, name + "EdgeZone", a);
    auto* z = zone->AddComponent<EdgeTouchZone>();
    z->edge = edge;
    z->Value = value;
    z->target = input;
    Image* glow = Ui::Panel(zone, name + "EdgeGlow", Color(1, 1, 1, 0.35f));
    glow->raycastTarget = false;
    auto* group = glow->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    return group;
}

}  // namespace

PlayerRigParts BuildPlayerRig(GameObject* controllerCanvas, GameObject* hudCanvas) {
    // Components update in the order they are made: input first, so a press is seen before this frame's
    // zoom step, and the controller last, so the camera settles after the rig and the aim bone.
    GameObject* controllerObj = GameObject::Create("ControllerManager");

    GameObject* inputObj = GameObject::Create("InputControlManager", &controllerCanvas->transform());
    inputObj->SetActive(false);
    auto* input = inputObj->AddComponent<InputControlManager>();
    input->LeftEdgeImage = EdgeZone(controllerCanvas, "Left", TouchInput::Edge::Left,
                                    Anchor{{0, 0}, {0.06f, 1}, {0, 0.5f}}, -0.5f, input);
    input->RightEdgeImage = EdgeZone(controllerCanvas, "Right", TouchInput::Edge::Right,
                                     Anchor{{0.94f, 0}, {1, 1}, {1, 0.5f}}, 0.5f, input);
    Image* fire = Ui::Panel(controllerCanvas, "FireControl", Color(1, 1, 1, 0.2f), Anchor::BottomRight(),
                            {-90, 70}, {190, 190}, "FireButton");
    fire->cornerRadius = 95.0f;
    Ui::Panel(fire->gameObject(), "FireIcon", Color(0.9f, 0.2f, 0.2f, 0.8f), Anchor::Centre(), {0, 0},
              {70, 70})
        ->cornerRadius = 35.0f;
    auto* touchOnly = inputObj->AddComponent<TouchOnlyControl>();
    touchOnly->Control = fire->gameObject();
    fire->gameObject()->SetActive(false);

    // Made before the figure, so the rifle is aimed before the figure's pose puts the hands on it.
    GameObject* aimObj = GameObject::Create("AimControllerManager");
    auto* aim = aimObj->AddComponent<AimControllerManager>();

    // --- the player at the post, hidden until the set-up has placed and dressed it
    GameObject* gfx = GameObject::Create("PlayerGfxBase");
    gfx->SetActive(false);
    Transform* gfxT = &gfx->transform();
    GameObject* yaw = Point("WeaponsCameraRotation", gfxT, kPivot);
    auto* rig = yaw->AddComponent<WeaponsCameraRotation>();
    // The body turns with the aim about the same upright axis as the camera, so it keeps its place at the
    // side of the view whichever way the player looks; only the pitch is left to the aim bone.
    Figure figure = BuildFigure(&yaw->transform());
    figure.root->transform().SetLocalPosition(-kPivot);
    Transform* lookAtT = figure.root->transform().Find("EnemyLookAtPos");
    Transform* bulletTargetT = figure.root->transform().Find("EnemyBulletTargetPos");
    GameObject* lookAt = lookAtT ? lookAtT->gameObject() : Point("EnemyLookAtPos", gfxT, {0, 1.66f, 0});
    GameObject* bulletTarget =
        bulletTargetT ? bulletTargetT->gameObject() : Point("EnemyBulletTargetPos", gfxT, {0, 1.35f, 0});

    GameObject* pitch = Point("UpDownRotateObject", &yaw->transform(), glm::vec3(0.0f));
    Transform* pitchT = &pitch->transform();
    rig->LeftRotateObject = yaw;
    rig->UpDownRotateObject = pitch;
    rig->RotationLocks.LeftRightRotationLock = RangeVars{-70.0f, 70.0f, 0.0f, 1.0f};
    // Posts stand on roofs up to 15 m high with targets 20-40 m off: looking down needs the wider range.
    rig->RotationLocks.UpDownRotationLock = RangeVars{-25.0f, 35.0f, 0.0f, 1.0f};

    GameObject* mainPos = Point("MainCameraPos", pitchT, kMainCameraOffset);
    GameObject* aimPos = Point("AimCameraPos", pitchT, kAimCameraOffset);
    GameObject* slowMoPos = Point("SlowMoCameraPos", pitchT, kSlowMoCameraOffset);
    // The rifle points a little below the line of sight, so its muzzle stays clear of the view's centre
    // however far down the player looks.
    GameObject* aimTarget = Point("AimTarget", pitchT, {0, -4.5f, 100});

    GameObject* camObj = GameObject::Create("MainCamera", &mainPos->transform());
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 2000.0f;
    rig->ViewCamera = cam;
    // The ears go where the eyes go, so a shot on the left of the view sounds on the left.
    camObj->AddComponent<AudioListener>();

    aim->targetTransform = aimTarget;
    aim->aimTransform = figure.gunHolder;
    aim->bone = figure.gunHolder;
    aim->WeaponsCameraRotationScript = rig;

    GameObject* firingObj = GameObject::Create("FiringManager");
    auto* firing = firingObj->AddComponent<FiringManager>();
    firing->PlayerCamera = cam;
    firing->SlowMoBulletPrefab = SlowMoBulletPrefab();
    const int guns = ShopListSize("Guns");  // indexed like the shop's gun list
    for (int i = 0; i < guns; ++i) {
        GameObject* model = figure.preset && i < static_cast<int>(figure.preset->AllGuns.size())
                                ? figure.preset->AllGuns[static_cast<size_t>(i)].get()
                                : nullptr;
        firing->AllWeapons.push_back(
            BuildWeapon(i, &firingObj->transform(), model ? &model->transform() : nullptr));
    }

    // --- HUD: health, hurt flash, scope, aim dot (drawn in this order)
    Image* bar =
        Ui::Panel(hudCanvas, "HealthBar", Color(0, 0, 0, 0.55f), Anchor::TopLeft(), {24, -92}, {300, 22});
    bar->cornerRadius = 4.0f;
    Image* fill = Ui::Panel(bar->gameObject(), "HealthFill", Color(0.25f, 0.85f, 0.35f, 1), Anchor::Fill(),
                            {0, 0}, {-6, -6});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    Image* flash = Ui::Panel(hudCanvas, "DamageFlash", Color(0.8f, 0, 0, 0));
    flash->raycastTarget = false;
    auto* damageAnim = flash->gameObject()->AddComponent<Animator>();
    // Each hit turns the screen red at once and lets it fade.
    flash->gameObject()->AddComponent<UiAnimation>()->OnTrigger("Hit", UiAnimation::Effect::Flash, 0.5f,
                                                                0.45f);
    const ScopeOverlay scopeOverlay = ScopeOverlay::Build();
    GameObject* scope = scopeOverlay.root;
    RectTransform* rotater = scopeOverlay.rotater;
    Image* dot = Ui::Panel(hudCanvas, "AimDot", Color::white(), Anchor::Centre(), {0, 0}, {10, 10});
    dot->cornerRadius = 5.0f;
    dot->raycastTarget = false;

    GameObject* impactsObj = GameObject::Create("LayerAndTagCheckerManager");
    impactsObj->AddComponent<LayerAndTagCheckerManager>()->Impacts = BuildImpactsData();
    GameObject* detectObj = GameObject::Create("EnemyDetectionSystem");
    auto* detect = detectObj->AddComponent<EnemyDetectionSystem>();
    // No scatter of its own: a steady dot reads better than one that flickers at a figure's edge.
    detect->inaccuracy = 0.0f;
    detect->range = 300.0f;
    detect->mask = GameLayers::ShotMask;
    detect->PlayerCamera = camObj;
    detect->AimDot = dot;
    detect->NormalColor = Color::white();
    detect->EnemyColor = Color(1.0f, 0.15f, 0.15f, 1);
    detect->CiviColor = Color(0.2f, 0.9f, 0.3f, 1);
    detect->TrapColor = Color(0.25f, 0.55f, 1.0f, 1);
    detect->ExplosiveColor = Color(1.0f, 0.55f, 0.1f, 1);

    auto* hider = controllerObj->AddComponent<OwnFigureHider>();
    hider->Scope = scope;
    hider->Figure = figure.root;

    auto* cm = controllerObj->AddComponent<ControllerManager>();
    cm->PlayerGfxBase = gfx;
    cm->characterPresetSelectionScript = figure.preset;
    cm->myInputControlManager = input;
    cm->ScopeBaseObject = scope;
    cm->PlayerCamera = cam;
    cm->MainCameraPos = mainPos;
    cm->AimCameraPos = aimPos;
    cm->SlowMoCameraPos = slowMoPos;
    cm->ScopeRotater = rotater;
    // A rifle scope's magnification: a figure at 80 m stands tall enough in the lens to read, and the
    // full zoom is reached in well under two seconds of holding.
    cm->ZoomInCameraFovValue = 12.0f;
    cm->CameraFovValueIncrimenter = 0.6f;
    cm->ScopeRotaterRotationMulti = glm::vec3(0.0f, 0.0f, 0.4f);
    cm->HealthFill = fill;
    cm->DamageAnim = damageAnim;
    cm->EnemyLookAtPos = lookAt;
    cm->EnemyBulletTargetPos = bulletTarget;

    return PlayerRigParts{figure.animator, figure.preset, cm, detect};
}

}  // namespace ls
