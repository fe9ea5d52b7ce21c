#include "actors/props/FlyingBoxSetup.h"

#include "actors/FigureTemplates.h"
#include "actors/props/FlyingBoxScript.h"
#include "mission/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

void BuildFlyingBox(GameManager* gm) {
    GameObject* root = Engine::Get().Instantiate(FlyingBoxPrefab());
    if (!root) return;
    // Hidden until the mission sets it up; the mission shows it only when its level has both points.
    root->SetActive(false);
    auto* script = root->GetComponent<FlyingBoxScript>();
    if (!script) Debug::LogError("The flying box template has no FlyingBoxScript");
    if (gm) gm->FlyingBoxScriptObject = script;
}

}  // namespace ls
