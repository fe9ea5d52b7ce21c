#pragma once
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace ls {

// Something the UI draws, with a tint colour. Its opacity is multiplied by every CanvasGroup above it.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // The tint times the opacity of the groups above.
    float EffectiveAlpha() const;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
