#pragma once
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace demo {

// A small scene in code: a ground, boxes, a walking figure, a camera, a crosshair at the screen centre,
// a text and a button.
struct Scene {
    ls::GameObject* camera = nullptr;
    ls::Image* aimDot = nullptr;
    ls::GameObject* figure = nullptr;
};

inline const ls::Color kAimDot{1.0f, 0.1f, 0.85f, 1.0f};

Scene Build(int boxes = 12, int figures = 1, bool hud = true);

}  // namespace demo
