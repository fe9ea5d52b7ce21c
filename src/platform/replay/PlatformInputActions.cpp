/*
 * Registers five actions with InputActions, which turn recorded text back into calls on the
 * platform. An action returns false, changing nothing, when its text does not parse or its target
 * is not found. Flag reads the on/off arguments, and Target finds the component for the actions
 * that name an object.
 */
#include "platform/replay/PlatformInputActions.h"

#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/replay/InputActions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"

namespace ls {

namespace {
// The number(s) in front, then the object's path, which may hold blanks.
template <class T>
T* Target(const std::string& arg, int numbers) {
    // Skips one blank per number: "0.5 Menu/Volume Bar" with one number leaves `at` at 4 and the
    // path "Menu/Volume Bar".
    size_t at = 0;
    for (int i = 0; i < numbers; ++i) {
        at = arg.find(' ', at);
        if (at == std::string::npos) return nullptr;
        ++at;
    }
    GameObject* go = GameObject::Find(arg.substr(at));
    return go ? go->GetComponent<T>() : nullptr;
}

bool Flag(const std::string& arg, bool& out) {
    if (arg != "0" && arg != "1") return false;
    out = arg == "1";
    return true;
}
}  // namespace

void RegisterPlatformInputActions() {
    InputActions::Register("screen", [](const std::string& arg) {
        int w = 0, h = 0;
        float dpi = 0;
        char extra = 0;
        // The trailing %c catches leftover text: "800 600 160 x" fills four fields and is refused.
        // The dpi range is negated as a whole so that NaN, which fails every comparison, is
        // refused too.
        if (std::sscanf(arg.c_str(), "%d %d %f %c", &w, &h, &dpi, &extra) != 3 || w < 1 || h < 1 ||
            w > 16384 || h > 16384 || !(dpi > 0 && dpi < 10000))
            return false;
        Screen::SetSize(w, h, dpi);
        return true;
    });
    InputActions::Register("foreground", [](const std::string& arg) {
        bool on = false;
        if (!Flag(arg, on)) return false;
        Application::NotifyForeground(on);
        return true;
    });
    InputActions::Register("markers", [](const std::string& arg) {
        bool on = false;
        if (!Flag(arg, on)) return false;
        DebugDraw::SetEnabled(on);
        return true;
    });
    InputActions::Register("slide", [](const std::string& arg) {
        float v = 0;
        Slider* s = Target<Slider>(arg, 1);
        // Reads just the number in front; the path behind it has already been used by Target.
        if (!s || std::sscanf(arg.c_str(), "%f", &v) != 1) return false;
        s->SetValue(v);
        return true;
    });
    InputActions::Register("scroll", [](const std::string& arg) {
        float x = 0, y = 0;
        ScrollRect* s = Target<ScrollRect>(arg, 2);
        if (!s || std::sscanf(arg.c_str(), "%f %f", &x, &y) != 2) return false;
        s->normalizedPosition = {x, y};
        return true;
    });
}

}  // namespace ls
