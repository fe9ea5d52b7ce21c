#include "diagnostics/TestScript.h"

#include "platform/core/Debug.h"

namespace ls {

void TestScript::ButtonClicked() {
    // A gap of 0 counts every mission as its own remainder; -1 divides everything.
    int r = mission;
    if (mediationLevelGape == -1)
        r = 0;
    else if (mediationLevelGape != 0)
        r = mission % mediationLevelGape;
    Debug::Log(r != 0 ? "Show Admob" : "Show Mediation");
    ++mission;
}

}  // namespace ls
