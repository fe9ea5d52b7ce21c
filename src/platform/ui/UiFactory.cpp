/*
 * Builds UI objects in layers: Canvas makes a root, Node an empty placed child, Panel and Label
 * put one graphic on a Node, and MakeButton sets a Label inside a Panel. Each object made here
 * goes on layer 5.
 */
#include "platform/ui/UiFactory.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ls::Ui {

namespace {
RectTransform* Place(GameObject* g, Anchor a, glm::vec2 pos, glm::vec2 size) {
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = a.min;
    rt->anchorMax = a.max;
    rt->pivot = a.pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    g->layer = 5;
    return rt;
}
}  // namespace

GameObject* Canvas(const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->layer = 5;
    // The ls:: is needed, since the plain name means this function here.
    g->AddComponent<ls::Canvas>()->sortingOrder = sortingOrder;
    return g;
}

GameObject* Node(GameObject* parent, const std::string& name, Anchor a, glm::vec2 pos, glm::vec2 size) {
    // Unlike Canvas's, this parent is dereferenced and must not be null.
    GameObject* g = GameObject::Create(name, &parent->transform());
    Place(g, a, pos, size);
    return g;
}

Image* Panel(GameObject* parent, const std::string& name, const Color& c, Anchor a, glm::vec2 pos,
             glm::vec2 size, const std::string& sprite) {
    GameObject* g = Node(parent, name, a, pos, size);
    auto* img = g->AddComponent<Image>();
    img->color = c;
    img->sprite = sprite;
    return img;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Anchor a,
            glm::vec2 pos, glm::vec2 size, const Color& c) {
    GameObject* g = Node(parent, name, a, pos, size);
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    // A plain Text has its shadow off; labels made here start with it on, and a caller can clear
    // it on the returned component.
    t->shadow = true;
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Anchor a,
                   glm::vec2 pos, glm::vec2 size, const Color& c) {
    Image* bg = Panel(parent, name, c, a, pos, size);
    bg->cornerRadius = 12.0f;
    auto* b = bg->gameObject()->AddComponent<Button>();
    // The font follows the button's height: 80 units give a size of 36.
    Label(bg->gameObject(), "Text", label, size.y * 0.45f, Anchor::Fill(), {0, 0}, {0, 0});
    return b;
}

}  // namespace ls::Ui
