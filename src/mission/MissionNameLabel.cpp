/*
 * Copies the current mission's name into the Text on its own object at each enable; with no Text
 * it does nothing, and with no MissionDataHandler it blanks the line.
 */
#include "mission/MissionNameLabel.h"

#include "mission/MissionDataHandler.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace ls {

void MissionNameLabel::OnEnable() {
    Text* text = GetComponent<Text>();
    if (!text) return;
    const MissionDataHandler* missions = MissionDataHandler::instance.get();
    text->text = missions ? missions->CurrentMissionSet.MissionName : std::string();
}

}  // namespace ls
