#pragma once

namespace ls {

// The animator parameters of a human figure, shared by the behaviours that set them and the pose that
// follows them, so a new name cannot silently part the two.
namespace FigureParams {
inline constexpr const char* Move = "Move";          // bool: walking its route
inline constexpr const char* Alert = "Alert";        // bool: an enemy shooting
inline constexpr const char* Scared = "Scared";      // bool: a civilian in fear
inline constexpr const char* Cheering = "Cheering";  // trigger: a freed captive or a saved civilian
inline constexpr const char* Death = "Death";        // trigger
inline constexpr const char* Revived = "Revived";    // trigger
}  // namespace FigureParams

}  // namespace ls
