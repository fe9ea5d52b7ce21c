#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ls {

class Engine;

enum class LoadSceneMode { Single, Additive };

// Scenes by build number: the registry of their builders, the loads asked for during a frame (applied at
// the next frame boundary) and the scenes now loaded. A single load destroys every object that is not kept
// across loads, then builds the new scene; the scene's objects wake when its build is complete.
class SceneLoader {
public:
    using Builder = std::function<void()>;
    // The scene handle of objects kept across loads.
    static constexpr int kKeptScene = -1;

    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    void Register(int buildIndex, std::string name, Builder build);
    bool Has(int buildIndex) const { return registry_.count(buildIndex) > 0; }
    void Load(int buildIndex, LoadSceneMode mode);
    void ApplyPending();
    bool IsLoaded(int buildIndex) const;
    std::vector<int> Loaded() const;
    int Active() const;
    // The scene a new root object belongs to: the one being built, else the active one.
    int HandleForNewObject(bool inBuild) const;

private:
    struct Entry {
        int buildIndex;
        int handle;
    };
    void Build(int buildIndex);

    Engine& engine_;
    std::unordered_map<int, std::pair<std::string, Builder>> registry_;
    std::vector<std::pair<int, LoadSceneMode>> pending_;
    std::vector<Entry> loaded_;
    int nextHandle_ = 1;
    int activeHandle_ = 0;
    int buildingHandle_ = 0;
};

}  // namespace ls
