#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/GameObject.h"

namespace ls {

class Button;
class Canvas;
class Image;
class Text;

// Short ways to build UI in code. Positions and sizes are canvas units (1280 x 720 reference).
namespace Ui {

struct Anchor {
    glm::vec2 min{0.5f, 0.5f}, max{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    static Anchor Centre() { return {}; }
    static Anchor Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}}; }
    static Anchor Top() { return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}; }
    static Anchor Bottom() { return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}; }
    static Anchor TopLeft() { return {{0, 1}, {0, 1}, {0, 1}}; }
    static Anchor TopRight() { return {{1, 1}, {1, 1}, {1, 1}}; }
    static Anchor BottomLeft() { return {{0, 0}, {0, 0}, {0, 0}}; }
    static Anchor BottomRight() { return {{1, 0}, {1, 0}, {1, 0}}; }
    static Anchor Left() { return {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}; }
    static Anchor Right() { return {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}; }
};

GameObject* Canvas(const std::string& name, int sortingOrder, Transform* parent = nullptr);
// An empty element; with Anchor::Fill() and a zero size it covers its parent.
GameObject* Node(GameObject* parent, const std::string& name, Anchor a = Anchor::Fill(),
                 glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0});
Image* Panel(GameObject* parent, const std::string& name, const Color& c, Anchor a = Anchor::Fill(),
             glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0}, const std::string& sprite = "");
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Anchor a,
            glm::vec2 pos, glm::vec2 size, const Color& c = Color::white());
// A panel with a centred label as its child "Text".
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Anchor a,
                   glm::vec2 pos, glm::vec2 size, const Color& c = Color(0.95f, 0.6f, 0.1f, 1.0f));

}  // namespace Ui
}  // namespace ls
