#pragma once

namespace ls {

// The device's network settings screen. A desktop has none to open: the call is logged and counted, so
// the game and its tests can see that it was made.
struct NetworkSettings {
    static void Open();
    static int OpenedCount();
    static void ResetCount();
};

}  // namespace ls
