/*
 * Sets up stages far below the map and draws what stands on them into named pictures. Create comes
 * first, then the subject is placed, and Shoot hangs a camera under the stage and renders at once.
 */
#include "mission/PictureStage.h"

#include "platform/core/GameObject.h"
#include "platform/video/Camera.h"

namespace ls {

GameObject* PictureStage::Create(const std::string& name, float offset) {
    GameObject* stage = GameObject::Create(name);
    stage->transform().SetPosition({offset, kDepth, 0});
    return stage;
}

Camera* PictureStage::Shoot(GameObject* stage, const PictureShot& shot, const std::string& picture,
                            const std::string& slot) {
    GameObject* eye = GameObject::Create("PortraitCamera", &stage->transform());
    eye->transform().SetLocalPosition(shot.eye);
    // The eye is local to the stage but the target is only shifted by its position, so the two
    // agree while the stage is neither turned nor scaled. On a stage at (50, -3000, 0) the default
    // target becomes (50, -2998.34, 0).
    eye->transform().LookAt(stage->transform().position() + shot.target);
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = shot.fieldOfView;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 12.0f;  // nothing but what stands on the stage
    cam->backgroundColor = shot.background;
    cam->targetTexture = picture;
    cam->targetSlot = slot;
    cam->Render();
    return cam;
}

}  // namespace ls
