#pragma once

namespace ls {

class GameManager;

// Builds the mission's flying box in the scene being built, inactive until the mission sets it up, and
// hands it to the mission as gm->FlyingBoxScriptObject.
void BuildFlyingBox(GameManager* gm);

}  // namespace ls
