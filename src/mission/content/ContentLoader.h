#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mission/content/ContentData.h"

namespace ls {

// Reads the content files and checks them; any fault throws ContentError with its one-line message.
// The maps are read in MapLoader.cpp.
//   figures.json      looks of enemies, bosses, civilians, captives, traps, barrels and the flying box
//   shop.json         the "Characters", "Hats" and "Guns" lists and how each item looks
//   prizes.json       the win screen's prizes and the mission's offers (PrizeListsLoader)
//   maps/river.json   the River map: materials, kits, pieces and level layouts; a kit may be drawn from a
//                     model (models/props/<kit>.gltf) whose parts are painted with the map's materials
//   maps/town.json    the Town map
//   missions.json     the authored missions and the repeating ones
//   models/           the figures' glTF models: human.gltf (a node per hit-box part), rifle.gltf (with
//                     its "Muzzle"), headwear/<kind>.gltf for every kind of headwear a look or hat wears
class ContentLoader {
public:
    static constexpr int kMissionBullets = 7;   // the stored allowance a layout must be won with
    static constexpr float kBlastReach = 4.5f;  // barrel to enemy, a little inside the 5 m blast
    static constexpr size_t kMaxMapPieces = 3000;
    static constexpr float kWorldReach = 10000.0f;  // metres from a map's centre, and the largest size
    static constexpr float kMaxScale = 100.0f;
    static constexpr size_t kMaxMissionName = 40;    // characters: one line on the start screen
    static constexpr float kMaxModelReach = 500.0f;  // metres from a kit model's origin
    // A node's coarser version for far away is its sibling of the name with this added.
    static constexpr const char* kFarSuffix = ".lod1";
    using ModelCache = std::map<std::string, std::shared_ptr<const MeshAsset>>;

    static ContentSet LoadAll(const std::filesystem::path& root);

    static FigureContent LoadFigures(const std::filesystem::path& root);
    static ShopContent LoadShop(const std::filesystem::path& root);
    // `cache`, when given, holds the kit models already read (by file), so maps share them.
    static MapData LoadMap(const std::filesystem::path& root, const std::string& relative, int bossPresets,
                           ModelCache* cache = nullptr);
    // Reads a glTF model below the content folder; every node in `needed` must be there (`neededBy` says
    // what for, in the message).
    static std::shared_ptr<const MeshAsset> LoadModel(const std::filesystem::path& root,
                                                      const std::string& relative,
                                                      const std::vector<std::string>& needed,
                                                      const std::string& neededBy);
    static void LoadFigureModels(const std::filesystem::path& root, const std::vector<HeadwearKind>& kinds,
                                 FigureModels& out);
    static const char* HeadwearName(HeadwearKind kind);
    static MissionLists LoadMissions(const std::filesystem::path& root, const MapData& river,
                                     const MapData& town);

    // The fewest shots that win a layout: one per trap, one per enemy, but one barrel for a standing group.
    static int ShotsToWin(const LayoutData& layout);
    // How messages name a content file: the path that was read, below the content folder in use.
    static std::string DisplayName(const std::filesystem::path& root, const std::string& relative);
};

}  // namespace ls
