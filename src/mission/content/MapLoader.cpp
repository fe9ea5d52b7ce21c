// The map files: materials, kits (and the models that draw them), pieces, placements and level layouts.
#include <algorithm>
#include <cmath>
#include <map>

#include "actors/GameLayers.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/ContentReading.h"
#include "mission/content/JsonReader.h"
#include "platform/core/Echo.h"
#include "platform/core/Transform.h"
#include "platform/video/MeshAsset.h"

namespace ls {

namespace {

using content::OpenContent;
using content::ReadPosition;
using content::WithinReach;

// ReadTag accepts these spellings exactly, case included. Its error text repeats the list by hand,
// so a tag added here has to be added there as well.
const char* const kSurfaceTags[] = {"Metal", "Wood", "Concrete", "Sand", "Dirt", "Snow", "Water", "Untagged"};

// What ReadPiece copies into a piece that names the material. A piece can replace the colour, tag
// and layer with entries of its own, but variation and water come from the material alone.
struct MapMaterial {
    Color color;
    std::string tag = "Untagged";
    int layer = GameLayers::Default;
    float variation = 0;
    // When set, MapSceneBuilder gives a piece that is no shadow a water surface on top instead of
    // a mesh of its own.
    std::optional<MapPiece::Water> water;
};

// There is no return after the last line: like the other readers here, this relies on Fail not
// coming back.
std::string ReadTag(JsonReader r) {
    const std::string t = r.String();
    for (const char* s : kSurfaceTags)
        if (t == s) return t;
    r.Fail(Echo::Quoted(t) +
           " is not a surface tag (Metal, Wood, Concrete, Sand, Dirt, Snow, Water, Untagged)");
}

// GameLayers::FromName answers an unknown name with a negative number, which must not reach a
// piece as its layer.
int ReadLayer(JsonReader r) {
    const std::string n = r.NonEmptyString();
    const int layer = GameLayers::FromName(n.c_str());
    if (layer < 0) r.Fail("unknown layer " + Echo::Quoted(n));
    return layer;
}

// "shadow" is a blob on the ground, not a primitive: true.
bool ReadShape(JsonReader r, PrimitiveType& shape) {
    // The index is cast straight to PrimitiveType, so the first six names must keep the order of
    // that enum; "cylinder" is 2, for instance. A shape added before "shadow" also moves the 6
    // tested below.
    const int i = r.OneOf({"box", "sphere", "cylinder", "capsule", "plane", "quad", "shadow"});
    if (i == 6) return true;
    shape = static_cast<PrimitiveType>(i);
    return false;
}

// The result refers into the map, so it is good only while the map lives and keeps that entry.
// LoadMap fills the map completely before any piece is read.
const MapMaterial& FindMaterial(JsonReader r, const std::map<std::string, MapMaterial>& materials) {
    const std::string mat = r.NonEmptyString();
    auto it = materials.find(mat);
    if (it == materials.end()) r.Fail("unknown material " + Echo::Quoted(mat));
    return it->second;
}

// A piece as authored: in kit space for kit parts, in world space for loose pieces.
MapPiece ReadPiece(JsonReader r, const std::map<std::string, MapMaterial>& materials) {
    MapPiece p;
    if (auto n = r.Find("name")) p.name = n->NonEmptyString();
    if (auto s = r.Find("shape")) p.shadow = ReadShape(*s, p.shape);
    p.position = ReadPosition(r.Get("pos"));
    auto sizeR = r.Get("size");
    p.size = sizeR.Vec3();
    if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) sizeR.Fail("every size must be above 0");
    if (p.size.x > ContentLoader::kWorldReach || p.size.y > ContentLoader::kWorldReach ||
        p.size.z > ContentLoader::kWorldReach)
        sizeR.Fail("every size must be at most " +
                   std::to_string(static_cast<int>(ContentLoader::kWorldReach)) + " m");
    if (auto rot = r.Find("rot")) p.rotation = Quat::Euler(rot->Vec3());
    // A shadow has no surface of its own.
    auto matR = p.shadow ? r.Find("mat") : std::optional<JsonReader>(r.Get("mat"));
    if (matR) {
        // The material's values go in first, so that the piece's own color, tag and layer entries
        // further down can replace them.
        const MapMaterial& m = FindMaterial(*matR, materials);
        // The name is kept beside the colour because LoadMap matches a placement's recolor by
        // name.
        p.material = matR->String();
        p.color = m.color;
        p.tag = m.tag;
        p.layer = m.layer;
        p.variation = m.variation;
        p.water = m.water;
    }
    // An unnamed piece takes its material's name, so this has to wait until the material has been
    // read.
    if (p.name.empty()) p.name = p.shadow ? "Shadow" : p.material;
    if (auto c = r.Find("color")) p.color = c->Colour();
    if (auto t = r.Find("tag")) p.tag = ReadTag(*t);
    if (auto l = r.Find("layer")) p.layer = ReadLayer(*l);
    if (auto o = r.Find("opening")) p.opening = o->OneOf({"window", "door"}) == 0 ? "window" : "door";
    if (auto f = r.Find("frame")) {
        // The colour is resolved now, and the material's name is stored with it so that a
        // placement's recolor can still change the frame.
        p.frameColor = FindMaterial(*f, materials).color;
        p.frameMaterial = f->String();
    }
    if (auto t = r.Find("tiled")) {
        // The shape was read above, so it can be tested here. The floor of 2 m limits how many
        // tiles one piece can ask for; LoadMap adds up the tiles of all pieces at the end.
        p.tiled = t->Float();
        if (p.shape != PrimitiveType::Box || p.tiled < 2)
            t->Fail("only a box is tiled, in tiles of 2 m or more");
    }
    // Solid unless told otherwise, except for quads and shadows. A quad may ask for a collider,
    // but a shadow that does is refused.
    p.collider = r.BoolOr("collider", !p.shadow && p.shape != PrimitiveType::Quad);
    if (p.shadow && p.collider) r.Fail("a shadow has no collider");
    p.trigger = r.BoolOr("trigger", false);
    r.Done();
    return p;
}

// A kit's pieces, and the model that draws them when it has one.
struct Kit {
    // In kit space. LoadMap scales, turns and moves a copy of each for every place the kit stands.
    std::vector<MapPiece> pieces;
    // Shared with the model cache and with each placement, so several kits drawn from one file
    // hold the same asset.
    std::shared_ptr<const MeshAsset> model;
    // An index into the model's nodes, and -1 for as long as the kit has no model.
    int node = -1;
};

// A model's file names a file below the content folder, never one outside it.
std::string ReadModelFile(JsonReader r) {
    const std::string f = r.NonEmptyString();
    const std::filesystem::path p(f);
    // Both tests are needed on Windows, where C:house.glb counts as a relative path but still
    // names a drive.
    bool inside = !p.is_absolute() && !p.has_root_name();
    // Whole path components are compared, so "a..b.glb" passes, while "props/../house.glb" is
    // refused even though it would end up inside.
    for (const auto& part : p) inside = inside && part != ".." && part != ".";
    const std::string ext = p.extension().string();
    // The extension is compared with its case, so ".GLB" is refused.
    if (!inside || (ext != ".gltf" && ext != ".glb"))
        r.Fail(Echo::Quoted(f) + " is not a .gltf or .glb file below the content folder");
    return f;
}

// Every part of the node, its descendants and its far version is painted with a map material, and none
// reaches absurdly far from the kit's origin. Faults name the model's file, then the kit and the map.
void CheckModel(const MeshAsset& asset, const MeshAsset::Node& node, const std::string& kit,
                const std::string& map, const std::map<std::string, MapSurface>& surfaces) {
    const std::string of = ", in kit " + Echo::Quoted(kit) + " of " + map;
    // A list of nodes still to visit. It starts with the node and its far version, if there is
    // one, and grows as children are found.
    std::vector<const MeshAsset::Node*> todo = {&node};
    const MeshAsset::Node* far = asset.Find(node.name + ContentLoader::kFarSuffix);
    if (far) todo.push_back(far);
    for (const MeshAsset::Node* top : todo) {
        // Written as a negated "at most" so that a reach that is not a number fails too. Only the
        // two top nodes are measured, before their children join the list.
        if (!(asset.Reach(*top) <= ContentLoader::kMaxModelReach))
            throw ContentError(asset.file + ": node " + Echo::Quoted(top->name) + " reaches farther than " +
                               std::to_string(static_cast<int>(ContentLoader::kMaxModelReach)) +
                               " m from its origin" + of);
    }
    // Walks by index because the loop appends to the vector it reads: growth may move the elements
    // and would invalidate an iterator. The node pointers themselves stay good, since the asset is
    // not changed.
    for (size_t i = 0; i < todo.size(); ++i) {
        const MeshAsset::Node& n = *todo[i];
        // MapSceneBuilder looks these materials up with at(), which throws on a missing name, so
        // an unknown one is reported here, where the file, kit and map can be named.
        for (const MeshAsset::Part& part : n.parts)
            if (!surfaces.count(part.material))
                throw ContentError(asset.file + ": node " + Echo::Quoted(n.name) + " is painted with " +
                                   Echo::Quoted(part.material) + ", which is no material" + of);
        for (int c : n.children) todo.push_back(&asset.nodes[static_cast<size_t>(c)]);
    }
}

// How many pieces the placements would make. Placements of the wrong shape count nothing here; building
// them reports the fault.
size_t PlacedPieces(JsonReader map, const std::map<std::string, Kit>& kits) {
    // Each entry of "at" makes one copy of every piece of the kit: 40 entries of a kit of 12
    // pieces count 480. Nothing is built, so even a huge map is cheap to count.
    size_t total = 0;
    auto placements = map.Find("placements");
    if (!placements || !placements->IsArray()) return 0;
    for (JsonReader pl : placements->Items()) {
        if (!pl.IsObject()) continue;
        auto kit = pl.Find("kit");
        auto at = pl.Find("at");
        if (!kit || !kit->IsString() || !at || !at->IsArray()) continue;
        auto it = kits.find(kit->String());
        // An unknown kit adds nothing here; LoadMap reports it when it reaches the placement.
        if (it != kits.end()) total += at->Size() * it->second.pieces.size();
    }
    return total;
}

// A single number scales all three axes alike, so 2 means (2, 2, 2). Zero and negative scales are
// refused, which also rules out mirroring.
glm::vec3 ReadScale(JsonReader r) {
    glm::vec3 s = r.IsNumber() ? glm::vec3(r.Float()) : r.Vec3();
    if (s.x <= 0 || s.y <= 0 || s.z <= 0) r.Fail("a scale must be above 0");
    if (s.x > ContentLoader::kMaxScale || s.y > ContentLoader::kMaxScale || s.z > ContentLoader::kMaxScale)
        r.Fail("a scale must be at most " + std::to_string(static_cast<int>(ContentLoader::kMaxScale)));
    return s;
}

LayoutPoint ReadPoint(JsonReader r, std::initializer_list<const char*> extra = {}) {
    LayoutPoint p;
    p.position = ReadPosition(r.Get("pos"));
    p.yaw = r.FloatOr("yaw", 0.0f);
    for (const char* e : extra) (void)r.Find(e);  // read by the caller
    r.Done();
    return p;
}

// The route is kept as point names, checked against the layout's points, so those must be read
// before any actor. Keys listed in extra are asked for here just so that Done accepts them; the
// caller reads their values.
ActorPoint ReadActor(JsonReader r, const LayoutData& layout, std::initializer_list<const char*> extra = {}) {
    ActorPoint a;
    a.at.position = ReadPosition(r.Get("pos"));
    a.at.yaw = r.FloatOr("yaw", 0.0f);
    if (auto route = r.Find("route")) {
        // A missing route means the actor stands still, which ShotsToWin relies on; an empty one
        // or a single point is refused rather than taken for that.
        if (route->Size() < 2) route->Fail("a route needs at least 2 points");
        for (JsonReader step : route->Items()) {
            const std::string name = step.NonEmptyString();
            // BuildLayout fetches each step with at(), so a name without a point must not get past
            // here.
            if (!layout.FindPoint(name)) step.Fail("unknown point " + Echo::Quoted(name));
            a.route.push_back(name);
        }
    }
    for (const char* e : extra) (void)r.Find(e);
    r.Done();
    return a;
}

LayoutData ReadLayout(JsonReader r, int bossPresets, const std::string& figuresFile) {
    LayoutData l;
    l.name = r.Get("name").NonEmptyString();
    l.player = ReadPoint(r.Get("player"));
    // Points come before enemies, boss and civilians because ReadActor looks up their routes in
    // l.points.
    if (auto pts = r.Find("points"))
        for (auto& [name, p] : pts->Members()) l.points.push_back({name, ReadPoint(p)});
    // The list must be present but may be empty when there is a boss; that is checked once both
    // are read.
    for (JsonReader e : r.Get("enemies").Items()) l.enemies.push_back(ReadActor(e, l));
    if (auto b = r.Find("boss")) {
        BossPoint boss;
        // ReadActor closes the boss entry with Done, so the two keys read below are announced to
        // it first.
        boss.at = ReadActor(*b, l, {"preset", "sprite"});
        JsonReader preset = b->Get("preset");
        boss.preset = preset.Int();
        // bossPresets is a count, so with 3 presets the valid numbers are 0, 1 and 2.
        if (boss.preset < 0 || boss.preset >= bossPresets)
            preset.Fail(std::to_string(boss.preset) + " is beyond the " + std::to_string(bossPresets) +
                        " boss presets of " + figuresFile);
        boss.sprite = b->Get("sprite").NonEmptyString();
        l.boss = boss;
    }
    if (auto c = r.Find("civilians"))
        for (JsonReader e : c->Items()) l.civilians.push_back(ReadActor(e, l));
    if (auto c = r.Find("barrels"))
        for (JsonReader e : c->Items()) l.barrels.push_back(ReadPoint(e));
    if (auto c = r.Find("traps"))
        for (JsonReader e : c->Items()) l.traps.push_back(ReadPoint(e));
    // The box is optional, but once given it needs both its start and its drop, so the two points
    // are set together or not at all.
    if (auto fb = r.Find("flyingBox")) {
        l.flyingBox = ReadPoint(fb->Get("start"));
        l.flyingDrop = ReadPoint(fb->Get("drop"));
        fb->Done();
    }
    r.Done();
    if (l.enemies.empty() && !l.boss) r.Fail("has no enemies and no boss");
    // Counted last, when enemies, boss, barrels and traps are all in place. The layout may need
    // one bullet fewer than a mission has, so that one miss is forgiven.
    const int shots = ContentLoader::ShotsToWin(l);
    if (shots > ContentLoader::kMissionBullets - 1)
        r.Fail("needs " + std::to_string(shots) + " shots (" +
               std::to_string(l.enemies.size() + (l.boss ? 1 : 0)) + " enemies, " +
               std::to_string(l.traps.size()) + " traps) but a mission has " +
               std::to_string(ContentLoader::kMissionBullets) + " bullets: keep it to " +
               std::to_string(ContentLoader::kMissionBullets - 1) + " with one spare");
    return l;
}

}  // namespace

// A greedy count: it takes the barrel that fells the most standing enemies, removes them and
// repeats. With three enemies round one barrel, a fourth alone, one walker and one trap, it is 2
// for walker and trap, 1 for the barrel and 1 for the loner, 4 in all. Greedy choice can give more
// than the best plan, never fewer.
int ContentLoader::ShotsToWin(const LayoutData& layout) {
    // Only standing enemies can be counted on to be beside their barrel when the shot comes.
    std::vector<glm::vec3> open;
    int walkers = 0;
    // The boss goes through here as well, so it counts as one enemy that a single shot or a barrel
    // fells.
    auto add = [&](const ActorPoint& a) {
        if (a.route.empty())
            open.push_back(a.at.position);
        else
            ++walkers;
    };
    for (const ActorPoint& e : layout.enemies) add(e);
    if (layout.boss) add(layout.boss->at);
    // Walkers and traps cost one shot each whatever the barrels do, so they are settled before the
    // search.
    int shots = walkers + static_cast<int>(layout.traps.size());
    for (;;) {
        size_t bestBarrel = 0, bestCount = 0;
        for (size_t b = 0; b < layout.barrels.size(); ++b) {
            const size_t n =
                static_cast<size_t>(std::count_if(open.begin(), open.end(), [&](const glm::vec3& p) {
                    return glm::distance(p, layout.barrels[b].position) <= kBlastReach;
                }));
            // Strictly more, so of equally good barrels the first in the layout wins and the count
            // is the same on every run.
            if (n > bestCount) bestCount = n, bestBarrel = b;
        }
        // A barrel beside a single enemy saves nothing over shooting that enemy. This also ends
        // the loop: each round that gets past it removes at least two enemies, and a layout
        // without barrels stops at once.
        if (bestCount < 2) break;
        ++shots;
        // The same distance test as in the count, so exactly the enemies counted go, and the spent
        // barrel finds nobody in later rounds.
        std::erase_if(open, [&](const glm::vec3& p) {
            return glm::distance(p, layout.barrels[bestBarrel].position) <= kBlastReach;
        });
    }
    return shots + static_cast<int>(open.size());
}

// Reads in order of dependence: materials, then kits, loose pieces, placements and layouts, each
// checked against what came before. A fault anywhere ends the load, so the caller gets a whole map
// or none.
MapData ContentLoader::LoadMap(const std::filesystem::path& root, const std::string& relative,
                               int bossPresets, ModelCache* cache) {
    // Without a cache from the caller, models are still shared within this map. The cache dies
    // with the call, but the kits' models live on through the shared pointers in m.models.
    ModelCache own;
    if (!cache) cache = &own;
    JsonReader r = OpenContent(root, relative);
    MapData m;
    m.file = DisplayName(root, relative);
    m.name = r.Get("name").NonEmptyString();
    // The whole block and each key in it may be left out; what is missing keeps the value
    // MapEnvironment starts with.
    if (auto env = r.Find("environment")) {
        MapEnvironment& e = m.environment;
        if (auto v = env->Find("sunDirection")) {
            e.sunDirection = v->Vec3();
            // Tested before normalizing, which would divide by a length of nearly zero.
            if (glm::length(e.sunDirection) < 1e-3f) v->Fail("the sun needs a direction");
            e.sunDirection = glm::normalize(e.sunDirection);
        }
        if (auto v = env->Find("sunColor")) e.sunColor = v->Colour();
        if (auto v = env->Find("ambientColor")) e.ambientColor = v->Colour();
        e.fog = env->BoolOr("fog", e.fog);
        if (auto v = env->Find("fogColor")) e.fogColor = v->Colour();
        e.fogStart = env->FloatOr("fogStart", e.fogStart);
        e.fogEnd = env->FloatOr("fogEnd", e.fogEnd);
        if (auto v = env->Find("skyColor")) e.skyColor = v->Colour();
        env->Done();
    }

    std::map<std::string, MapMaterial> materials;
    for (auto& [name, mr] : r.Get("materials").Members()) {
        MapMaterial mat;
        mat.color = mr.Get("color").Colour();
        if (auto t = mr.Find("tag")) mat.tag = ReadTag(*t);
        if (auto l = mr.Find("layer")) mat.layer = ReadLayer(*l);
        if (auto v = mr.Find("variation")) {
            mat.variation = v->Float();
            if (mat.variation < 0 || mat.variation > 0.5f) v->Fail("a variation is 0 to 0.5");
        }
        if (auto w = mr.Find("water")) {
            MapPiece::Water water;
            water.shallow = w->Get("shallow").Colour();
            water.waves = w->FloatOr("waves", water.waves);
            if (water.waves < 0 || water.waves > 2) w->Fail("waves are 0 to 2 m high");
            w->Done();
            mat.water = water;
        }
        mr.Done();
        materials[name] = mat;
        // The materials map ends with this call. Model parts are painted later, in
        // MapSceneBuilder, so colour and variation go along with the map data.
        m.surfaces[name] = {mat.color, mat.variation};
    }

    // A kit is its pieces, or {"model": {"file": ..., "node": ...}, "pieces": [...]} when a model draws it.
    std::map<std::string, Kit> kits;
    if (auto k = r.Find("kits"))
        for (auto& [name, kr] : k->Members()) {
            Kit& kit = kits[name];
            // Taken as the plain list of pieces at first; the object form swaps in its "pieces"
            // entry below.
            JsonReader pieces = kr;
            if (kr.IsObject()) {
                JsonReader model = kr.Get("model");
                const std::string file = ReadModelFile(model.Get("file"));
                const std::string node = model.Get("node").NonEmptyString();
                model.Done();
                // A reference to the cache's own slot, null the first time a file is named.
                // Filling it lets later kits reuse the model, and a failed load leaves it null.
                std::shared_ptr<const MeshAsset>& asset = (*cache)[file];
                if (!asset) asset = LoadModel(root, file, {}, "");
                const MeshAsset::Node* n = asset->Find(node);
                if (!n)
                    throw ContentError(asset->file + ": no node " + Echo::Quoted(node) + ", which kit " +
                                       Echo::Quoted(name) + " of " + m.file + " is drawn with");
                // Needs m.surfaces complete, which is why materials are read before kits. It runs
                // for each kit, even on a cached model, because another map may lack a material.
                CheckModel(*asset, *n, name, m.file, m.surfaces);
                kit.model = asset;
                // The node's place in the vector, taken from its address. An index stays
                // meaningful beside the shared asset, where MapModel uses it.
                kit.node = static_cast<int>(n - asset->nodes.data());
                pieces = kr.Get("pieces");
            }
            for (JsonReader part : pieces.NonEmptyItems()) {
                MapPiece p = ReadPiece(part, materials);
                // Openings are still framed from their piece; the rest is the model's to draw.
                p.drawn = !kit.model || !p.opening.empty();
                kit.pieces.push_back(std::move(p));
            }
            if (kr.IsObject()) kr.Done();
        }

    if (auto pieces = r.Find("pieces"))
        for (JsonReader p : pieces->Items()) m.pieces.push_back(ReadPiece(p, materials));

    auto tooMany = [&](size_t pieces) {
        r.Fail("the map has " + std::to_string(pieces) + " pieces, more than " +
               std::to_string(kMaxMapPieces));
    };
    // A few kilobytes of placements can ask for millions of pieces: count them before building any.
    if (const size_t planned = m.pieces.size() + PlacedPieces(r, kits); planned > kMaxMapPieces)
        tooMany(planned);

    if (auto placements = r.Find("placements")) {
        // Counts per kit name across all placements, so two separate entries for "house" give
        // house_0 and house_1 and never share a group.
        std::map<std::string, int> used;
        for (JsonReader pl : placements->Items()) {
            JsonReader kitR = pl.Get("kit");
            const std::string kit = kitR.NonEmptyString();
            auto it = kits.find(kit);
            if (it == kits.end()) kitR.Fail("unknown kit " + Echo::Quoted(kit));
            glm::vec3 baseScale(1.0f);
            if (auto s = pl.Find("scale")) baseScale = ReadScale(*s);
            // "recolor": {"plaster": "#c0a080"} paints this placement's parts of a material differently.
            std::map<std::string, Color> recolor;
            if (auto rc = pl.Find("recolor"))
                for (auto& [mat, col] : rc->Members()) {
                    // The material must exist in the map, but the kit need not use it; then the
                    // entry simply has no effect.
                    if (!materials.count(mat)) col.Fail("unknown material " + Echo::Quoted(mat));
                    recolor[mat] = col.Colour();
                }
            for (JsonReader at : pl.Get("at").NonEmptyItems()) {
                // [x, y, z], [x, y, z, yaw] or [x, y, z, yaw, scale]
                if (!at.IsArray() || at.Size() < 3 || at.Size() > 5)
                    at.Fail("expected [x, y, z, yaw?, scale?]");
                const glm::vec3 pos = WithinReach(at, {at.At(0).Float(), at.At(1).Float(), at.At(2).Float()});
                const float yaw = at.Size() > 3 ? at.At(3).Float() : 0.0f;
                // The two scales multiply axis by axis: 2 for the placement and [1, 1.5, 1] for
                // the entry give (2, 3, 2).
                const glm::vec3 scale = baseScale * (at.Size() > 4 ? ReadScale(at.At(4)) : glm::vec3(1.0f));
                const glm::quat turn = Quat::Euler(0, yaw, 0);
                const std::string group = kit + "_" + std::to_string(used[kit]++);
                if (it->second.model)
                    m.models.push_back({group, it->second.model, it->second.node, pos, turn, scale, recolor});
                // The pieces are added even when a model draws the kit, since they still carry the
                // colliders, tags and layers.
                for (const MapPiece& part : it->second.pieces) {
                    MapPiece p = part;
                    p.group = group;
                    // Scale first, then turn, then move. A part at (1, 0, 0), scaled by 2, given a
                    // half turn and placed at (10, 0, 5), lands at (8, 0, 5).
                    p.position = pos + turn * (scale * part.position);
                    // The placement's turn stands on the left, so it acts after the part's own
                    // rotation.
                    p.rotation = turn * part.rotation;
                    p.size = scale * part.size;
                    // Matched by the material's name, so it also replaces a colour the piece set
                    // for itself.
                    if (auto rc = recolor.find(p.material); rc != recolor.end()) p.color = rc->second;
                    if (auto rc = recolor.find(p.frameMaterial); rc != recolor.end())
                        p.frameColor = rc->second;
                    m.pieces.push_back(std::move(p));
                }
            }
            pl.Done();
        }
    }
    if (m.pieces.empty()) r.Fail("the map has no pieces");
    if (m.pieces.size() > kMaxMapPieces) tooMany(m.pieces.size());
    // Tiles are drawn as pieces of their own.
    size_t drawn = 0;
    // A map within the limit on pieces can still go over it here, as one large tiled box becomes
    // many drawn planes.
    for (const MapPiece& p : m.pieces) drawn += static_cast<size_t>(p.Tiles().x * p.Tiles().y);
    if (drawn > kMaxMapPieces) tooMany(drawn);

    // Used only to name the file in the message about a boss preset that does not exist.
    const std::string figuresFile = DisplayName(root, "figures.json");
    for (JsonReader l : r.Get("layouts").NonEmptyItems())
        m.layouts.push_back(ReadLayout(l, bossPresets, figuresFile));
    r.Done();
    return m;
}

}  // namespace ls
