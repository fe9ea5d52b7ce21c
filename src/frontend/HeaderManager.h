/*
 * Declares the menu header as a singleton together with the group of scene references it works on;
 * the scene's builder fills the references and the methods skip the ones left empty.
 */
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

namespace ls {

class Button;
class Text;

struct HeaderUiRefrences {
    Ref<GameObject> HeaderBase;
    std::vector<Ref<Text>> HeaderCashText;
    Ref<Button> BtnMoreGames, BtnPrivacyPolicy, BtnRateUs;
};

// The menu's header bar: the gold balance and the three link buttons.
class HeaderManager : public Singleton<HeaderManager> {
    LS_COMPONENT(HeaderManager)
public:
    static inline Current<HeaderManager>& instance = current;
    HeaderUiRefrences headerUiItems;

    void Start() override;
    void SetCashTextValues();
    void SetHeaderBase(bool Value);
    void StartUpHeader();
    void DumpState(nlohmann::json& out) const override;

private:
    // Becomes true once the buttons have their listeners, which keeps a repeated StartUpHeader
    // from adding them twice.
    bool listening_ = false;
};

}  // namespace ls
