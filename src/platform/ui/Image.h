#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace ls {

// A picture or a plain coloured panel. Sprites are named; the renderer looks them up in the sprite atlas
// and draws a flat panel for a name it does not know.
class Image : public Graphic {
    LS_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // 0..1, used when Filled
    bool preserveAspect = false;
    // Rounded panel corners in canvas units (0 = square).
    float cornerRadius = 0.0f;

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
