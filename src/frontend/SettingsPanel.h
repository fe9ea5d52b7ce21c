#pragma once

namespace ls {

class GameObject;
class SettingsMenuHandler;

// Builds the settings panel, hidden, on top of what `canvas` already holds: "Settings/SettingsPanel" with
// "MusicSlider", "SfxSlider", "VibrationOnBtn", "VibrationOffBtn", "SensitivitySlider" and "CloseBtn".
SettingsMenuHandler* BuildSettingsPanel(GameObject* canvas);

}  // namespace ls
