#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/FigureLook.h"
#include "mission/MissionDataHandler.h"
#include "platform/core/Color.h"
#include "platform/video/MeshRenderer.h"
#include "progress/WinScreenRewardsItemsData.h"

namespace ls {

// One primitive of a map, in world space once its kit has been placed.
struct MapPiece {
    std::string name;
    std::string group;     // the kit placement it came from; empty for loose pieces
    std::string material;  // the map material it was authored with
    PrimitiveType shape = PrimitiveType::Box;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 size{1.0f};  // metres along the piece's own axes
    Color color;
    std::string tag = "Untagged";
    int layer = 0;
    bool collider = true;
    bool trigger = false;
    // False for the pieces of a kit drawn from a model: they keep their collider, shadow, water and opening
    // (the frames are drawn from it), but the model stands for their look.
    bool drawn = true;
    float variation = 0;  // how far its colour wanders over the surface (SurfaceNoise)
    // A "shadow" part: no mesh and no collider, a soft blob `size.x` across on the ground at its position.
    bool shadow = false;
    // "window" or "door": framed when the scene is built (OpeningFrames), in `frameColor`.
    std::string opening;
    std::string frameMaterial;
    Color frameColor{0.92f, 0.9f, 0.85f, 1};
    // Drawn as water (WaterSurface) over its top face instead of as a primitive.
    struct Water {
        Color shallow;
        float waves = 0.05f;  // metres
    };
    std::optional<Water> water;
    // Above 0: only its top face is drawn, in square-ish tiles of about this many metres, so that the
    // colour variation has vertices to show on (a ground slab whose sides nobody sees).
    float tiled = 0;
    // The tiles across X and Z of a tiled piece (1 x 1 otherwise), at most kMaxTilesPerSide each way.
    static constexpr int kMaxTilesPerSide = 16;
    glm::ivec2 Tiles() const {
        if (tiled <= 0) return {1, 1};
        auto n = [this](float side) {
            return static_cast<int>(std::clamp(std::round(side / tiled), 1.0f, float(kMaxTilesPerSide)));
        };
        return {n(size.x), n(size.z)};
    }
};

// A place and a heading (degrees about +Y).
struct LayoutPoint {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

// A spawn point that may carry a closed route of named points.
struct ActorPoint {
    LayoutPoint at;
    std::vector<std::string> route;
};

struct BossPoint {
    ActorPoint at;
    int preset = 0;
    std::string sprite;
};

struct NamedPoint {
    std::string name;
    LayoutPoint at;
};

// One level layout of a map: where the mission's figures stand.
struct LayoutData {
    std::string name;
    LayoutPoint player;
    std::vector<NamedPoint> points;
    std::vector<ActorPoint> enemies;
    std::optional<BossPoint> boss;
    std::vector<ActorPoint> civilians;
    std::vector<LayoutPoint> barrels;
    std::vector<LayoutPoint> traps;
    std::optional<LayoutPoint> flyingBox, flyingDrop;

    const NamedPoint* FindPoint(const std::string& n) const {
        for (const NamedPoint& p : points)
            if (p.name == n) return &p;
        return nullptr;
    }
};

struct MapEnvironment {
    glm::vec3 sunDirection{-0.3f, -0.8f, 0.5f};
    Color sunColor{1, 0.96f, 0.88f, 1};
    Color ambientColor{0.45f, 0.5f, 0.58f, 1};
    bool fog = false;
    Color fogColor{0.7f, 0.78f, 0.85f, 1};
    float fogStart = 80.0f;
    float fogEnd = 300.0f;
    Color skyColor{0.36f, 0.55f, 0.82f, 1};  // overhead; the sky meets the fog colour at the horizon
};

// A map material's look, by the name a model's part is drawn with.
struct MapSurface {
    Color color;
    float variation = 0;
};

// A kit placement drawn from the kit's model: the node and its descendants, each part painted with the map
// material of its name (or the placement's recolour of it); a node's "<name>.lod1" sibling, when the file
// has one, stands for it far away.
struct MapModel {
    std::string group;  // the placement's, as its pieces'
    std::shared_ptr<const MeshAsset> asset;
    int node = -1;  // into asset->nodes
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    std::map<std::string, Color> recolor;
};

struct MapData {
    std::string name;
    std::string file;  // the file that was read, for messages
    MapEnvironment environment;
    std::vector<MapPiece> pieces;
    std::vector<MapModel> models;
    std::map<std::string, MapSurface> surfaces;  // every material of the map
    std::vector<LayoutData> layouts;
};

// One item of a shop list and how it looks on the player.
struct ShopItem {
    std::string name;
    std::string sprite;
    int price = 0;
    int buyCase = 0;
    int rewardUnlockValue = 3;
    int levelRewardUnlockNumber = 0;
    PresetLook look;   // "Characters"
    HeadwearLook hat;  // "Hats"
    GunLook gun;       // "Guns"
};

struct ShopContent {
    std::vector<ShopItem> characters, hats, guns;
};

// The win screen's prize sequence and fallbacks, and the mission's offer pools.
struct PrizeContent {
    std::vector<WinScreenRewardsItemsData> winSequence, winFallback;
    std::vector<WinScreenRewardsItemsData> shopItemOffers;
    std::string shopItemPrefix, shopItemPostfix;
    std::vector<WinScreenRewardsItemsData> flyingBox, flyingBoxExtra;
};

struct MissionLists {
    std::vector<MissionDataSets> missions, repeating;
};

// Every content file, loaded and checked.
struct ContentSet {
    std::filesystem::path root;
    FigureContent figures;
    ShopContent shop;
    PrizeContent prizes;
    MapData river, town;
    MissionLists missions;

    const MapData& Map(MissionLevelTypes t) const { return t == MissionLevelTypes::Town ? town : river; }
};

}  // namespace ls
