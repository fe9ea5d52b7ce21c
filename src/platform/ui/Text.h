#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Graphic.h"

namespace ls {

// A text with "<color=...>" markup, drawn in the UI font.
class Text : public Graphic {
    LS_COMPONENT(Text)
public:
    enum class Align { Left, Center, Right };

    std::string text;
    float fontSize = 28.0f;  // canvas units
    Align alignment = Align::Center;
    bool bold = false;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    glm::vec2 shadowOffset{2.0f, -2.0f};

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
