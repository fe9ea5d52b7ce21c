#pragma once
#include <string>

#include "platform/core/Component.h"

namespace ls {

// The short system message: a line of text near the bottom of the screen that goes away by itself
// after a couple of real seconds.
class SystemToast : public Component {
    LS_COMPONENT(SystemToast)
public:
    static constexpr float kSeconds = 2.0f;
    static SystemToast* Show(const std::string& message);

    std::string message;
    float left = kSeconds;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
