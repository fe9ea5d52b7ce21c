/*
 * Turns gameplay states and lose reasons into string literals, which callers may keep without
 * copying or freeing.
 */
#include "mission/MissionTypes.h"

namespace ls {

const char* ToString(GameplayState s) {
    switch (s) {
        case GameplayState::OnGoing:
            return "OnGoing";
        case GameplayState::Won:
            return "Won";
        case GameplayState::Revive:
            return "Revive";
        case GameplayState::Lose:
            return "Lose";
    }
    // Reached only by a number cast to the enum without a name; having no `default` lets compilers
    // warn about an unhandled new state.
    return "?";
}

const char* ToString(LoseType t) {
    switch (t) {
        case LoseType::OutOfAmmo:
            return "OutOfAmmo";
        case LoseType::PlayerDied:
            return "PlayerDied";
        case LoseType::CiviKilled:
            return "CiviKilled";
    }
    return "?";
}

}  // namespace ls
