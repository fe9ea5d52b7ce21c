/*
 * Owns the one loaded ContentSet and hands it to the rest of the game. InstallContent fills it at
 * start-up and registers the map scenes; LoadedContent returns it and reloads when the content
 * folder has changed. The remaining functions copy content into a component, count shop items, or
 * set up spawners for the scene being built. The testing mode is shared state that the map scenes
 * read when they are built.
 */
#include "mission/content/GameContent.h"

#include <memory>

#include "actors/EnemySpawner.h"
#include "actors/ExtrasSpwaner.h"
#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "mission/MissionDataHandler.h"
#include "mission/MissionTypes.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/MapSceneBuilder.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"

namespace ls {

namespace {

// Replacing this frees the old set, so a reference from LoadedContent holds only until the next
// load.
std::unique_ptr<ContentSet> g_content;
MapSceneBuilder::Testing g_testing;

// The lambda captures just the map type and looks up content and testing mode when the scene is
// built, so a reload or SetTestingMode made after registration still takes effect.
void RegisterMap(Engine& engine, SceneNames scene, const char* name, MissionLevelTypes map) {
    engine.RegisterScene(static_cast<int>(scene), name,
                         [map] { MapSceneBuilder::Build(LoadedContent().Map(map), g_testing); });
}

}  // namespace

const ContentSet& LoadedContent() {
    const std::filesystem::path root = Application::contentPath();
    if (!g_content || g_content->root != root) {
        // Loaded aside first: if LoadAll throws, the old set stays in place, and as its root still
        // differs the next call tries again.
        auto fresh = std::make_unique<ContentSet>(ContentLoader::LoadAll(root));
        g_content = std::move(fresh);
    }
    return *g_content;
}

// A ContentError leaves before any layer is named or scene registered, and keeps the content
// loaded earlier.
void InstallContent(Engine& engine) {
    // Always read afresh: this is the start-up check of every file.
    g_content = std::make_unique<ContentSet>(ContentLoader::LoadAll(Application::contentPath()));
    GameLayers::RegisterNames();
    RegisterMap(engine, SceneNames::MapRiver, "MapRiver", MissionLevelTypes::River);
    RegisterMap(engine, SceneNames::MapTown, "MapTown", MissionLevelTypes::Town);
}

// The handler gets its own copies of the lists, so they outlive a later reload of the content.
void AddMissionDataHandler(GameObject* host) {
    const MissionLists& lists = LoadedContent().missions;
    auto* h = host->AddComponent<MissionDataHandler>();
    h->AllMissionsSet = lists.missions;
    h->AllRepatingMissionsSet = lists.repeating;
}

int ShopListSize(const std::string& listName) {
    const ShopContent& s = LoadedContent().shop;
    if (listName == "Characters") return static_cast<int>(s.characters.size());
    if (listName == "Hats") return static_cast<int>(s.hats.size());
    if (listName == "Guns") return static_cast<int>(s.guns.size());
    return 0;
}

// Both spawners get their templates here, so a scene needs this call before they can spawn from
// them.
void BuildSpawners() {
    GameObject* enemies = GameObject::Create("EnemySpawner");
    auto* es = enemies->AddComponent<EnemySpawner>();
    es->EnemiesPrefab = EnemyPrefab();
    es->BossPrefab = BossPrefab();
    GameObject* extras = GameObject::Create("ExtrasSpawner");
    auto* xs = extras->AddComponent<ExtrasSpwaner>();
    xs->CivisPrefab = CivilianPrefab();
    xs->BarrelsPrefab = BarrelPrefab();
    xs->TrapsPrefab = TrapPrefab();
}

// Only stores the values; a map scene already built keeps the mode it was built with.
void SetTestingMode(bool on, int index) {
    g_testing = {on, index};
}

}  // namespace ls
