/*
 * Turns the engine's state into one JSON document and saves it as text. Of writes the clocks and
 * scenes, then walks down from each root object through AddObject, which appends to a flat list
 * where a parent comes before its children. Hierarchy is therefore readable only from each
 * object's path.
 */
#include "platform/core/SceneDump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace ls {

namespace {

void AddObject(const GameObject* go, nlohmann::json& list) {
    nlohmann::json o;
    o["path"] = go->Path();
    o["active"] = go->activeInHierarchy();
    o["activeSelf"] = go->activeSelf();
    if (go->tag != "Untagged") o["tag"] = go->tag;
    o["layer"] = go->layer;
    // position() is in world space, so it already includes every parent.
    const glm::vec3 p = go->transform().position();
    const glm::vec3 r = go->transform().eulerAngles();
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = {r.x, r.y, r.z};
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : go->Components()) {
        if (!c->IsAlive()) continue;
        nlohmann::json cj;
        // The component adds its own fields to the same JSON object that holds "type", so a field
        // of that name would replace it.
        cj["type"] = c->TypeName();
        c->DumpState(cj);
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    list.push_back(std::move(o));
    for (Transform* ch : go->transform().children()) AddObject(ch->gameObject(), list);
}

}  // namespace

nlohmann::json SceneDump::Of(const Engine& engine) {
    nlohmann::json j;
    j["frame"] = engine.frameCount();
    j["time"] = engine.time();
    j["realTime"] = engine.unscaledTime();
    j["timeScale"] = engine.timeScale;
    j["scenes"] = engine.LoadedScenes();
    nlohmann::json list = nlohmann::json::array();
    // Skipping a root that is being destroyed leaves out its whole subtree too.
    for (GameObject* r : engine.RootObjects())
        if (!r->IsBeingDestroyed()) AddObject(r, list);
    j["objects"] = std::move(list);
    return j;
}

bool SceneDump::Write(const Engine& engine, const std::filesystem::path& file, std::string& error) {
    // Opening truncates the file, so its earlier content is lost even if the write then fails.
    std::ofstream out(file);
    if (!out) {
        error = "cannot open " + file.string() + " for writing";
        return false;
    }
    out << Of(engine).dump(1) << '\n';
    // Closing flushes the stream, so it has to come before the check.
    out.close();
    // A full disk shows only when the buffer goes out.
    if (out.fail()) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace ls
