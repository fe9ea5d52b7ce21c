#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Button;

// The exit screen: its Yes button quits the game; No is the screen's Back.
class ExitMenuHandler : public Component {
    LS_COMPONENT(ExitMenuHandler)
public:
    Ref<Button> ExitYesBtn;
    void Awake() override;
};

}  // namespace ls
