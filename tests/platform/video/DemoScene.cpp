/*
 * Builds a repeatable scene from primitive shapes, figures, debug markers, a camera and an
 * optional HUD. Places, heights, colours and poses follow from loop indices and not from random
 * numbers, so equal arguments give an equal scene. Prim makes each object that has a mesh, Figure
 * groups six of them under a root with an Animator, and Build puts everything together. The
 * returned struct holds plain pointers to the few objects a caller needs to reach; it does not own
 * them.
 */
#include "DemoScene.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"

using namespace ls;

namespace demo {

namespace {
// Editor markers every frame, as the game's marker components do.
class Markers : public Component {
    LS_COMPONENT(Markers)
public:
    void Update() override {
        DebugDraw::WireSphere({-3, 1, 12}, 1.0f, Color(1, 1, 0, 1));
        DebugDraw::SolidSphere({-3, 2.4f, 12}, 0.3f, Color(1, 0.3f, 0.1f, 1));
        DebugDraw::WireCube({3, 0.5f, 10}, {1, 1, 1}, Color(0, 1, 1, 1));
        DebugDraw::Line({-4, 0.05f, 8}, {4, 0.05f, 16}, Color(1, 1, 1, 1));
    }
};

// Position and scale are relative to `parent`, or to the world when it is null. The object is
// returned so that the caller can change it further, as is done for the lamp.
GameObject* Prim(const char* name, PrimitiveType t, glm::vec3 pos, glm::vec3 scale, Color c,
                 Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetLocalPosition(pos);
    g->transform().SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->shape = t;
    r->material().color = c;
    return g;
}

// `at` is the point between the feet: the legs are centred at 0.45 and 0.9 tall, so they reach
// from 0 to 0.9, where the torso begins (1.2 - 0.3). The measures equal those of the figure in
// FigurePoserTest.cpp and should change together with them.
GameObject* Figure(glm::vec3 at, float yaw, Color shirt, bool walking, bool alert) {
    GameObject* root = GameObject::Create("Figure");
    root->transform().SetLocalPosition(at);
    root->transform().SetLocalRotation(Quat::Euler(0, yaw, 0));
    Transform* t = &root->transform();
    const Color skin{0.9f, 0.72f, 0.6f, 1};
    Prim("Head", PrimitiveType::Sphere, {0, 1.66f, 0}, {0.28f, 0.28f, 0.28f}, skin, t);
    Prim("Torso", PrimitiveType::Box, {0, 1.2f, 0}, {0.42f, 0.6f, 0.24f}, shirt, t);
    Prim("ArmL", PrimitiveType::Box, {-0.29f, 1.16f, 0}, {0.13f, 0.62f, 0.14f}, shirt, t);
    Prim("ArmR", PrimitiveType::Box, {0.29f, 1.16f, 0}, {0.13f, 0.62f, 0.14f}, shirt, t);
    Prim("LegL", PrimitiveType::Box, {-0.1f, 0.45f, 0}, {0.16f, 0.9f, 0.2f}, {0.2f, 0.25f, 0.4f, 1}, t);
    Prim("LegR", PrimitiveType::Box, {0.1f, 0.45f, 0}, {0.16f, 0.9f, 0.2f}, {0.2f, 0.25f, 0.4f, 1}, t);
    auto* a = root->AddComponent<Animator>();
    // These two bools select the pose in FigurePoser::Choose: "Move" walks, "Alert" aims, and both
    // together walk while aiming.
    a->SetBool("Move", walking);
    a->SetBool("Alert", alert);
    return root;
}
}  // namespace

Scene Build(int boxes, int figures, bool hud) {
    Scene s;
    Prim("Ground", PrimitiveType::Plane, {0, 0, 20}, {8, 1, 8}, {0.35f, 0.55f, 0.3f, 1});
    const Color palette[] = {{0.8f, 0.3f, 0.2f, 1},
                             {0.3f, 0.45f, 0.8f, 1},
                             {0.85f, 0.75f, 0.3f, 1},
                             {0.6f, 0.6f, 0.62f, 1},
                             {0.55f, 0.35f, 0.2f, 1}};
    // The smallest square grid that holds all boxes: for 12 the root is 3.46, so there are four
    // columns and three rows.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(boxes)))));
    for (int i = 0; i < boxes; ++i) {
        const float x = static_cast<float>(i % side) - static_cast<float>(side) * 0.5f;
        const float z = static_cast<float>(i / side);
        // i * 7 % 5 runs through 0, 2, 4, 1, 3, which gives heights of 0.5, 1.3, 2.1, 0.9 and 1.7,
        // so neighbours in a row differ.
        const float h = 0.5f + static_cast<float>((i * 7) % 5) * 0.4f;
        // Spread out along both axes, leaving the middle of the view open for the figures.
        const float spread = 70.0f / static_cast<float>(side);
        // With four columns the spread is 17.5, so the first row stands at x = -39, -21.5, 4 and
        // 21.5: the 4 added on either side keeps the middle clear. Half the height as y sets each
        // box on the ground.
        const glm::vec3 pos{x * spread + (x >= 0 ? 4.0f : -4.0f), h * 0.5f, 8.0f + z * spread};
        Prim("Box", PrimitiveType::Box, pos, {1.6f, h, 1.6f}, palette[i % 5]);
    }
    Prim("Barrel", PrimitiveType::Cylinder, {1.5f, 0.6f, 9}, {0.8f, 0.6f, 0.8f}, {0.8f, 0.1f, 0.1f, 1});
    GameObject* lamp =
        Prim("Lamp", PrimitiveType::Sphere, {-1.5f, 1.2f, 9}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.1f, 1});
    // The base colour is very dark, so a bright yellow lamp in the picture comes from its
    // emission.
    Material& m = lamp->GetComponent<MeshRenderer>()->material();
    m.emissionColor = {1, 0.9f, 0.3f, 1};
    m.EnableKeyword("_EMISSION");
    Prim("Pill", PrimitiveType::Capsule, {3, 1, 12}, {0.6f, 0.5f, 0.6f}, {0.3f, 0.7f, 0.7f, 1});
    for (int i = 0; i < figures; ++i) {
        // Ten figures to a row, 1.4 apart, from -6.3 to 6.3 and so centred on the camera; each
        // further row stands 3 units behind.
        const float x = static_cast<float>(i % 10) * 1.4f - 6.3f;
        const float z = 10.0f + static_cast<float>(i / 10) * 3.0f;
        // Turned to face the camera, give or take 30 degrees: figure 0 has a yaw of 150, figure 1
        // of 173. The two remainders mix the poses: 0 walks, 1 stands aiming, 4 does both.
        GameObject* f = Figure({x, 0, z}, 180.0f + static_cast<float>(i * 23 % 60) - 30.0f,
                               palette[(i + 2) % 5], i % 2 == 0, i % 3 == 1);
        // Keeps the first figure, which is a walking one. With `figures` at 0 the pointer stays
        // null, so a caller has to allow for that.
        if (!s.figure) s.figure = f;
    }

    GameObject::Create("Markers")->AddComponent<Markers>();
    s.camera = GameObject::Create("Main Camera");
    s.camera->tag = "MainCamera";
    s.camera->transform().SetLocalPosition({0, 1.8f, 0});
    s.camera->transform().SetLocalRotation(Quat::Euler(6, 0, 0));
    s.camera->AddComponent<Camera>()->fieldOfView = 50;

    GameObject* canvas = Ui::Canvas("HudCanvas", 10);
    // Stands outside the `hud` switch, so aimDot is set whether or not the rest of the HUD is
    // built.
    s.aimDot = Ui::Panel(canvas, "AimDot", kAimDot, Ui::Anchor::Centre(), {0, 0}, {80, 80}, "crosshair");
    if (hud) {
        Text* title = Ui::Label(canvas, "Title", "LONG<color=#ffcc33>SHOT</color>", 44, Ui::Anchor::Top(),
                                {0, -16}, {600, 60});
        title->bold = true;
        Ui::Panel(canvas, "Bullet", {1, 0.8f, 0.3f, 1}, Ui::Anchor::TopLeft(), {24, -20}, {36, 56}, "bullet");
        Text* count = Ui::Label(canvas, "Count", "x 7", 40, Ui::Anchor::TopLeft(), {70, -22}, {200, 52});
        count->alignment = Text::Align::Left;
        Ui::Panel(canvas, "Skull", {0.9f, 0.2f, 0.2f, 1}, Ui::Anchor::Top(), {-300, -20}, {48, 48}, "skull");
        Image* health =
            Ui::Panel(canvas, "Health", {0.2f, 0.85f, 0.3f, 1}, Ui::Anchor::Bottom(), {0, 24}, {400, 22});
        health->type = Image::Type::Filled;
        health->fillAmount = 0.7f;
        health->cornerRadius = 8;
        Image* reload = Ui::Panel(canvas, "Reload", {1, 1, 1, 0.8f}, Ui::Anchor::BottomLeft(), {30, 30},
                                  {70, 70}, "ring");
        reload->type = Image::Type::Filled;
        reload->fillMethod = Image::FillMethod::Radial360;
        // Leaves 216 of the ring's 360 degrees visible.
        reload->fillAmount = 0.6f;
        Ui::MakeButton(canvas, "PauseBtn", "II", Ui::Anchor::TopRight(), {-24, -20}, {72, 72},
                       {0.1f, 0.1f, 0.15f, 0.8f});
        Button* off =
            Ui::MakeButton(canvas, "Shop", "SHOP", Ui::Anchor::BottomRight(), {-30, 120}, {180, 64});
        // PauseBtn keeps its default, so the HUD has a disabled button to compare with it.
        off->interactable = false;
        const char* icons[] = {"coin", "heart", "lock", "star", "arrow", "circle"};
        // The bound must match the number of icons. Each name serves as both object name and
        // sprite name, and the offsets run from 150 down to -100 in steps of 50.
        for (int i = 0; i < 6; ++i)
            Ui::Panel(canvas, icons[i], {1, 0.85f, 0.3f, 1}, Ui::Anchor::Right(),
                      {-30, 150.0f - 50.0f * static_cast<float>(i)}, {40, 40}, icons[i]);
    }
    return s;
}

}  // namespace demo
