#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class Animator;
class Image;
class Text;

enum class LevelSelectType : int32_t { Locked = 0, Active = 1, Completed = 2 };

// One card of the level map, shown locked, active (the level to play next) or completed with its stars.
class LevelSelectionDataSet : public Component {
    LS_COMPONENT(LevelSelectionDataSet)
public:
    std::vector<Ref<GameObject>> GoldStars;
    Ref<Text> LevelNoText;
    Ref<Image> LevelShowBaseImage;
    Ref<Animator> LevelBaseAnimator;
    Ref<Animator> LevelStarsAnimator;
    std::vector<Ref<GameObject>> ActiveShowCaseObjects;
    LevelSelectType levelSelectType = LevelSelectType::Locked;
    int LevelNo = 0;  // the number last shown

    void SetLevelData(int LevelNo, const std::string& LevelShow, LevelSelectType LevelSelectTypeX,
                      bool LastCompleted);
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
