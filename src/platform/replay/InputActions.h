#pragma once
#include <functional>
#include <string>

namespace ls {

// Outside input that does not pass through the touch-input kit or a button (a scenario's direct aim):
// the code that takes it tells Notify, so a recording carries it, and registers how to perform it again,
// so a replay can.
class InputActions {
public:
    using Perform = std::function<bool(const std::string& arg)>;
    using Observer = std::function<void(const std::string& name, const std::string& arg)>;

    static void Register(const std::string& name, Perform perform);
    // False when no such action is registered or it could not be performed.
    static bool Run(const std::string& name, const std::string& arg);
    static void SetObserver(Observer observer);
    static void Notify(const std::string& name, const std::string& arg);
    // A float as text that reads back to the same float.
    static std::string Number(double v);
};

}  // namespace ls
