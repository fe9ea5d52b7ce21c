#pragma once

namespace ls {

// The window's inputs that do not pass through the touch-input kit or a button, as InputActions:
//   screen "W H DPI"        the drawable size changed
//   foreground "1" | "0"    the window gained or lost the focus (the app's return to the foreground)
//   markers "1" | "0"       F1
//   slide "VALUE PATH"      a slider dragged or stepped to VALUE
//   scroll "X Y PATH"       a scroll view moved to its normalised position X Y
void RegisterPlatformInputActions();

}  // namespace ls
