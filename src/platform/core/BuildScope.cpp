#include "platform/core/BuildScope.h"

#include <exception>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

BuildScope::BuildScope(Engine& engine) : engine_(engine) {
    engine_.BeginBuild();
}

BuildScope::~BuildScope() {
    if (!open_) return;
    // Unwinding: what the build made so far still wakes, but a failure there must not end the program.
    try {
        End();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("<color=red>Waking a failed build failed: ") + e.what() + "</color>");
    } catch (...) {
        Debug::LogError("<color=red>Waking a failed build failed</color>");
    }
}

void BuildScope::End() {
    if (!open_) return;
    open_ = false;
    engine_.EndBuild();
}

}  // namespace ls
