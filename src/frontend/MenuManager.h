#pragma once
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace ls {

// The main menu. For now it holds one Play button that starts the current level.
class MenuManager : public Component {
    LS_COMPONENT(MenuManager)
public:
    static inline Current<MenuManager> instance;
    // Set when the menu is reached from the splash or the pause screen's home button.
    static inline bool IsLoadedFromSplash = false;

    void Awake() override;
    void Start() override;
    void OnPlay();

private:
    Routine PlayRoutine();
};

}  // namespace ls
