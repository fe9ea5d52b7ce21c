#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// The star rating screen of a mission: the stars chosen light from the first; four or five stars and Rate
// open the rating page, fewer only close the screen.
class RateUsScript : public Component {
    LS_COMPONENT(RateUsScript)
public:
    std::vector<Ref<GameObject>> GoldStars;
    int MaxStarsActive = -1;

    void OnEnable() override;
    void StarPressed(int id);
    void RateBtnPressed();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
