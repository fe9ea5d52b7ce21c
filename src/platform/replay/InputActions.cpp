/*
 * Keeps one process-wide table of named actions and one observer; Run looks up and performs an
 * action, while Notify only tells the observer.
 */
#include "platform/replay/InputActions.h"

#include <cstdio>
#include <map>

namespace ls {

namespace {
std::map<std::string, InputActions::Perform>& Registry() {
    // Built on first use, so registering works even during static initialisation.
    static std::map<std::string, InputActions::Perform> registry;
    return registry;
}
InputActions::Observer& CurrentObserver() {
    static InputActions::Observer observer;
    return observer;
}
}  // namespace

void InputActions::Register(const std::string& name, Perform perform) {
    Registry()[name] = std::move(perform);
}

bool InputActions::Run(const std::string& name, const std::string& arg) {
    auto it = Registry().find(name);
    return it != Registry().end() && it->second && it->second(arg);
}

void InputActions::SetObserver(Observer observer) {
    CurrentObserver() = std::move(observer);
}

std::string InputActions::Number(double v) {
    char text[32];
    // Seventeen significant digits bring a double back exactly; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

void InputActions::Notify(const std::string& name, const std::string& arg) {
    if (CurrentObserver()) CurrentObserver()(name, arg);
}

}  // namespace ls
