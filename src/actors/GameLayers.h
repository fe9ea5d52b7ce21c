#pragma once

namespace ls {

// The game's physics layers, numbered once here. Map pieces, figures and props pick from these; masks for
// shots and blasts are built from them.
namespace GameLayers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Ground = 8;
inline constexpr int EnemyHitBox = 9;
inline constexpr int CiviHitBox = 10;
inline constexpr int TrapRelease = 11;
inline constexpr int Explosive = 12;
inline constexpr int FlyingBox = 13;
inline constexpr int Player = 14;
inline constexpr int Props = 15;

constexpr int Bit(int layer) {
    return 1 << layer;
}

// What a shot from the post can strike: everything but the player's own body, the UI and "Ignore Raycast".
inline constexpr int ShotMask = ~(Bit(IgnoreRaycast) | Bit(UI) | Bit(Player));
// What an exploding barrel looks for: enemies and other barrels.
inline constexpr int BlastMask = Bit(EnemyHitBox) | Bit(Explosive);
// Figures' hit boxes, for alerts around an impact.
inline constexpr int FigureMask = Bit(EnemyHitBox) | Bit(CiviHitBox) | Bit(TrapRelease);
// Solid scenery: what blocks a line of sight.
inline constexpr int SceneryMask = Bit(Default) | Bit(Water) | Bit(Ground) | Bit(Props);

// Registers every name above with LayerMask; content does it at start-up.
void RegisterNames();
// The layer of a name as authored in content ("Ground", "Props", ...); -1 when unknown.
int FromName(const char* name);
}  // namespace GameLayers

}  // namespace ls
