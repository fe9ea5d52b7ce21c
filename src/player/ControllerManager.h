/*
 * Keeps the player's scene references, tuning values and live state together, and
 * InputControlManager works on that state directly. SetupController has to run before play,
 * because CurrentHealth starts at 0 and the first damage would then lose the mission. From there
 * WeaponDrawn steers the zoom in Update and, together with the slow-motion fields, the camera's
 * anchor in LateUpdate.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

namespace ls {

class Animator;
class Camera;
class Image;
class InputControlManager;
class RectTransform;
class CharacterPresetSelectionScript;

// The player at the post: set-up, the aim cycle, zoom, the camera anchors and health.
class ControllerManager : public Singleton<ControllerManager> {
    LS_COMPONENT(ControllerManager)
public:
    static inline Current<ControllerManager>& instance = current;

    Ref<GameObject> PlayerGfxBase;
    Ref<CharacterPresetSelectionScript> characterPresetSelectionScript;
    Ref<InputControlManager> myInputControlManager;
    Ref<GameObject> ScopeBaseObject;
    Ref<Camera> PlayerCamera;
    float ZoomInCameraFovValue = 30.0f;
    float ZoomOutCameraFovValue = 60.0f;
    float CurrentCameraFovValue = 60.0f;
    // Degrees per frame, not per second. It has to be above zero, or the zoom never reaches either
    // limit.
    float CameraFovValueIncrimenter = 0.1f;
    Ref<GameObject> MainCameraPos;
    Ref<GameObject> AimCameraPos;
    Ref<GameObject> SlowMoCameraPos;
    float LerpDelayForCamera = 4.5f;
    // Share of the remaining offset covered per frame, unlike LerpDelayForCamera, which is
    // multiplied by the frame time.
    float SlowMoLerpDelayForCamera = 0.1f;
    bool RandomSlowMoLerp = false;
    float MinRandomSlowMo = 0.025f, MaxRandomSlowMo = 0.05f;
    Ref<RectTransform> ScopeRotater;
    glm::vec3 ScopeRotaterRotationMulti{0.0f};
    float MaxHealth = 100.0f;
    Ref<Image> HealthFill;
    Ref<Animator> DamageAnim;
    bool DontTakeDamage = false;
    Ref<GameObject> EnemyLookAtPos;
    Ref<GameObject> EnemyBulletTargetPos;
    float CurrentHealth = 0.0f;
    bool WeaponDrawn = false;
    // False from a draw until the cooldown after the shot ends; presses are ignored meanwhile.
    bool CanShoot = true;
    Ref<GameObject> SlowMoCameraFollowPoint;
    // LateUpdate writes this before reading it, so a value set from outside has no effect on the
    // glide.
    bool LerpWithScaledTime = true;
    bool LookAtSlowMoBullet = false;

    void Update() override;
    void LateUpdate() override;

    void SetupController();
    void StartUpGamePlay();
    void DrawWeapon();
    void ReleaseWeapon();
    void OnShootDownCall();
    void OnShootUpCall();
    void OnShootHoldCall() {}
    void ResetShootCheck(float Delay);
    void SetSlowMoCameraPos(Ref<GameObject> SlowMoCameraPosX);
    void SetCameraLookAtSlowMoBullet(Ref<GameObject> SlowMoCameraPosX);
    void PlayerTakeDamage(float Damage);
    void SetHealth(float HealthX, bool PlayerIsHit);
    void ReviveHealth() { SetHealth(MaxHealth, false); }

    void DumpState(nlohmann::json& out) const override;

private:
    Routine ResettingCheckProcess(float Delay);
    void ShowScope(bool show);
    void TurnScopeRotater(const glm::vec3& euler);
};

}  // namespace ls
