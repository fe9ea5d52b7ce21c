#pragma once
#include <string>

#include "mission/content/ContentData.h"
#include "mission/content/ContentError.h"

namespace ls {

class Engine;
class GameObject;

// Loads and checks every content file from Application::contentPath() (figures, shop lists, both maps with
// their layouts, the mission lists), names the physics layers and registers the map scenes 3 (River) and
// 4 (Town). Throws ContentError with a one-line message on any fault.
void InstallContent(Engine& engine);

// The content last loaded; loads it from Application::contentPath() when nothing is loaded yet or the
// content folder has changed since. Throws ContentError.
const ContentSet& LoadedContent();

// Adds a MissionDataHandler with the authored and repeating missions to `host`.
void AddMissionDataHandler(GameObject* host);

// Number of items in the shop list "Characters", "Hats" or "Guns"; 0 for any other name.
int ShopListSize(const std::string& listName);

// Creates, in the scene being built, the enemy spawner and the extras spawner with their templates.
void BuildSpawners();

// Authoring mode for the map scenes built from now on: activate layout `index` whatever the progress, and
// run the controller side in testing mode too.
void SetTestingMode(bool on, int index);

}  // namespace ls
