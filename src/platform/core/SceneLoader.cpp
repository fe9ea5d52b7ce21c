/*
 * Queues scene loads and builds them when ApplyPending runs. Each load gets its own handle, which
 * tells apart two loads of the same build index; activeHandle_ and buildingHandle_ hold such
 * handles, with 0 for none. New objects ask HandleForNewObject which of the two they belong to.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/BuildScope.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

// Registering an index again replaces its builder.
void SceneLoader::Register(int buildIndex, std::string name, Builder build) {
    registry_[buildIndex] = {std::move(name), std::move(build)};
}

void SceneLoader::Load(int buildIndex, LoadSceneMode mode) {
    if (!Has(buildIndex)) {
        Debug::LogError("<color=red>Scene " + std::to_string(buildIndex) + " is not registered</color>");
        return;
    }
    pending_.push_back({buildIndex, mode});
}

void SceneLoader::ApplyPending() {
    while (!pending_.empty()) {
        // The batch is moved out first because a builder may call Load, which pushes to pending_.
        // The outer loop then applies those loads in this same call.
        auto loads = std::move(pending_);
        pending_.clear();
        for (auto [index, mode] : loads) {
            if (mode == LoadSceneMode::Single) {
                engine_.DestroyAllButKept();
                loaded_.clear();
                // With no active handle, Build makes the next scene the active one; an additive
                // load leaves an existing active scene in place.
                activeHandle_ = 0;
            }
            Build(index);
        }
    }
}

void SceneLoader::Build(int buildIndex) {
    const int handle = nextHandle_++;
    // Listed before its builder runs, so IsLoaded is already true inside the builder.
    loaded_.push_back({buildIndex, handle});
    if (activeHandle_ == 0) activeHandle_ = handle;
    const int previousBuilding = buildingHandle_;
    buildingHandle_ = handle;
    BuildScope scope(engine_);
    try {
        registry_.at(buildIndex).second();
    } catch (const std::exception& e) {
        Debug::LogError("<color=red>Building scene " + std::to_string(buildIndex) + " failed: " + e.what() +
                        "</color>");
        // Restored on the failure path too, so later objects are not assigned to this build.
        buildingHandle_ = previousBuilding;
        throw;
    }
    // Put back before End, so whatever End sets off no longer sees this scene as being built.
    buildingHandle_ = previousBuilding;
    scope.End();
}

bool SceneLoader::IsLoaded(int buildIndex) const {
    return std::any_of(loaded_.begin(), loaded_.end(),
                       [&](const Entry& s) { return s.buildIndex == buildIndex; });
}

std::vector<int> SceneLoader::Loaded() const {
    std::vector<int> out;
    for (auto& s : loaded_) out.push_back(s.buildIndex);
    return out;
}

// Returns a build index, not a handle, or -1 when no scene is active.
int SceneLoader::Active() const {
    for (auto& s : loaded_)
        if (s.handle == activeHandle_) return s.buildIndex;
    return -1;
}

int SceneLoader::HandleForNewObject(bool inBuild) const {
    return inBuild && buildingHandle_ ? buildingHandle_ : activeHandle_;
}

}  // namespace ls
