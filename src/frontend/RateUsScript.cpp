#include "frontend/RateUsScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "mission/GameManager.h"

namespace ls {

void RateUsScript::OnEnable() {
    StarPressed(0);
}

void RateUsScript::StarPressed(int id) {
    // The buttons pass at most the number of stars; anything else lights what there is.
    id = std::clamp(id, 0, static_cast<int>(GoldStars.size()));
    MaxStarsActive = id;
    for (const Ref<GameObject>& s : GoldStars)
        if (GameObject* g = s.get()) g->SetActive(false);
    for (int i = 0; i < id; ++i)
        if (GameObject* g = GoldStars[static_cast<size_t>(i)].get()) g->SetActive(true);
}

void RateUsScript::RateBtnPressed() {
    if (MaxStarsActive > 3 && GameManager::instance) GameManager::instance->OnRateUsClicked();
    gameObject()->SetActive(false);
}

void RateUsScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["MaxStarsActive"] = MaxStarsActive;
}

}  // namespace ls
