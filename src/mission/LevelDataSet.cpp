/*
 * Writes a layout's points, boss settings and sprite name into the JSON state dump, reading each
 * point's position at the time of the call.
 */
#include "mission/LevelDataSet.h"

#include <nlohmann/json.hpp>

namespace ls {

namespace {
nlohmann::json Point(const Ref<GameObject>& p) {
    // Becomes a JSON null, which keeps an unset point distinct from one standing at 0, 0, 0.
    if (!p) return nullptr;
    const glm::vec3 v = p->transform().position();
    return {v.x, v.y, v.z};
}
nlohmann::json Points(const std::vector<Ref<GameObject>>& list) {
    // Starting from an explicit array makes an empty list come out as [] rather than null. Unset
    // points keep their slot, so indexes match the list.
    auto out = nlohmann::json::array();
    for (const auto& p : list) out.push_back(Point(p));
    return out;
}
}  // namespace

void LevelDataSet::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["PlayerStartPosition"] = Point(PlayerStartPosition);
    out["EnemySpwanPoints"] = Points(EnemySpwanPoints);
    out["BossSpwanPoints"] = Point(BossSpwanPoints);
    out["BossPresetToUse"] = BossPresetToUse;
    out["BossSpirte"] = BossSpirte;
    out["CivilianSpwanPoints"] = Points(CivilianSpwanPoints);
    out["BarrelSpwanPoints"] = Points(BarrelSpwanPoints);
    out["TrapSpwanPoints"] = Points(TrapSpwanPoints);
    out["FlyingBoxPoint"] = Point(FlyingBoxPoint);
    out["FlyingDropPoint"] = Point(FlyingDropPoint);
}

}  // namespace ls
