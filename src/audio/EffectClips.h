#pragma once
#include <vector>

namespace ls {

// Gunfire, the barrel explosion and the flying box bursting open, built from filtered noise and
// damped tones.
class EffectClips {
public:
    // Sharp supersonic crack, a body thump and a boom that rolls off the hills.
    static std::vector<float> RifleShot(int sampleRate);
    // A short "thwip" and the bolt working afterwards.
    static std::vector<float> RifleShotSuppressed(int sampleRate);
    // Lower, longer and dirtier than the plain shot, with a double echo.
    static std::vector<float> RifleShotHeavy(int sampleRate);
    // An enemy's shot from across the map: no crack, a dull pop and a long tail.
    static std::vector<float> RifleShotDistant(int sampleRate);
    static std::vector<float> Explosion(int sampleRate);
    // Wooden crack followed by a bright chime.
    static std::vector<float> BoxBurst(int sampleRate);

private:
    struct ShotShape;
    static std::vector<float> Shot(const ShotShape& shape, int sampleRate);
};

}  // namespace ls
