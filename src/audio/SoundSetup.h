#pragma once

namespace ls {

class GameObject;

// The kept sound and vibration managers of the splash scene, with the sound manager's channel table and
// clips as the game authors them.
struct SoundSetup {
    static GameObject* BuildAudioManager();
    static GameObject* BuildVibrationManager();
};

}  // namespace ls
