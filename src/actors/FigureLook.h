#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace ls {

// What sits on a figure's head: part of a look preset, or one of the player's shop hats.
enum class HeadwearKind { None, Hair, Cap, Beanie, Helmet, Balaclava, Beret, Bandana, Cowboy, TopHat };

struct HeadwearLook {
    HeadwearKind kind = HeadwearKind::None;
    Color color = Color::black();
};

// One look of a figure: the colours of its clothes and what it wears on its head.
struct PresetLook {
    std::string name;
    Color shirt = Color::white();
    Color pants = Color::gray();
    Color shoes{0.12f, 0.12f, 0.12f, 1};
    bool hasVest = false;
    Color vest = Color::black();
    HeadwearLook head;
};

// A kind of figure (enemy, boss, civilian, captive, the player): skin, size and its looks.
struct FigureKindLook {
    Color skin{0.85f, 0.66f, 0.5f, 1};
    float scale = 1.0f;
    std::vector<PresetLook> presets;
};

// A rifle held by a figure.
struct GunLook {
    Color body{0.15f, 0.15f, 0.15f, 1};
    Color accent{0.3f, 0.3f, 0.3f, 1};
    float length = 1.0f;  // relative to a standard rifle
    bool scope = true;
};

struct TrapLook {
    Color cage{0.3f, 0.3f, 0.32f, 1};
    Color lock{0.85f, 0.7f, 0.2f, 1};
    int locks = 1;  // release parts on the cage door
};

struct BarrelLook {
    Color body{0.7f, 0.1f, 0.1f, 1};
    Color band{0.9f, 0.9f, 0.9f, 1};
    int pieces = 6;
};

struct FlyingBoxLook {
    Color crate{0.75f, 0.55f, 0.25f, 1};
    Color glow{1.0f, 0.85f, 0.3f, 1};
    Color balloon{0.9f, 0.2f, 0.25f, 1};
};

struct MeshAsset;

// The models the figures are made of: the body (its parts' nodes are the hit boxes), the rifle and the
// headwear of every kind a look or a shop hat wears.
struct FigureModels {
    std::shared_ptr<const MeshAsset> human, rifle;
    std::map<HeadwearKind, std::shared_ptr<const MeshAsset>> headwear;
};

// Every figure look the templates are built from.
struct FigureContent {
    FigureModels models;
    FigureKindLook enemy, boss, civilian, captive;
    Color playerSkin{0.85f, 0.66f, 0.5f, 1};
    GunLook enemyGun;
    TrapLook trap;
    BarrelLook barrel;
    FlyingBoxLook flyingBox;
};

}  // namespace ls
