/*
 * Stands in for a settings screen with a counter that each request raises.
 */
#include "platform/app/NetworkSettings.h"

#include "platform/core/Debug.h"

namespace ls {

namespace {
// Shared by the whole process, so a count carries over until ResetCount().
int g_opened = 0;
}

void NetworkSettings::Open() {
    ++g_opened;
    Debug::Log("Network settings requested (no settings screen on this platform)");
}

int NetworkSettings::OpenedCount() {
    return g_opened;
}

void NetworkSettings::ResetCount() {
    g_opened = 0;
}

}  // namespace ls
