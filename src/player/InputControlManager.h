#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

class CanvasGroup;

// Reads the touch-input kit each frame and hands drags, edge touches and the fire button on to the aim
// rig and the player controller. Its object stays hidden until play starts.
class InputControlManager : public Singleton<InputControlManager> {
    LS_COMPONENT(InputControlManager)
public:
    static inline Current<InputControlManager>& instance = current;

    bool Horizontal_IsInverse = true;
    std::string Horizontal = "Mouse X";
    std::string Vertical = "Mouse Y";
    std::string Fire = "Fire1";
    Ref<CanvasGroup> LeftEdgeImage;
    Ref<CanvasGroup> RightEdgeImage;
    float ImageTransparenceInc = 0.3f;
    float ImageTransparenceDec = 0.01f;
    float Horizontal_RawValue = 0.0f;
    float Vertical_RawValue = 0.0f;
    bool FireButtonUp = false;
    bool FireButtonDown = false;
    bool FireButtonHold = false;
    bool IsTouchingEdge = false;
    float EdgeTouchValue = 0.0f;

    void Update() override;

    void OnEnterEdge(float Value);
    void OnExitEdge();

    void DumpState(nlohmann::json& out) const override;

private:
    void EdgeStep(float value);
    void FadeEdges();
    void ReadFireButton();
};

}  // namespace ls
