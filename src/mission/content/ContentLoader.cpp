/*
 * Reads the JSON content files into plain structs and loads the figures' models, turning faults
 * into ContentError. LoadAll runs the steps in order of need: figures and shop tell which headwear
 * models to load, the shop goes to the prize lists, the boss presets are counted for the maps, and
 * the maps' layouts bound the mission numbers. The small Read functions each take one JSON object
 * and return one look. Nothing is kept between calls, so a failed load leaves no half-filled set
 * behind.
 */
#include "mission/content/ContentLoader.h"

#include <map>

#include "actors/FigureBuilder.h"
#include "mission/content/ContentReading.h"
#include "mission/content/JsonReader.h"
#include "mission/content/PrizeListsLoader.h"
#include "platform/core/Echo.h"
#include "platform/video/MeshAsset.h"

namespace ls {

namespace {

using content::OpenContent;
using content::ReadPosition;

// In HeadwearKind's order; also the file names of their models.
const char* const kHeadwearNames[] = {"none",      "hair",  "cap",     "beanie", "helmet",
                                      "balaclava", "beret", "bandana", "cowboy", "tophat"};

// OneOf gives the position of the matched word, which is cast straight to HeadwearKind: "helmet"
// is at position 4 and becomes kind 4. A new kind therefore needs its name at the same place in
// kHeadwearNames and in the list here.
HeadwearLook ReadHeadwear(JsonReader r) {
    HeadwearLook h;
    h.kind = static_cast<HeadwearKind>(r.Get("kind").OneOf(
        {kHeadwearNames[0], kHeadwearNames[1], kHeadwearNames[2], kHeadwearNames[3], kHeadwearNames[4],
         kHeadwearNames[5], kHeadwearNames[6], kHeadwearNames[7], kHeadwearNames[8], kHeadwearNames[9]}));
    // A colour is required for real headwear and is not asked for with "none".
    if (h.kind != HeadwearKind::None) h.color = r.Get("color").Colour();
    r.Done();
    return h;
}

// Name, shirt and pants must be given; shoes, vest and head may be left out and then keep
// PresetLook's defaults.
PresetLook ReadLook(JsonReader r) {
    PresetLook l;
    l.name = r.Get("name").NonEmptyString();
    l.shirt = r.Get("shirt").Colour();
    l.pants = r.Get("pants").Colour();
    if (auto s = r.Find("shoes")) l.shoes = s->Colour();
    if (auto v = r.Find("vest")) {
        // The flag records that a vest was authored, since the colour alone could not tell.
        l.hasVest = true;
        l.vest = v->Colour();
    }
    if (auto h = r.Find("head")) l.head = ReadHeadwear(*h);
    r.Done();
    return l;
}

// The presets list must have at least one entry, so code that picks a preset has something to
// pick; a missing scale keeps the default.
FigureKindLook ReadKind(JsonReader r) {
    FigureKindLook k;
    k.skin = r.Get("skin").Colour();
    if (auto s = r.Find("scale")) k.scale = s->FloatIn(0.5f, 2.0f);
    for (JsonReader p : r.Get("presets").NonEmptyItems()) k.presets.push_back(ReadLook(p));
    r.Done();
    return k;
}

GunLook ReadGun(JsonReader r) {
    GunLook g;
    g.body = r.Get("body").Colour();
    g.accent = r.Get("accent").Colour();
    g.length = r.Get("length").FloatIn(0.5f, 2.0f);
    g.scope = r.Get("scope").Bool();
    r.Done();
    return g;
}

// Reads one shop list into `out` in file order. `lookField` names both the JSON field and the kind
// of look to read, and must be "look", "hat" or "gun"; the item's other two looks stay at their
// defaults.
void ReadShopList(JsonReader list, std::vector<ShopItem>& out, const char* lookField) {
    for (JsonReader r : list.NonEmptyItems()) {
        ShopItem it;
        it.name = r.Get("name").NonEmptyString();
        it.sprite = r.Get("sprite").NonEmptyString();
        it.price = r.Get("price").IntIn(0, 1000000);
        // Maps the word's position to the stored number, which skips 3: "NonUnlockable" is at
        // position 3 and is stored as 4.
        const int cases[] = {0, 1, 2, 4};
        it.buyCase = cases[r.Get("buyCase").OneOf(
            {"CashAndRewardUnlock", "CashAndTry", "RewardUnlock", "NonUnlockable"})];
        // The fallbacks 3 and 0 repeat ShopItem's own initial values; change them together.
        it.rewardUnlockValue = r.IntOr("videos", 3);
        it.levelRewardUnlockNumber = r.IntOr("levelReward", 0);
        // Made a std::string so that == compares the text; on two char pointers it would compare
        // addresses.
        const std::string look = lookField;
        if (look == "look") it.look = ReadLook(r.Get("look"));
        if (look == "hat") it.hat = ReadHeadwear(r.Get("hat"));
        if (look == "gun") it.gun = ReadGun(r.Get("gun"));
        r.Done();
        out.push_back(std::move(it));
    }
}
}  // namespace

// Normalising works on the path's text alone and does not touch the disk, so a missing file can be
// named in a message too.
std::string ContentLoader::DisplayName(const std::filesystem::path& root, const std::string& relative) {
    return Echo::Text((root / relative).lexically_normal().string(), Echo::kPathLimit);
}

// Loads one model and checks its nodes by name, so a model lacking a part is refused here and not
// when a figure is built. An empty `needed` accepts whatever nodes the file has, and `neededBy` is
// then unused.
std::shared_ptr<const MeshAsset> ContentLoader::LoadModel(const std::filesystem::path& root,
                                                          const std::string& relative,
                                                          const std::vector<std::string>& needed,
                                                          const std::string& neededBy) {
    const std::string display = DisplayName(root, relative);
    std::shared_ptr<const MeshAsset> model;
    try {
        model = MeshAsset::Load(root / relative, display);
    } catch (const MeshAssetError& e) {
        // Rethrown as ContentError so that callers have one type to catch for content faults.
        throw ContentError(e.what());
    }
    for (const std::string& node : needed)
        if (!model->Find(node))
            throw ContentError(display + ": no node " + Echo::Quoted(node) + ", which " + neededBy +
                               " needs");
    return model;
}

// Fills `out` step by step: a throw part way leaves it partly replaced, which does no harm in
// LoadAll because its whole set is dropped then.
void ContentLoader::LoadFigureModels(const std::filesystem::path& root,
                                     const std::vector<HeadwearKind>& kinds, FigureModels& out) {
    std::vector<std::string> parts;
    // The human model must have a node for each entry of FigurePart, so adding a part there also
    // asks for a new node in the file.
    for (int p = 0; p < FigurePart::Count; ++p) parts.emplace_back(FigurePart::Info(p).name);
    out.human = LoadModel(root, "models/human.gltf", parts, "a figure's hit box");
    out.rifle = LoadModel(root, "models/rifle.gltf", {"Muzzle"}, "a gun's shot");
    // Checked apart from "Muzzle" so that the message can say it is the player's hold that needs
    // the node.
    for (const char* hold : {"Butt", "Grip", "ForeEnd"})
        if (!out.rifle->Find(hold))
            throw ContentError(DisplayName(root, "models/rifle.gltf") + ": no node " + Echo::Quoted(hold) +
                               ", which the player's hold on the rifle needs");
    // Starts from an empty map, since the test below would otherwise keep models from an earlier
    // root. `kinds` may hold None and repeats: {cap, None, cap} reads one file.
    out.headwear.clear();
    for (HeadwearKind k : kinds)
        if (k != HeadwearKind::None && !out.headwear.count(k))
            out.headwear[k] =
                LoadModel(root, std::string("models/headwear/") + HeadwearName(k) + ".gltf", {}, "");
}

// Indexes the table directly, so `k` must be one of the listed kinds; None gives "none", for which
// no model is loaded.
const char* ContentLoader::HeadwearName(HeadwearKind k) {
    return kHeadwearNames[static_cast<size_t>(k)];
}

// Reads the looks from figures.json; the headwear they wear is known only afterwards, so `models`
// is left empty for LoadFigureModels to fill.
FigureContent ContentLoader::LoadFigures(const std::filesystem::path& root) {
    JsonReader r = OpenContent(root, "figures.json");
    FigureContent f;
    f.playerSkin = r.Get("playerSkin").Colour();
    f.enemy = ReadKind(r.Get("enemy"));
    f.boss = ReadKind(r.Get("boss"));
    f.civilian = ReadKind(r.Get("civilian"));
    f.captive = ReadKind(r.Get("captive"));
    f.enemyGun = ReadGun(r.Get("enemyGun"));
    {
        JsonReader t = r.Get("trap");
        f.trap.cage = t.Get("cage").Colour();
        f.trap.lock = t.Get("lock").Colour();
        // The limits bound what figure building has to cope with: one or two locks here, and 2 to
        // 16 pieces for a barrel below.
        f.trap.locks = t.Get("locks").IntIn(1, 2);
        t.Done();
    }
    {
        JsonReader b = r.Get("barrel");
        f.barrel.body = b.Get("body").Colour();
        f.barrel.band = b.Get("band").Colour();
        f.barrel.pieces = b.Get("pieces").IntIn(2, 16);
        b.Done();
    }
    {
        JsonReader b = r.Get("flyingBox");
        f.flyingBox.crate = b.Get("crate").Colour();
        f.flyingBox.glow = b.Get("glow").Colour();
        f.flyingBox.balloon = b.Get("balloon").Colour();
        b.Done();
    }
    r.Done();
    return f;
}

ShopContent ContentLoader::LoadShop(const std::filesystem::path& root) {
    JsonReader r = OpenContent(root, "shop.json");
    ShopContent s;
    ReadShopList(r.Get("Characters"), s.characters, "look");
    ReadShopList(r.Get("Hats"), s.hats, "hat");
    ReadShopList(r.Get("Guns"), s.guns, "gun");
    r.Done();
    return s;
}

namespace {
// A mission's name is shown on the start screen as one line: readable text, short enough to fit.
std::string ReadMissionName(JsonReader r) {
    const std::string s = r.NonEmptyString();
    size_t characters = 0;
    for (unsigned char b : s) {
        // The byte is unsigned, so the bytes of non-ASCII letters (0x80 and up) do not pass for
        // control characters, as they could with a signed char.
        if (b < 0x20 || b == 0x7f) r.Fail(Echo::Quoted(s) + " holds a control character");
        // Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx.
        // "é" is C3 A9: C3 is counted and A9 is not, so it adds one to the length and not two.
        if ((b & 0xc0) != 0x80) ++characters;
    }
    if (characters > ContentLoader::kMaxMissionName)
        r.Fail(Echo::Quoted(s) + " is " + std::to_string(characters) + " characters long, more than " +
               std::to_string(ContentLoader::kMaxMissionName));
    return s;
}
}  // namespace

// Needs both maps already loaded, because a mission's layout number is checked against the layouts
// of its own map.
MissionLists ContentLoader::LoadMissions(const std::filesystem::path& root, const MapData& river,
                                         const MapData& town) {
    JsonReader r = OpenContent(root, "missions.json");
    MissionLists lists;
    auto readList = [&](JsonReader list, std::vector<MissionDataSets>& out) {
        for (JsonReader e : list.NonEmptyItems()) {
            MissionDataSets d;
            // Older lists have no names; such a mission shows none.
            if (auto name = e.Find("name")) d.MissionName = ReadMissionName(*name);
            // The position in this list is the enum's value: River 0, Town 1.
            d.LevelIs = static_cast<MissionLevelTypes>(e.Get("map").OneOf({"River", "Town"}));
            const MapData& map = d.LevelIs == MissionLevelTypes::Town ? town : river;
            JsonReader layout = e.Get("layout");
            d.LevelMissionNumberIs = layout.Int();
            // Valid numbers run from 0 to one less than the layout count: with 3 layouts, 2 passes
            // and 3 fails. Later code can then index the layouts with the stored number.
            if (d.LevelMissionNumberIs < 0 ||
                static_cast<size_t>(d.LevelMissionNumberIs) >= map.layouts.size())
                layout.Fail(std::to_string(d.LevelMissionNumberIs) + " is beyond the " +
                            std::to_string(map.layouts.size()) + " layouts of " + map.file);
            e.Done();
            out.push_back(d);
        }
    };
    readList(r.Get("missions"), lists.missions);
    readList(r.Get("repeating"), lists.repeating);
    r.Done();
    return lists;
}

// Builds the set in a local and returns it only when each step has succeeded; an error thrown on
// the way discards it all.
ContentSet ContentLoader::LoadAll(const std::filesystem::path& root) {
    ContentSet c;
    c.root = root;
    c.figures = LoadFigures(root);
    c.shop = LoadShop(root);
    // Only the headwear someone wears needs a model.
    std::vector<HeadwearKind> worn;
    // Collects the kinds with repeats and None left in, as LoadFigureModels drops both.
    for (const FigureKindLook* k :
         {&c.figures.enemy, &c.figures.boss, &c.figures.civilian, &c.figures.captive})
        for (const PresetLook& l : k->presets) worn.push_back(l.head.kind);
    for (const ShopItem& s : c.shop.characters) worn.push_back(s.look.head.kind);
    for (const ShopItem& s : c.shop.hats) worn.push_back(s.hat.kind);
    // Must follow both loops above and the shop, or a hat on sale could lack its model.
    LoadFigureModels(root, worn, c.figures.models);
    c.prizes = PrizeListsLoader::Load(root, c.shop);
    // Taken from the figures before the maps are read, as LoadMap is given the number of boss
    // presets there are.
    const int bossPresets = static_cast<int>(c.figures.boss.presets.size());
    // The maps share the models of the kits they have in common.
    ModelCache models;
    // The cache lives only for this call; the maps' shared pointers keep the models alive after it
    // is gone.
    c.river = LoadMap(root, "maps/river.json", bossPresets, &models);
    c.town = LoadMap(root, "maps/town.json", bossPresets, &models);
    c.missions = LoadMissions(root, c.river, c.town);
    return c;
}

}  // namespace ls
